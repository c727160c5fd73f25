// VoxProtocolLite: framing, the register read and the identification of the scan.
#include "link/VoxProtocolLite.h"
#include "link/MotorKinds.h"

#include "link/PortWait.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::uint8_t ReadCommand = 'P';
constexpr std::uint8_t ReadReplyHeader = 'R';
constexpr std::uint8_t ModuleStatusCommand = '_';
constexpr std::uint8_t InfoBlockCommand = 0x86;
constexpr std::uint8_t EndSyncByte = 0xAA;
// 3 header bytes, 2 each for the zero, the register and the length, 8 for the data and 2 end
// bytes: 3 + 6 + 8 + 2 = 19.
constexpr int ReadReplyLength = 19;  // a reply with four data bytes
constexpr int MaxIdLength = 4;
constexpr int MaxModuleStatusLength = 100;
constexpr std::uint8_t RegModuleId = 105;
constexpr std::uint8_t RegModuleId168 = 168;
constexpr std::uint8_t RegIdentity = 1;
constexpr std::uint8_t RegStepperModel = 151;
constexpr std::uint8_t InfoBlockRequest[] = {0xFF, 8, 0, 1, 0, 0, 0, 0, 0, 0x22};

// A negative answer of the module commands: a bare failure.
[[noreturn]] void Refuse()
{
    throw 1;
}

bool IsFamily17Model(int m)
{
    return (m >= 80 && m <= 86) || (m >= 90 && m <= 92) || (m >= 100 && m <= 102);
}

} // namespace

VoxProtocolLite::VoxProtocolLite(int port, int baud) : TSerCom(port, baud, RingSize, 0) {}

VoxProtocolLite::~VoxProtocolLite()
{
    // An exception that leaves a destructor ends the program.
    try {
        Close();
    } catch (...) {
        // The port's own destructor still runs.
    }
}

void VoxProtocolLite::Pause(int ms)
{
    SleepUntil(DeadlineIn(static_cast<std::uint64_t>(ms)));
}

void VoxProtocolLite::SendCommandByte(std::uint8_t command)
{
    PutByte(command);
    PutByte(command);
    PutByte(command);
}

// Sends the low byte and then its complement: 43 goes out as 0x2B, 0xD4. GetU8 checks the same
// pair on the way in.
void VoxProtocolLite::PutValue(int value)
{
    const auto b = static_cast<std::uint8_t>(value);
    PutByte(b);
    PutByte(static_cast<std::uint8_t>(0xFF - b));
}

void VoxProtocolLite::SendEndSync()
{
    PutByte(EndSyncByte);
    PutByte(EndSyncByte);
    Send();
}

int VoxProtocolLite::Expect(int value)
{
    const int b = ReadByte();
    if (value != -1 && b != value)
        throw Exception(MismatchText);
    return b;
}

int VoxProtocolLite::GetU8()
{
    const int b = Expect(-1);
    Expect(0xFF - b);
    return b;
}

int VoxProtocolLite::GetU16()
{
    const int low = GetU8();
    return low | (GetU8() << 8);
}

// Yields 0 to 65535; the sign comes from the cast in ReadRegister, where 0xFFFE becomes -2.
int VoxProtocolLite::GetS16()
{
    return GetU16();
}

int VoxProtocolLite::GetU32()
{
    std::uint32_t value = 0;
    // Low byte first, shifted as unsigned so that the top byte may reach bit 31.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(GetU8()) << (8 * i);
    return static_cast<int>(value);
}

void VoxProtocolLite::ExpectEndSync()
{
    Expect(EndSyncByte);
    Expect(EndSyncByte);
    Pause(ReplyPauseMs);
}

