/*
 * Plays a module that receives firmware blocks through a simulated motor. Install ties both block
 * commands to TakeBlock, which checks, stores and answers each block on the line's thread; other
 * threads wait for and copy the stored blocks under the same lock.
 */
#include "SimModulePeer.h"

#include <chrono>

namespace vxsim {

namespace {

// Address, length 131, block number, 128 data bytes, two zero bytes.
constexpr std::size_t BlockParams = 3 + TSimModulePeer::BlockData + 2;
// Counts the bytes after itself: 1 block number + 128 data + 2 zero bytes = 131.
constexpr std::uint8_t BlockLength = 131;

} // namespace

std::shared_ptr<TSimModulePeer> TSimModulePeer::Install(TSimMotor& motor, int baud)
{
    auto peer = std::make_shared<TSimModulePeer>();
    motor.SetListenBaud(baud);
    for (std::uint8_t command : {HeaderCommand, ModuleCommand})
        motor.SetCommandHandler(command, [peer](TSimMotor&, const TSimFrame& frame) { return peer->TakeBlock(frame); });
    return peer;
}

void TSimModulePeer::SetUnansweredBlock(int index)
{
    std::lock_guard lock(FMutex);
    FUnansweredBlock = index;
}

std::vector<TSimModuleBlock> TSimModulePeer::Blocks() const
{
    std::lock_guard lock(FMutex);
    return FBlocks;
}

bool TSimModulePeer::WaitForBlocks(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FBlocks.size() >= count; });
}

std::optional<std::vector<std::uint8_t>> TSimModulePeer::TakeBlock(const TSimFrame& frame)
{
    const auto& p = frame.Params;
    if (p.size() != BlockParams || p[1] != BlockLength)
        return std::nullopt;
    bool answered = false;
    {
        std::lock_guard lock(FMutex);
        // The count before the push is this block's index: with 2 set, the third block is stored
        // but not acknowledged, and its repeat, index 3, is.
        answered = static_cast<int>(FBlocks.size()) != FUnansweredBlock;
        FBlocks.push_back({frame.Command, p[2], std::vector<std::uint8_t>(p.begin() + 3, p.begin() + 3 + BlockData),
                           frame.Baud});
    }
    FChanged.notify_all();
    if (!answered)
        return std::nullopt;
    return AckBytes();
}

} // namespace vxsim
