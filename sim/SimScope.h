#pragma once
// The scope side of a simulated motor: a known signal per channel, answered delta-coded in
// blocks ('S' with an offset and a count, the stepper families) or one sample per request
// ('S' with the address only: 16-bit samples below family 6, 32-bit from family 6 on).
//
// Threading: as TSimModule.
#include "SimMotor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vxsim {

class TSimScope {
public:
    static std::shared_ptr<TSimScope> Install(TSimMotor& motor, int family);

    // The signal of channel c at sample index i, counted from the trigger (i < 0 before it).
    static std::int16_t Signal(int channel, int index);
    static std::int32_t Signal32(int channel, int index);
    // Once the scope has written a slot's register (112 + i, or 158 + i from family 6 on), the
    // slot records that register: sample i is register × 100 + i, within the slot's width (16
    // bits in blocks and below family 6); a slot set to none (-1 or 0) records 0. Until then
    // the slot gives Signal or Signal32.
    std::int32_t SlotSignal(int slot, int index, bool wide) const;
    // The register a slot was last told; nothing before the first write.
    std::optional<int> SlotRegister(int slot) const;

    // Replies to the next per-sample requests, in order: their value bytes as they stand
    // (the length byte is their count). Afterwards the signal again.
    void ScriptSampleReplies(std::vector<std::vector<std::uint8_t>> replies);
    // The (offset, count) of every block request.
    std::vector<std::pair<int, int>> BlockRequests() const;
    int SampleRequests() const;

private:
    explicit TSimScope(int family) : FFamily(family) {}
    std::optional<std::vector<std::uint8_t>> Answer(const TSimFrame& frame);
    std::vector<std::uint8_t> Block(int offset, int count) const;
    std::int32_t LockedSlotSignal(int slot, int index, bool wide) const;

    const int FFamily;
    mutable std::mutex FMutex;
    std::deque<std::vector<std::uint8_t>> FScript;
    std::vector<std::pair<int, int>> FBlocks;
    int FSampleIndex = 0;
    int FSampleRequests = 0;
    std::array<std::optional<int>, 4> FSlots{};
};

} // namespace vxsim