int VoxProtocolLite::ReadRegister(std::uint8_t address, std::uint8_t reg, int type)
{
    SendCommandByte(ReadCommand);
    PutValue(address);
    PutValue(reg);
    SendEndSync();
    Receive(ReadReplyLength);
    for (int i = 0; i < 3; ++i)
        Expect(ReadReplyHeader);
    Expect(0x00);
    Expect(0xFF);
    Expect(reg);
    Expect(0xFF - reg);
    int n = GetU8();
    int value = 0;
    switch (type) {
    case rtU8:
        value = GetU8();
        n -= 1;
        break;
    case rtU16:
        value = GetU16();
        n -= 2;
        break;
    case rtS16:
        value = static_cast<std::int16_t>(GetS16());
        n -= 2;
        break;
    case rt32:
        value = GetU32();
        n -= 4;
        break;
    default:
        break;
    }
    // Data beyond the requested width is read in pairs and dropped, so that the end bytes come
    // next: a four-byte reply read as rtU16 leaves n = 2. With a type wider than the reply, GetU8
    // takes the end bytes for a value and throws, since 0xAA is not followed by 0x55.
    for (; n > 0; --n) {
        Expect(-1);
        Expect(-1);
    }
    ExpectEndSync();
    return value;
}

// An attempt counts only if two reads in a row succeed; the value of the second is used.
std::uint32_t VoxProtocolLite::ReadIdentityWord(std::uint8_t address)
{
    for (int attempt = 0; attempt < IdentityAttempts; ++attempt) {
        try {
            ReadRegister(address, RegIdentity, rt32);
            return static_cast<std::uint32_t>(ReadRegister(address, RegIdentity, rt32));
        } catch (...) {
            // The attempt is repeated.
        }
    }
    // Only called right after register 1 answered: taken as a motor of family 0.
    return 0;
}

void VoxProtocolLite::Identify(std::uint8_t address)
{
    std::fill(FModuleInfo.begin() + 2, FModuleInfo.begin() + 102, 0);
    const std::uint32_t v = ReadIdentityWord(address);
    bool family17 = false;
    if (v & 0x8000) {
        FIdentity = v & 0xFFFFFF;
    } else if (v & 0x4000) {
        // Not covered by the try below: a failure here leaves Identify with FIdentity unchanged,
        // and the caller must handle it.
        const int m = ReadRegister(address, RegStepperModel, rtS16);
        family17 = IsFamily17Model(m);
        // Bit 14 is shared by families 1 and 17, so the model code decides. Setting bit 18 turns
        // 0x4000 into 0x44000, which GetFamily reads as 17; without it the result is 1.
        FIdentity = family17 ? ((v | 0x40000) & 0xFFFFFF) : (v & 0xFFFF);
    } else {
        FIdentity = v & 0xFFFF;
    }
    try {
        if (family17) {
            FModuleValid = ReadModuleId168(address) != 0;
        } else {
            // An id of 0 means the register named no known module, and the status command is tried
            // instead. The family 17 branch has no such second source: there 0 means no module.
            if (ReadModuleId(address) == 0)
                ReadModuleStatusInfo(address);
            FModuleValid = true;
        }
    } catch (...) {
        FModuleValid = false;
    }
}

// Takes the reply in parts because its length is not known at first: 1 byte tells an answer from a
// refusal, 8 more reach the length, then come n pairs and 2 end bytes. With n = 4 that is 1 + 8 +
// 10 = 19. Failures throw, and Identify turns them into an invalid module.
int VoxProtocolLite::ReadModuleIdRegister(std::uint8_t address, std::uint8_t reg, int pauseBeforePurgeMs)
{
    SendCommandByte(ReadCommand);
    PutValue(address);
    PutValue(reg);
    SendEndSync();
    Receive(1);
    if (GetByte() != ReadReplyHeader) {
        PurgeInput();
        Refuse();
    }
    Receive(8);
    Expect(ReadReplyHeader);
    Expect(ReadReplyHeader);
    if (GetU8() != 0)
        Refuse();
    if (GetU8() != reg)
        Refuse();
    // The cap keeps the largest shift below at 24, inside the 32-bit value.
    const int n = std::min(GetU8(), MaxIdLength);
    Receive(2 * n + 2);
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= static_cast<std::uint32_t>(GetU8()) << (8 * i);
    ExpectEndSync();
    if (pauseBeforePurgeMs > 0)
        Pause(pauseBeforePurgeMs);
    PurgeInput();
    return static_cast<int>(value);
}

