#pragma once
// A loopback UDP socket for tests: by default the motor's side, 127.0.0.2:47100.
// Tests that use it are built with vx_add_udp_test_program (they share port 47100).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

struct TUdpAddress {
    std::string Host;
    std::uint16_t Port = 0;
    bool operator==(const TUdpAddress&) const = default;
};

class TUdpPeer {
public:
    static constexpr const char* MotorHost = "127.0.0.2";
    static constexpr std::uint16_t MotorPort = 47100;

    // Binds host:port (port 0: any free port), never shared; throws std::runtime_error.
    explicit TUdpPeer(const std::string& host = MotorHost, std::uint16_t port = MotorPort);
    ~TUdpPeer();
    TUdpPeer(const TUdpPeer&) = delete;
    TUdpPeer& operator=(const TUdpPeer&) = delete;

    TUdpAddress Local() const;

    // Sends one datagram; false when the kernel refused it.
    bool SendTo(const TUdpAddress& to, const std::vector<std::uint8_t>& bytes);
    // Answers whoever sent the last datagram received.
    bool Reply(const std::vector<std::uint8_t>& bytes);

    // Waits up to timeoutMs for one datagram (processing Qt events meanwhile, when there is an
    // application); nothing when none came.
    std::optional<std::vector<std::uint8_t>> Receive(int timeoutMs);
    // The sender of the last datagram received.
    const std::optional<TUdpAddress>& LastSender() const { return FLastSender; }

private:
    int FFd = -1;
    std::optional<TUdpAddress> FLastSender;
};

} // namespace vxtest
