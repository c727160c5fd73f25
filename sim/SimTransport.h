#pragma once
// The ways the simulated motor's line reaches the program: a pseudo-terminal (the sim holds
// the master), UDP on the motor's address, or a TCP listener on loopback.
//
// Threading: used only by the line's thread after construction; the describing getters are
// fixed at construction and may be read from any thread.
#include "PtyPair.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vxsim {

// Bytes as they arrived, with their time and sender.
struct TSimChunk {
    std::vector<std::uint8_t> Bytes;
    std::int64_t ReceivedUs = 0;
    int Peer = 0;
    // The line speed the sender had set when the bytes were read (0: the line has none).
    int Baud = 0;
};

class TSimTransport {
public:
    virtual ~TSimTransport() = default;
    virtual std::vector<int> PollFds() const = 0;
    // Takes everything that can be read now.
    virtual void ReadAvailable(std::vector<TSimChunk>& into) = 0;
    virtual void Write(const std::vector<std::uint8_t>& bytes, int peer) = 0;
    // Datagrams: a reply goes out whole, not byte by byte.
    virtual bool Datagrams() const { return false; }
    // "pty /dev/pts/3", "udp 127.0.0.2:47100", "tcp 127.0.0.1:40001".
    virtual std::string Describe() const = 0;
};

class TSimPtyTransport : public TSimTransport {
public:
    TSimPtyTransport();
    std::vector<int> PollFds() const override { return {FPty.MasterFd()}; }
    void ReadAvailable(std::vector<TSimChunk>& into) override;
    void Write(const std::vector<std::uint8_t>& bytes, int peer) override;
    std::string Describe() const override { return "pty " + FPty.SlavePath(); }
    TPtyPair& Pty() { return FPty; }

private:
    // The slave's speed: on a pseudo-terminal the master's termios are the slave's.
    int SlaveBaud() const;

    TPtyPair FPty;
};

class TSimUdpTransport : public TSimTransport {
public:
    static constexpr const char* MotorHost = "127.0.0.2";
    static constexpr std::uint16_t MotorPort = 47100;
    // Binds host:port, never shared; throws std::runtime_error (a port another socket holds:
    // "udp port N on host is held by another program").
    explicit TSimUdpTransport(const std::string& host = MotorHost, std::uint16_t port = MotorPort);
    ~TSimUdpTransport() override;
    std::vector<int> PollFds() const override { return {FFd}; }
    void ReadAvailable(std::vector<TSimChunk>& into) override;
    void Write(const std::vector<std::uint8_t>& bytes, int peer) override;
    bool Datagrams() const override { return true; }
    std::string Describe() const override { return FDescription; }

private:
    int PeerId(const sockaddr_in& from);

    int FFd = -1;
    std::string FDescription;
    std::vector<sockaddr_in> FPeers;
};

class TSimTcpTransport : public TSimTransport {
public:
    // Listens on 127.0.0.1:port (0: a free high port); throws std::runtime_error.
    explicit TSimTcpTransport(std::uint16_t port = 0);
    ~TSimTcpTransport() override;
    std::vector<int> PollFds() const override;
    void ReadAvailable(std::vector<TSimChunk>& into) override;
    void Write(const std::vector<std::uint8_t>& bytes, int peer) override;
    std::string Describe() const override { return "tcp 127.0.0.1:" + std::to_string(FPort); }
    std::uint16_t Port() const { return FPort; }
    // The local port of the last client that connected (0 before one did).
    std::uint16_t LastClientPort() const { return FLastClientPort; }

private:
    std::atomic<std::uint16_t> FLastClientPort{0};
    int FListener = -1;
    int FClient = -1;
    std::uint16_t FPort = 0;
};

} // namespace vxsim
