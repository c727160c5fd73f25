/*
 * Makes a simulated motor answer an identity scan. SetScanIdentity writes the family's registers,
 * while FitModuleStatus and FitInfoBlock install command handlers that return fixed bytes through
 * FrameWithBytes. The three are independent and may be called in any order.
 */
#include "SimScanPeers.h"

namespace vxsim {

namespace {

constexpr std::uint8_t ModuleStatusCommand = '_';
constexpr std::uint8_t InfoBlockCommand = 0x86;
constexpr std::size_t InfoBlockSize = 148;
constexpr std::size_t VersionOffset = 132;

struct TScanRegisters {
    int OwnAddress;
    int Model;
    int Serial;
};

TScanRegisters RegistersOf(int family)
{
    if (family == 0)
        return {156, 153, 154};
    if (family == 1 || family == 17)
        return {150, 151, 152};
    return {202, 203, 204};
}

std::int32_t IdentityWord(const TSimScanIdentity& identity)
{
    // The mask keeps 14 bits, so the version cannot spill into the family code that starts at bit
    // 14. Family 14 with version 0x0105 gives 0x38105.
    const std::int32_t version = identity.FirmwareWord & 0x3FFF;
    if (identity.Family == 0)
        return version;
    if (identity.Family == 1 || identity.Family == 17)
        return 0x4000 | version;
    return (identity.Family << 14) | version;
}

std::vector<std::uint8_t> FrameWithBytes(std::uint8_t header, const std::vector<std::uint8_t>& bytes)
{
    TSimReplyBuilder reply(header);
    // The count travels as a single byte, so bytes may hold at most 255; the 148-byte block
    // announces 0x94.
    reply.Pair(0).Pair(static_cast<std::uint8_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        reply.Pair(b);
    return reply.EndSync().Take();
}

} // namespace

void SetScanIdentity(TSimMotor& motor, const TSimScanIdentity& identity)
{
    const TScanRegisters regs = RegistersOf(identity.Family);
    motor.SetAddress(identity.OwnAddress);
    motor.SetRegister(1, IdentityWord(identity));
    motor.SetRegister(regs.OwnAddress, identity.OwnAddress);
    motor.SetRegister(regs.Model, identity.ModelCode);
    motor.SetRegister(regs.Serial, identity.SerialNumber);
}

void FitModuleStatus(TSimMotor& motor, std::vector<std::uint8_t> statusBytes)
{
    // The handler owns the bytes and repeats them for every request, whatever its parameters.
    motor.SetCommandHandler(ModuleStatusCommand, [bytes = std::move(statusBytes)](TSimMotor&, const TSimFrame&) {
        return std::optional<std::vector<std::uint8_t>>(FrameWithBytes(ModuleStatusCommand, bytes));
    });
}

std::vector<std::uint8_t> InfoBlockWithVersion(std::uint32_t version)
{
    std::vector<std::uint8_t> block(InfoBlockSize);
    // Version 0x0201 puts 0x01 at offset 132 and 0x02 at 133; the rest of the block stays zero.
    for (std::size_t i = 0; i < 4; ++i)
        block[VersionOffset + i] = static_cast<std::uint8_t>(version >> (8 * i));
    return block;
}

void FitInfoBlock(TSimMotor& motor, std::uint32_t version)
{
    // The block is built once, here; a later version needs another call.
    motor.SetCommandHandler(InfoBlockCommand, [block = InfoBlockWithVersion(version)](TSimMotor&, const TSimFrame&) {
        return std::optional<std::vector<std::uint8_t>>(FrameWithBytes(InfoBlockCommand, block));
    });
}

} // namespace vxsim
