#pragma once
// A module that takes its firmware over the motor protocol, behind a simulated motor: at one
// rate the motor answers the connect frame and the read of register 1, and acknowledges the
// header block frames (0x5A) and the module block frames (0x5B), each 128 data bytes; at any
// other rate it hears nothing. Every block received is recorded.
//
// Threading: every public operation may be called from any thread (one lock); the line's
// thread calls the motor's command handlers.
#include "SimMotor.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vxsim {

struct TSimModuleBlock {
    std::uint8_t Command = 0;  // 0x5A header, 0x5B module
    int Number = 0;
    std::vector<std::uint8_t> Data;  // the 128 data bytes
    int Baud = 0;
};

class TSimModulePeer {
public:
    static constexpr std::uint8_t HeaderCommand = 0x5A;
    static constexpr std::uint8_t ModuleCommand = 0x5B;
    static constexpr int BlockData = 128;
    static constexpr int DefaultBaud = 115200;

    // Puts the peer behind the motor, which listens at baud from now on.
    static std::shared_ptr<TSimModulePeer> Install(TSimMotor& motor, int baud = DefaultBaud);

    // The block with this index (0: the first received) gets no acknowledgement; -1: none.
    void SetUnansweredBlock(int index);

    std::vector<TSimModuleBlock> Blocks() const;
    bool WaitForBlocks(std::size_t count, int timeoutMs) const;

private:
    std::optional<std::vector<std::uint8_t>> TakeBlock(const TSimFrame& frame);

    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    int FUnansweredBlock = -1;
    std::vector<TSimModuleBlock> FBlocks;
};

} // namespace vxsim
