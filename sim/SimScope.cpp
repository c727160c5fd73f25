/*
 * Answers the 'S' command of a simulated motor with computed samples, so a reader can work out
 * every expected value. A write hook tracks which register each of the four slots shows and
 * restarts the sample index; Answer then returns either a block of difference-coded samples or one
 * sample of all channels. Both take their values from LockedSlotSignal, and SlotSignal gives the
 * same values to callers outside. FMutex guards the slots, index, script and request records.
 */
#include "SimScope.h"

#include "SimModules.h"

namespace vxsim {

namespace {

constexpr std::uint8_t ScopeCommand = 'S';
constexpr int Channels = 4;
constexpr int SampleStartRegister = 118;
constexpr int SampleStartValue = 2;
constexpr int ControlRegister = 36;
constexpr int SlotRegisterSmall = 112;
constexpr int SlotRegisterWide = 158;

// The slot whose register the scope writes at reg, or -1.
int SlotOf(int family, int reg)
{
    // For family 1, register 114 is slot 2; for family 6, register 158 is slot 0.
    const int first = family == 0 || family == 1 || family == 17 ? SlotRegisterSmall : SlotRegisterWide;
    return reg >= first && reg < first + Channels ? reg - first : -1;
}

} // namespace

std::shared_ptr<TSimScope> TSimScope::Install(TSimMotor& motor, int family)
{
    // The handler and the hook each hold a shared pointer, so the scope lives as long as the motor
    // keeps either of them.
    std::shared_ptr<TSimScope> scope(new TSimScope(family));
    motor.SetCommandHandler(ScopeCommand, [scope](TSimMotor&, const TSimFrame& frame) { return scope->Answer(frame); });
    motor.AddWriteHook([scope](TSimMotor& m, int reg, std::int64_t) {
        if (const int slot = SlotOf(scope->FFamily, reg); slot >= 0) {
            std::lock_guard lock(scope->FMutex);
            // A 2-byte -1 arrives as 0xFFFF.
            const std::int32_t value = m.LockedRegister(reg);
            scope->FSlots[static_cast<std::size_t>(slot)] = value == 0xFFFF ? -1 : value;
        }
        // Writing 2 to register 118, or anything to register 36, makes the next single sample
        // start at index 0 again.
        const bool start = (reg == SampleStartRegister && m.LockedRegister(reg) == SampleStartValue) || reg == ControlRegister;
        if (start) {
            std::lock_guard lock(scope->FMutex);
            scope->FSampleIndex = 0;
        }
        return true;
    });
    return scope;
}

std::int16_t TSimScope::Signal(int channel, int index)
{
    switch (channel) {
    case 0: return static_cast<std::int16_t>(index * 3);
    // The cast wraps from index 33 on: 33000 becomes -32536.
    case 1: return static_cast<std::int16_t>(index * 1000);
    case 2: return 7;
    default: return static_cast<std::int16_t>((index & 1) ? 30000 : -30000);
    }
}

std::int32_t TSimScope::Signal32(int channel, int index)
{
    // Multiplying by 65537 repeats a small positive value in both halves: channel 2 gives
    // 0x00070007 + 2 = 0x00070009.
    return Signal(channel, index) * 65537 + channel;
}

std::int32_t TSimScope::SlotSignal(int slot, int index, bool wide) const
{
    std::lock_guard lock(FMutex);
    return LockedSlotSignal(slot, index, wide);
}

std::optional<int> TSimScope::SlotRegister(int slot) const
{
    std::lock_guard lock(FMutex);
    return FSlots[static_cast<std::size_t>(slot)];
}

// The caller holds FMutex. A slot never written falls back to its channel's signal, and one set to
// 0 or below reads 0. Otherwise register 5 at index 3 gives 503; the narrow form keeps 16 bits, so
// register 400 at index 0 gives -25536 instead of 40000.
std::int32_t TSimScope::LockedSlotSignal(int slot, int index, bool wide) const
{
    const std::optional<int> reg = FSlots[static_cast<std::size_t>(slot)];
    if (!reg)
        return wide ? Signal32(slot, index) : Signal(slot, index);
    if (*reg <= 0)
        return 0;
    const std::int32_t value = *reg * 100 + index;
    return wide ? value : static_cast<std::int16_t>(value);
}

void TSimScope::ScriptSampleReplies(std::vector<std::vector<std::uint8_t>> replies)
{
    std::lock_guard lock(FMutex);
    FScript.assign(replies.begin(), replies.end());
}

std::vector<std::pair<int, int>> TSimScope::BlockRequests() const
{
    std::lock_guard lock(FMutex);
    return FBlocks;
}

int TSimScope::SampleRequests() const
{
    std::lock_guard lock(FMutex);
    return FSampleRequests;
}

std::vector<std::uint8_t> TSimScope::Block(int offset, int count) const
{
    TSimReplyBuilder reply(ScopeCommand);
    reply.Pair(0);
    // The accumulators start at zero in every block, so its first sample carries full values and
    // the block decodes without the one before.
    std::array<std::int16_t, Channels> accumulator{};
    for (int i = 0; i < count; ++i) {
        // The tag goes out before its data bytes, so those are collected first. It has two bits
        // per channel, channel 0 uppermost: 0 for unchanged, 1 for one byte, 2 for two. With no
        // slot written, index 1 as a block's first sample has differences 3, 1000, 7 and 30000,
        // hence tag 0x66 and bytes 03, E8 03, 07, 30 75.
        int tag = 0;
        std::vector<std::uint8_t> pairs;
        for (int c = 0; c < Channels; ++c) {
            const auto value = static_cast<std::int16_t>(LockedSlotSignal(c, offset + i, false));
            // The difference wraps at 16 bits: from -30000 to 30000 it is -5536, and adding that
            // with the same wrap restores 30000.
            const auto d = static_cast<std::int16_t>(value - accumulator[c]);
            accumulator[c] = value;
            if (d == 0)
                continue;
            if (d >= -128 && d <= 127) {
                tag |= 1 << (6 - 2 * c);
                pairs.push_back(static_cast<std::uint8_t>(d));
            } else {
                tag |= 2 << (6 - 2 * c);
                pairs.push_back(static_cast<std::uint8_t>(d));
                pairs.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(d) >> 8));
            }
        }
        reply.Pair(static_cast<std::uint8_t>(tag));
        for (std::uint8_t b : pairs)
            reply.Pair(b);
    }
    return reply.EndSync().Take();
}