int VoxProtocolLite::ReadModuleId(std::uint8_t address)
{
    // Ids 1 to 3 are stored as characters because the module tables are keyed by their codes: '2'
    // is 50, '3' is 51 and '9' is 57.
    const int id = ReadModuleIdRegister(address, RegModuleId, 0) & 0x3F;
    switch (id) {
    case 1: FModuleInfo[0] = '2'; return id;
    case 2: FModuleInfo[0] = '3'; return id;
    case 3: FModuleInfo[0] = '9'; return id;
    default: FModuleInfo[0] = 0; return 0;
    }
}

int VoxProtocolLite::ReadModuleId168(std::uint8_t address)
{
    const int type = ReadModuleIdRegister(address, RegModuleId168, Module168PauseMs) & 0x3F;
    // Stored as a plain number here, not as a character as in ReadModuleId.
    FModuleInfo[0] = static_cast<std::uint8_t>(type);
    if (IsEthernetModule(type))
        ReadEthernetVersion();
    return type;
}

void VoxProtocolLite::ReadModuleStatusInfo(std::uint8_t address)
{
    SendCommandByte(ModuleStatusCommand);
    PutValue(address);
    SendEndSync();
    for (int i = 0; i < 3; ++i)
        Expect(ModuleStatusCommand);
    if (GetU8() != 0)
        Refuse();
    // At most 100 bytes, which fit the 104 of FModuleInfo. Byte 0 becomes the module type and byte
    // 1 the version byte of GetModuleFirmwareText.
    const int n = std::min(GetU8(), MaxModuleStatusLength);
    for (int i = 0; i < n; ++i)
        FModuleInfo[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(GetU8());
    ExpectEndSync();
    if (IsEthernetModule(FModuleInfo[0]))
        ReadEthernetVersion();
}

// Takes the version from block bytes 132 to 135, low byte first. If the block could not be read it
// is all zeros, and the version text becomes "v0.00".
void VoxProtocolLite::ReadEthernetVersion()
{
    ReadModuleInfoBlock();
    FModuleVersion = 0;
    for (unsigned i = 0; i < 4; ++i)
        FModuleVersion |= static_cast<std::uint32_t>(FModuleInfoBlock[ModuleVersionOffset + i]) << (8 * i);
    FModuleInfo[1] = 0;
}

void VoxProtocolLite::ReadModuleInfoBlock()
{
    // The deadline is looked at between attempts only, so an attempt already begun may run past
    // it.
    const std::uint64_t deadline = GetTickCount64() + InfoBlockDeadlineMs;
    for (int attempt = 0; attempt < InfoBlockAttempts && GetTickCount64() < deadline; ++attempt) {
        // Clears what a failed attempt left, so that a shorter block is followed by zeros and not
        // by older bytes.
        FModuleInfoBlock.fill(0);
        try {
            SendCommandByte(InfoBlockCommand);
            for (std::uint8_t value : InfoBlockRequest)
                PutValue(value);
            SendEndSync();
            for (int i = 0; i < 3; ++i)
                Expect(InfoBlockCommand);
            if (GetU8() != 0)
                Refuse();
            const int n = std::min<int>(GetU8(), static_cast<int>(InfoBlockSize));
            for (int i = 0; i < n; ++i)
                FModuleInfoBlock[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(GetU8());
            ExpectEndSync();
            return;
        } catch (...) {
            // Another attempt, while the deadline allows.
        }
    }
    // Giving up does not throw: callers see a block of zeros.
    FModuleInfoBlock.fill(0);
}

int VoxProtocolLite::GetFamily() const
{
    // The low two bits of t are bits 14 and 15 of the identity; both clear means family 0. 0x18000
    // gives t = 6, which is even and returned whole, while an odd t keeps five bits: 0x44000 gives
    // 17.
    const std::uint32_t t = FIdentity >> 14;
    if ((t & 3) == 0)
        return 0;
    if (t & 1)
        return static_cast<int>(t & 0x1F);
    return static_cast<int>(t);
}

std::string VoxProtocolLite::GetFamilyName() const
{
    return ScanFamilyName(GetFamily());
}

std::string VoxProtocolLite::GetModuleFirmwareText() const
{
    return ScanModuleFirmwareText(FModuleInfo[0], FModuleInfo[1], FModuleVersion);
}

} // namespace vx
