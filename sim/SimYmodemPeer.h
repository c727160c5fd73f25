#pragma once
// The YMODEM receiver behind the simulated boot loader while it relays one batch: rb of lrzsz
// as a process of its own, or a receiver a test scripts. The boot loader hands it the line's
// bytes and sends back what it answers, at once or later on its own.
//
// Threading: used by the line's thread only.
#include "SimRbProcess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vxsim {

struct TSimYmodemFile {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

class TSimYmodemPeer {
public:
    virtual ~TSimYmodemPeer() = default;
    // Bytes from the sender; what the peer answers to them at once.
    virtual std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t length) = 0;
    // The descriptor to wait on for what the peer says on its own (-1: none).
    virtual int Fd() const { return -1; }
    // What the peer said on its own since the last call.
    virtual std::vector<std::uint8_t> Pump() { return {}; }
    // The batch is over: what the sender sends from now on is for the boot loader.
    virtual bool BatchEnded() const = 0;
    // The peer has finished (a process exited); its files are complete.
    virtual bool Finished() const { return BatchEnded(); }
    virtual std::vector<TSimYmodemFile> Files() const { return {}; }
};

// Follows the sender's blocks, so that the relay knows the batch is over when the receiver
// acknowledges the end-of-batch block (a header with an empty name after an EOT), before the
// receiver's process has ended.
class TSimYmodemBatchWatch {
public:
    void Sent(const std::uint8_t* data, std::size_t length);
    void Answered(const std::uint8_t* data, std::size_t length);
    bool Ended() const { return FEnded; }

private:
    std::vector<std::uint8_t> FUnit;
    bool FAfterEot = false;
    bool FEndOfBatchSent = false;
    bool FEnded = false;
};

class TSimRbRelay : public TSimYmodemPeer {
public:
    // Throws std::runtime_error when rb cannot be started.
    TSimRbRelay() = default;

    std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t length) override;
    int Fd() const override { return FEof ? -1 : FRb.Fd(); }
    std::vector<std::uint8_t> Pump() override;
    bool BatchEnded() const override { return FEof || FWatch.Ended(); }
    bool Finished() const override { return FEof; }
    std::vector<TSimYmodemFile> Files() const override;

private:
    void Flush();

    TSimRbProcess FRb;
    std::vector<std::uint8_t> FToRb;
    TSimYmodemBatchWatch FWatch;
    bool FEof = false;
};

} // namespace vxsim
