/*
 * Installs handlers and hooks on a motor so that it answers identification requests and appears to
 * carry out moves. The command handlers hold their own copy of the reply data or look up the
 * motor's registers when a request comes. The move hooks share one deadline, set by a write and
 * tested by a later read, so a move needs no timer.
 */
#include "SimIdentity.h"

#include <algorithm>
#include <memory>

namespace vxsim {

namespace {

constexpr std::uint8_t InfoBlockCommand = ']';
constexpr std::uint8_t InfoBlockReply = 0x5E;
constexpr std::uint8_t ModuleStatusCommand = '_';
constexpr std::uint8_t PageCommand = 'Q';
constexpr std::uint8_t ReadReplyHeader = 'R';
constexpr int PageBytes = 128;
constexpr int InfoBlockWords = 10;
constexpr int PositionRegister = 43;
constexpr std::int32_t InPositionBit = 0x10;

void PutWord(std::vector<std::uint8_t>& block, int index, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(4 * index + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

int LockedPageWidth(const TSimMotor& motor)
{
    const auto identity = static_cast<std::uint32_t>(motor.LockedRegister(1));
    if (identity & 0x8000u)
        return 4;
    const int type = motor.LockedRegister(151) & 0xFFFF;
    // A type from 80 to 102 counts only together with bit 0x4000; bit 0x8000 above decides alone.
    if ((identity & 0x4000u) && type >= 80 && type <= 102)
        return 4;
    return 2;
}

} // namespace

std::vector<std::uint8_t> InfoBlockBytes(std::int32_t encoderType, std::int32_t encoderRange, std::int32_t turns)
{
    // Forty bytes, with the range at byte 8, the type at 32 and the turns at 36; the other words
    // stay zero.
    std::vector<std::uint8_t> block(4 * InfoBlockWords, 0);
    PutWord(block, 2, encoderRange);
    PutWord(block, 8, encoderType);
    PutWord(block, 9, turns);
    return block;
}

void SetInfoBlock(TSimMotor& motor, std::vector<std::uint8_t> block)
{
    motor.SetCommandHandler(InfoBlockCommand, [block = std::move(block)](TSimMotor&, const TSimFrame&) {
        TSimReplyBuilder reply(InfoBlockReply);
        // The count is one byte, so a longer block is cut to 255 bytes both here and in the loop
        // below.
        reply.Pair(0).Pair(0).Pair(0).Pair(static_cast<std::uint8_t>(std::min<std::size_t>(block.size(), 255)));
        for (std::size_t i = 0; i < block.size() && i < 255; ++i)
            reply.Pair(block[i]);
        return std::optional(reply.EndSync().Take());
    });
}

void SetModuleStatus(TSimMotor& motor, std::vector<std::uint8_t> status)
{
    motor.SetCommandHandler(ModuleStatusCommand, [status = std::move(status)](TSimMotor&, const TSimFrame&) {
        TSimReplyBuilder reply(ModuleStatusCommand);
        reply.Pair(0).Pair(static_cast<std::uint8_t>(status.size()));
        for (std::uint8_t b : status)
            reply.Pair(b);
        return std::optional(reply.EndSync().Take());
    });
}

// Follows the same rule as LockedPageWidth but reads through Register; a change to one must be
// made in both.
int PageWidth(const TSimMotor& motor)
{
    const int type = motor.Register(151) & 0xFFFF;
    const auto identity = static_cast<std::uint32_t>(motor.Register(1));
    if (identity & 0x8000u)
        return 4;
    return (identity & 0x4000u) && type >= 80 && type <= 102 ? 4 : 2;
}

void InstallRegisterPages(TSimMotor& motor)
{
    motor.SetCommandHandler(PageCommand, [](TSimMotor& m, const TSimFrame& frame) -> std::optional<std::vector<std::uint8_t>> {
        if (frame.Params.size() < 2)
            return std::nullopt;
        const int first = frame.Params[1];
        const int width = LockedPageWidth(m);
        TSimReplyBuilder reply(ReadReplyHeader);
        reply.Pair(0).Pair(static_cast<std::uint8_t>(first)).Pair(PageBytes);
        for (int i = 0; i < PageBytes; ++i) {
            // A page covers 64 registers at width 2 and 32 at width 4. With first 10 and width 2,
            // byte 5 is the high byte of register 12. Registers past the end read as zero, so the
            // page keeps its full length.
            const int reg = first + i / width;
            const auto value = reg < TSimMotor::RegisterCount ? static_cast<std::uint32_t>(m.LockedRegister(reg)) : 0u;
            reply.Pair(static_cast<std::uint8_t>(value >> (8 * (i % width))));
        }
        return reply.EndSync().Take();
    });
}

void InstallMoves(TSimMotor& motor, int moveMs, int statusRegister)
{
    // Shared by both lambdas and kept alive by them after this function returns. The initial 0
    // lets a status read before the first move report in position.
    auto inPositionAtUs = std::make_shared<std::int64_t>(0);
    motor.SetWriteHook([inPositionAtUs, moveMs, statusRegister](TSimMotor& m, int reg, std::int64_t nowUs) {
        // A write during a move starts the time afresh: with moveMs 50, a write at 2000000 us puts
        // the deadline at 2050000.
        if (reg == PositionRegister) {
            m.LockedSetRegister(statusRegister, m.LockedRegister(statusRegister) & ~InPositionBit);
            *inPositionAtUs = nowUs + std::int64_t{moveMs} * 1000;
        }
        return true;
    });
    motor.SetReadHook([inPositionAtUs, statusRegister](TSimMotor& m, int reg, std::int64_t nowUs) {
        if (reg == statusRegister && nowUs >= *inPositionAtUs)
            m.LockedSetRegister(statusRegister, m.LockedRegister(statusRegister) | InPositionBit);
        return true;
    });
}

} // namespace vxsim