std::optional<std::vector<std::uint8_t>> TSimScope::Answer(const TSimFrame& frame)
{
    const auto& p = frame.Params;
    // Held for the whole answer; Block and LockedSlotSignal rely on it, and calling SlotSignal
    // from here would lock twice.
    std::lock_guard lock(FMutex);
    if (p.size() == 4) {
        // The offset is signed, low byte first: 0x10, 0x27 is 10000.
        const auto offset = static_cast<std::int16_t>(p[1] | (p[2] << 8));
        FBlocks.emplace_back(offset, p[3]);
        return Block(offset, p[3]);
    }
    if (p.size() != 1)
        return std::nullopt;
    ++FSampleRequests;
    // Scripted replies go out first, in order, and leave the sample index where it was.
    if (!FScript.empty()) {
        auto bytes = std::move(FScript.front());
        FScript.pop_front();
        return SimLengthReply(ScopeCommand, bytes);
    }
    const int k = FSampleIndex++;
    std::vector<std::uint8_t> bytes;
    for (int c = 0; c < Channels; ++c) {
        // Families below 6 send two bytes per channel, 8 in all; the others send four, 16 in all,
        // low byte first in both cases.
        if (FFamily < 6) {
            const auto v = static_cast<std::uint16_t>(LockedSlotSignal(c, k, false));
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        } else {
            const auto v = static_cast<std::uint32_t>(LockedSlotSignal(c, k, true));
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
        }
    }
    return SimLengthReply(ScopeCommand, bytes);
}

} // namespace vxsim
