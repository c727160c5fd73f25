/*
 * Plays a motor's boot loader on the raw bytes of a simulated line. Take feeds them to the
 * firmware's parser until the boot loader is entered, then to a state machine for boot frames and
 * memory blocks, and to a YMODEM receiver while one is running. Whole frames pass through EndFrame
 * to Answer, which appends the replies and may change the state, the rate or the receiver. One
 * mutex guards all this: Take and Pump hold it while they call the helpers, then wake the waiting
 * calls through FChanged. After the start command no more bytes are taken.
 */
#include "SimBootLoader.h"

#include "SimPresets.h"

#include <algorithm>
#include <chrono>

namespace vxsim {

namespace {

constexpr std::uint8_t FrameBase = 0xA0;
constexpr int StatusCommand = 4;
constexpr std::uint8_t CheckFailedStatus = 3;
constexpr std::uint8_t TestBlockStatus = 2;
constexpr std::uint8_t StopCommand = 'T';
constexpr std::size_t MotorFrameLength = 7;
constexpr std::uint8_t AckByte = 0x11;
constexpr int BurstLength = 2048;
constexpr int YmodemFirmwareCommand = 9;
constexpr int YmodemSecondImageCommand = 10;
constexpr int BaudCommand = 11;
constexpr std::uint8_t YmodemPreamble[] = {0xAB, 0x01, 0x03, 0xAF};

// The sim's own check sums, so that it does not lean on the code it tests.
std::uint16_t SimCrc16Xmodem(const std::uint8_t* data, std::size_t size)
{
    // Highest bit first, starting at 0: the text 123456789 gives 0x31C3.
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// The CRC-32 register before its final complement.
std::uint32_t SimCrc32Register(const std::uint8_t* data, std::size_t size)
{
    // Lowest bit first. Without the final complement the text 123456789 leaves 0x340BC6D9, where
    // the usual CRC-32 is 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

// Compares the last two bytes, high byte first, with the CRC of those before them. Fewer than two
// bytes cannot hold a check and fail.
bool EndsInXmodemCheck(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return false;
    const std::size_t n = bytes.size() - 2;
    const std::uint16_t crc = SimCrc16Xmodem(bytes.data(), n);
    return bytes[n] == (crc >> 8) && bytes[n + 1] == (crc & 0xFF);
}

} // namespace

// The rate is kept twice: FListenBaud follows later rate changes, while FBaseBaud stays as the
// rate at which a host may start over, until EnterBoot sets both.
TSimBootLoader::TSimBootLoader(std::shared_ptr<TSimMotor> motor, int kind, int baud)
    : FMotor(std::move(motor)), FKind(kind), FListenBaud(baud), FEnterCommand(EnterCommandOfKind(kind)),
      FBaseBaud(baud)
{
}

int TSimBootLoader::EnterCommandOfKind(int kind)
{
    switch (kind) {
    case 0: return 0x56;
    case 1: return 0x33;
    case 3: return 0x21;
    default: return 0x57;
    }
}

int TSimBootLoader::SyncByteOfKind(int kind)
{
    switch (kind) {
    case 0: return 0x4C;
    case 1: return 0x5C;
    case 2: return 0x6C;
    case 4: return 0x8C;
    default: return 0x7C;
    }
}

int TSimBootLoader::SyncReplyOfKind(int kind)
{
    switch (kind) {
    case 0: return 0x5A;
    case 1: return 0x4A;
    case 2: return 0x6A;
    case 4: return 0x8A;
    default: return 0x7A;
    }
}

std::shared_ptr<TSimBootLoader> TSimBootLoader::InstallInFirmware(TSimLine& line, int kind, int firmwareBaud)
{
    auto loader = std::make_shared<TSimBootLoader>(line.Motor(), kind, BootBaudOfKind(kind));
    // Done before the line gets the handler, so that the first byte already meets the running
    // firmware.
    loader->RunFirmware(firmwareBaud);
    line.SetRawHandler(loader);
    return loader;
}

void TSimBootLoader::RunFirmware(int firmwareBaud)
{
    std::lock_guard lock(FMutex);
    FInBoot = false;
    FFirmwareBaud = firmwareBaud;
    // A burst still awaited or a half-read frame from before must not count in the new run.
    FAwaitingBurst = false;
    FMotorBytes.clear();
}

void TSimBootLoader::SetEnterCommand(int command)
{
    std::lock_guard lock(FMutex);
    FEnterCommand = command;
}

bool TSimBootLoader::InBoot() const
{
    std::lock_guard lock(FMutex);
    return FInBoot;
}

int TSimBootLoader::SyncReplies() const
{
    std::lock_guard lock(FMutex);
    return FSyncReplies;
}

std::vector<TSimWireBytes> TSimBootLoader::WireLog() const
{
    std::lock_guard lock(FMutex);
    return FWire;
}

int TSimBootLoader::BootBaudOfKind(int kind)
{
    return kind == 0 ? 57600 : kind == 1 ? 38400 : 19200;
}

std::shared_ptr<TSimBootLoader> TSimBootLoader::Install(TSimLine& line, int kind, int baud)
{
    auto loader = std::make_shared<TSimBootLoader>(line.Motor(), kind, baud);
    line.SetRawHandler(loader);
    return loader;
}

void TSimBootLoader::SetIdentity(int bootVersion, int hardwareRevision, int deviceCode)
{
    std::lock_guard lock(FMutex);
    FBootVersion = bootVersion;
    FHardwareRevision = hardwareRevision;
    FDeviceCode = deviceCode;
}

void TSimBootLoader::SetInfoReply(int dataBytes, int lengthHighBits)
{
    std::lock_guard lock(FMutex);
    // Answer copies this many bytes out of a four-byte array, so more than 4 would read past its
    // end. With 0 the reply carries no data.
    FInfoBytes = std::clamp(dataBytes, 0, 4);
    // The low four bits are left free, as Reply puts the data count into them.
    FInfoLengthHighBits = lengthHighBits & 0xF0;
}

void TSimBootLoader::SetInfoBlock(const std::vector<std::uint8_t>& block)
{
    std::lock_guard lock(FMutex);
    FInfoBlock = block;
    // Cuts the block or fills it with zeros, so that ReadReply can index it up to InfoBlockSize
    // whatever length was given.
    FInfoBlock.resize(InfoBlockSize);
}

void TSimBootLoader::SetModelCode(std::int32_t code)
{
    std::lock_guard lock(FMutex);
    const auto value = static_cast<std::uint32_t>(code);
    // Least significant byte first: 0x01020304 is stored as 04 03 02 01.
    for (std::size_t i = 0; i < 4; ++i)
        FInfoBlock[ModelCodeOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void TSimBootLoader::SetEraseDelay(int ms)
{
    std::lock_guard lock(FMutex);
    FEraseDelayMs = ms;
}

void TSimBootLoader::SetBlockStatusDelay(int ms)
{
    std::lock_guard lock(FMutex);
    FBlockStatusDelayMs = ms;
}

void TSimBootLoader::SetFirmwareAfterStart(std::int32_t word)
{
    std::lock_guard lock(FMutex);
    FHasFirmwareAfterStart = true;
    FFirmwareAfterStart = word;
}

void TSimBootLoader::SetFaults(const TSimBootFaults& faults)
{
    std::lock_guard lock(FMutex);
    FFaults = faults;
    // A fault that strikes once can strike again after each call.
    FReplyFaultUsed = false;
}

int TSimBootLoader::ListenBaud() const
{
    std::lock_guard lock(FMutex);
    return FListenBaud;
}

bool TSimBootLoader::Started() const
{
    std::lock_guard lock(FMutex);
    return FStarted;
}

bool TSimBootLoader::Active() const
{
    return !Started();
}

std::vector<TSimBootFrame> TSimBootLoader::Frames() const
{
    std::lock_guard lock(FMutex);
    return FFrames;
}

std::vector<TSimBootBlock> TSimBootLoader::Blocks() const
{
    std::lock_guard lock(FMutex);
    return FBlocks;
}

void TSimBootLoader::ClearRecord()
{
    std::lock_guard lock(FMutex);
    FFrames.clear();
    FBlocks.clear();
}

// The wait releases the mutex, so Take can add frames meanwhile. Ignored frames count as well, and
// frames recorded before the call count unless ClearRecord removed them. Returns false if the time
// runs out first.
bool TSimBootLoader::WaitForFrames(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FFrames.size() >= count; });
}

bool TSimBootLoader::WaitForBlocks(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FBlocks.size() >= count; });
}

// Returns how many bytes were used. A start command in the middle of a chunk ends the loop, and
// the bytes after it are left to the caller.
std::size_t TSimBootLoader::Take(const TSimRawBytes& bytes, std::vector<TSimReply>& replies)
{
    std::size_t taken = 0;
    {
        std::lock_guard lock(FMutex);
        // The whole chunk is logged, with any bytes that a start command inside it leaves untaken.
        if (!FStarted && bytes.Size > 0)
            FWire.push_back({bytes.Baud, bytes.AtUs, std::vector<std::uint8_t>(bytes.Data, bytes.Data + bytes.Size)});
        while (taken < bytes.Size && !FStarted) {
            // Asked again before each byte, because a frame in this same chunk may have started
            // the receiver; what follows that frame belongs to the receiver.
            if (FPeer) {
                Relay(bytes, taken, replies);
                taken = bytes.Size;
                break;
            }
            const std::uint8_t b = bytes.Data[taken++];
            if (FInBoot)
                TakeByte(b, bytes.Baud, replies);
            else
                TakeFirmwareByte(b, bytes.Baud, replies);
        }
    }
    // The mutex is free again here, so a woken waiter can look at the records at once.
    FChanged.notify_all();
    return taken;
}

// The running firmware sees the motor protocol's frames sent at its rate; bytes at another
// rate arrive garbled. Only the stop frame and the enter-boot command to every motor matter.
void TSimBootLoader::TakeFirmwareByte(std::uint8_t b, int baud, std::vector<TSimReply>& replies)
{
    // Tested first, because the boot rate may equal the firmware's rate, and the burst would then
    // be read as motor frames. Bytes at other rates go on to the firmware, which still hears a
    // repeated command.
    if (FAwaitingBurst && baud == BootBaudOfKind(FKind)) {
        CountBurst(b, replies);
        return;
    }
    if (baud != FFirmwareBaud) {
        FMotorBytes.clear();
        return;
    }
    FMotorBytes.push_back(b);
    // Keeps the last seven bytes, so that a frame is found even after stray bytes at the same
    // rate.
    if (FMotorBytes.size() > MotorFrameLength)
        FMotorBytes.erase(FMotorBytes.begin());
    const auto& f = FMotorBytes;
    // A frame is the command three times, then FF 00 AA AA; the stop frame is 54 54 54 FF 00 AA
    // AA.
    if (f.size() < MotorFrameLength || f[0] != f[1] || f[1] != f[2] || f[3] != 0xFF || f[4] != 0x00 || f[5] != 0xAA
        || f[6] != 0xAA)
        return;
    const std::uint8_t command = f[0];
    FMotorBytes.clear();
    if (command == StopCommand) {
        if (!FFaults.NoStopAck && !FFaults.Silent)
            replies.push_back({{AckByte, AckByte, AckByte}, 0});
    } else if (command == FEnterCommand) {
        // Kind 4 needs no burst: it enters at once, stays at the firmware's rate and sends no
        // answer.
        if (FKind == 4) {
            EnterBoot(FFirmwareBaud);
            return;
        }
        FAwaitingBurst = true;
        FBurstBytes = 0;
    }
}

// A whole burst at the boot rate starts the boot loader, which answers it once.
void TSimBootLoader::CountBurst(std::uint8_t b, std::vector<TSimReply>& replies)
{
    const auto expected = static_cast<std::uint8_t>(FBurstBytes % 2 == 0 ? 0xFF : SyncByteOfKind(FKind));
    // A wrong byte starts the count again, at 1 if it is 0xFF, since that may open a new burst.
    // For kind 0, FF FF 4C counts 1, 1, 2.
    if (b == expected)
        ++FBurstBytes;
    else
        FBurstBytes = b == 0xFF ? 1 : 0;
    if (FBurstBytes < BurstLength)
        return;
    EnterBoot(BootBaudOfKind(FKind));
    // The boot loader has been entered even when a fault holds back its answer, so frames sent now
    // are still read.
    if (FFaults.NoBurstAnswer || FFaults.Silent)
        return;
    replies.push_back({{static_cast<std::uint8_t>(SyncReplyOfKind(FKind))}, 0});
    ++FSyncReplies;
}

void TSimBootLoader::EnterBoot(int baud)
{
    FInBoot = true;
    FAwaitingBurst = false;
    FListenBaud = baud;
    FBaseBaud = baud;
    FState = TState::Header;
    // Register 1 is read first so that its other bits survive; command 7 clears this bit again.
    if (FMotor)
        FMotor->SetRegister(1, FMotor->Register(1) | SimIdentity::BootLoaderBit);
}

// Reads one byte according to the state. A frame runs from Header through Count and Data to Check
// and back to Header; without data it skips Data, so A2 00 5E is complete after three bytes. Block
// is entered from Announce, once a block's length is known.
void TSimBootLoader::TakeByte(std::uint8_t b, int baud, std::vector<TSimReply>& replies)
{
    switch (FState) {
    case TState::Block:
        // Bytes at another rate arrive garbled on a wire: they are lost to the block.
        if (baud != FListenBaud)
            return;
        FBlock.Bytes.push_back(b);
        // The length alone ends a block. If bytes were lost, the state stays and whatever comes
        // next at this rate fills the gap, even a new frame.
        if (FBlock.Bytes.size() == FBlockLength)
            EndBlock(replies);
        return;
    case TState::Header:
        // Zero bytes, sync bursts and the motor protocol's frames are no boot frames.
        if ((b & 0xF0) != FrameBase)
            return;
        FFrame.assign(1, b);
        FFrameBaud = baud;
        // The first byte may come at the current or the base rate; the later states then demand
        // the same rate for the whole frame.
        FFrameAtListenRate = baud == FListenBaud || baud == FBaseBaud;
        FState = TState::Count;
        return;
    case TState::Count:
        FFrame.push_back(b);
        FFrameAtListenRate = FFrameAtListenRate && baud == FFrameBaud;
        // The low four bits hold the count, so a frame carries at most 15 data bytes.
        FDataLeft = b & 0x0F;
        FState = FDataLeft > 0 ? TState::Data : TState::Check;
        return;
    case TState::Data:
        FFrame.push_back(b);
        FFrameAtListenRate = FFrameAtListenRate && baud == FFrameBaud;
        if (--FDataLeft == 0)
            FState = TState::Check;
        return;
    case TState::Check:
        FFrame.push_back(b);
        FFrameAtListenRate = FFrameAtListenRate && baud == FFrameBaud;
        // Set before EndFrame, because the command may announce a block and move the state on to
        // Block; set afterwards, this would undo it.
        FState = TState::Header;
        EndFrame(replies);
        return;
    }
}

void TSimBootLoader::EndFrame(std::vector<TSimReply>& replies)
{
    std::uint8_t sum = 0;
    for (std::uint8_t b : FFrame)
        sum = static_cast<std::uint8_t>(sum + b);
    // Comes before the sum test, since the preamble adds up to 0x15E and would be recorded as an
    // ignored frame.
    if (TakePreamble())
        return;
    const bool ignored = !FFrameAtListenRate || sum != 0;
    // Recorded before the silent faults are looked at, so a waiting test sees the frame although
    // no reply follows.
    FFrames.push_back({FFrame, FFrameBaud, ignored});
    // A host that starts over at the base rate finds the boot loader there again.
    if (!ignored)
        FListenBaud = FFrameBaud;
    // A silent boot loader has already followed the frame's rate, but it neither answers the
    // command nor carries it out.
    if (ignored || FFaults.Silent || (FFaults.SilentAtBaud != 0 && FFaults.SilentAtBaud == FFrameBaud))
        return;
    // Leaves out the header and count bytes in front and the check byte at the end.
    const std::vector<std::uint8_t> data(FFrame.begin() + 2, FFrame.end() - 1);
    Answer(FFrame[0] - FrameBase, data, replies);
}

void TSimBootLoader::Answer(int command, const std::vector<std::uint8_t>& data, std::vector<TSimReply>& replies)
{
    // Must come before the switch: a YMODEM boot loader starts its receiver on commands 9 and 10,
    // while 10 announces a block below. A rate byte other than 1 goes on to the common table.
    if (IsYmodemLoader()) {
        if (command == YmodemFirmwareCommand || command == YmodemSecondImageCommand) {
            StartRelay();
            return;
        }
        if (command == BaudCommand && data.size() == 1 && data[0] == 1) {
            replies.push_back({Reply(BaudCommand, {}), 0});
            FListenBaud = YmodemFallbackBaud;
            return;
        }
    }
    switch (command) {
    case 0:
        replies.push_back({Reply(0, {}), 0});
        return;
    case 1:
    case 10:
        Announce(command, data, replies);
        return;
    case 2:
        // The command is acknowledged at once. The kinds that report the end of the erase send a
        // status frame as well, after the set delay.
        replies.push_back({Reply(2, {0}), 0});
        if (SendsEraseStatus() && !FFaults.NoEraseStatus)
            replies.push_back({Reply(StatusCommand, {0}), FEraseDelayMs});
        return;
    case 3:
        // Three address bytes and two length bytes; any other size gets no reply.
        if (data.size() == 5)
            replies.push_back({ReadReply(data), 0});
        return;
    case 7:
        // Ends the loop in Take and makes Active false. Register 1 then gets the word set for the
        // new firmware or, without one, just loses its boot loader bit.
        FStarted = true;
        if (FHasFirmwareAfterStart && FMotor)
            FMotor->SetRegister(1, FFirmwareAfterStart);
        else if (FMotor)
            FMotor->SetRegister(1, FMotor->Register(1) & ~SimIdentity::BootLoaderBit);
        return;
    case 8: {
        // The version goes high byte first, 0x0300 as 03 00. A smaller FInfoBytes cuts the list
        // from its end.
        const std::uint8_t info[4] = {static_cast<std::uint8_t>(FBootVersion >> 8),
                                      static_cast<std::uint8_t>(FBootVersion & 0xFF),
                                      static_cast<std::uint8_t>(FHardwareRevision),
                                      static_cast<std::uint8_t>(FDeviceCode)};
        replies.push_back({Reply(8, std::vector<std::uint8_t>(info, info + FInfoBytes), FInfoLengthHighBits), 0});
        return;
    }
    case 11:
        // A missing or surplus byte, or an index past the table, gets no reply and leaves the rate
        // as it is.
        if (data.size() != 1 || data[0] >= std::size(BaudTable))
            return;
        replies.push_back({Reply(11, {}), 0});
        FListenBaud = BaudTable[data[0]];
        return;
    default:
        return;
    }
}

// Command 1 names a 2-byte address for kind 1 and a 3-byte one for the others; command 10 (the
// second memory of kind 1) a 2-byte one. The block that follows is its announced length plus
// the check bytes of the kind.
void TSimBootLoader::Announce(int command, const std::vector<std::uint8_t>& data, std::vector<TSimReply>& replies)
{
    const bool shortAddress = command == 10 || FKind == 1;
    if (data.size() != (shortAddress ? 4u : 5u))
        return;
    FBlock = {};
    FBlock.Command = command;
    // Everything before the last two bytes is the address, high byte first: 01 80 00 04 00 means
    // address 0x018000 and length 0x0400, or 1024 bytes.
    for (std::size_t i = 0; i + 2 < data.size(); ++i)
        FBlock.Address = (FBlock.Address << 8) | data[i];
    FBlock.AnnouncedLength = (data[data.size() - 2] << 8) | data[data.size() - 1];
    // Two bytes for a CRC-16, four for the CRC-32 of kind 2, none where the announced length is
    // all that comes.
    std::size_t extra = 2;
    if (command == 10 || FKind == 1)
        extra = 0;
    else if (FKind == 2)
        extra = 4;
    FBlockLength = static_cast<std::size_t>(FBlock.AnnouncedLength) + extra;
    replies.push_back({Reply(command, {}), 0});
    // Without any bytes to come, TakeByte would never reach its end-of-block test, so the block
    // ends here.
    if (FBlockLength == 0)
        EndBlock(replies);
    else
        FState = TState::Block;
}

// Called once the block is complete, so the check bytes after the announced length are there to be
// indexed.
bool TSimBootLoader::BlockCheckHolds() const
{
    const std::vector<std::uint8_t>& bytes = FBlock.Bytes;
    if (FBlock.Command == 10)
        return true;
    // Kind 1 gets no extra check bytes. A block at address 0 carries the CRC in its last two
    // announced bytes; blocks elsewhere are taken unchecked.
    if (FKind == 1)
        return FBlock.Address != 0 || EndsInXmodemCheck(bytes);
    if (FKind == 2) {
        const std::size_t n = static_cast<std::size_t>(FBlock.AnnouncedLength);
        const std::uint32_t check = SimCrc32Register(bytes.data(), n);
        // The register is compared without its final complement, least significant byte first.
        for (std::size_t i = 0; i < 4; ++i)
            if (bytes[n + i] != static_cast<std::uint8_t>(check >> (8 * i)))
                return false;
        return true;
    }
    return EndsInXmodemCheck(bytes);
}

bool TSimBootLoader::IsTestBlock() const
{
    // The length test also keeps the loop below within the block's bytes.
    if (FKind != 0 || FBlock.Command != 1 || FBlock.Address != 0 || FBlock.AnnouncedLength != TestBlockLength)
        return false;
    // The pattern counts 00 to FF and starts over after each 256 bytes.
    for (int i = 0; i < TestBlockLength; ++i)
        if (FBlock.Bytes[static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(i & 0xFF))
            return false;
    return true;
}

void TSimBootLoader::EndBlock(std::vector<TSimReply>& replies)
{
    FState = TState::Header;
    // Counts from 0 and is not set back by ClearRecord or SetFaults, so WrongStatusBlock means the
    // place among all blocks received so far.
    const int number = FBlocksReceived++;
    const bool holds = BlockCheckHolds();
    std::uint8_t first = holds ? 0 : CheckFailedStatus;
    // A test block whose check fails gets 0 here, as the first status already tells of the
    // failure.
    std::uint8_t second = holds && IsTestBlock() ? TestBlockStatus : 0;
    const int faulty = FFaults.WrongStatusBlock;
    // A negative number turns the fault off. With 2 the third block is hit, and with
    // WrongStatusAlways each one after it too.
    if (faulty >= 0 && (number == faulty || (FFaults.WrongStatusAlways && number > faulty))) {
        const auto value = static_cast<std::uint8_t>(FFaults.WrongStatusValue);
        (FFaults.WrongSecondStatus ? second : first) = value;
    }
    // Blocks with a failed check are recorded as well.
    FBlocks.push_back(FBlock);
    // Two status frames follow each block, even if the first reports a failure.
    replies.push_back({Reply(StatusCommand, {first}), FBlockStatusDelayMs});
    replies.push_back({Reply(StatusCommand, {second}), FBlockStatusDelayMs});
}

// The reply frame, then the bytes asked for and the complement of their CRC-32, least
// significant byte first.
std::vector<std::uint8_t> TSimBootLoader::ReadReply(const std::vector<std::uint8_t>& data)
{
    const std::uint32_t address = (data[0] << 16) | (data[1] << 8) | data[2];
    const std::size_t length = static_cast<std::size_t>((data[3] << 8) | data[4]);
    std::vector<std::uint8_t> bytes = Reply(3, {});
    std::vector<std::uint8_t> memory(length);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        // Memory outside the information block reads as zero, and a read may run across its edges.
        if (at >= InfoBlockAddress && at < InfoBlockAddress + InfoBlockSize)
            memory[i] = FInfoBlock[at - InfoBlockAddress];
    }
    std::uint32_t check = SimCrc32Register(memory.data(), memory.size());
    // Flips one bit of the check and leaves the data as it is.
    if (FFaults.BadReadCheck)
        check ^= 0x00010000u;
    bytes.insert(bytes.end(), memory.begin(), memory.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(check >> (8 * i)));
    return bytes;
}

// Builds header, count, data and a check byte that brings the sum to zero: command 2 with one data
// byte 0 gives A2 01 00 5D.
std::vector<std::uint8_t> TSimBootLoader::Reply(int command, const std::vector<std::uint8_t>& data, int lengthHighBits)
{
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(FrameBase + command));
    bytes.push_back(static_cast<std::uint8_t>(lengthHighBits | data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint8_t sum = static_cast<std::uint8_t>(bytes[0] + data.size());
    for (std::uint8_t b : data)
        sum = static_cast<std::uint8_t>(sum + b);
    bytes.push_back(static_cast<std::uint8_t>(-sum));

    // A negative ReplyFaultCommand stands for every command. A fault meant to strike once is spent
    // by the first reply it damages.
    const bool damaged = FFaults.ReplyFault != TSimBootReplyFault::None
        && (FFaults.ReplyFaultCommand < 0 || FFaults.ReplyFaultCommand == command)
        && !(FFaults.ReplyFaultOnce && FReplyFaultUsed);
    // The damage comes after the check byte was computed, so a changed header breaks the sum too.
    if (damaged) {
        FReplyFaultUsed = true;
        if (FFaults.ReplyFault == TSimBootReplyFault::WrongHeader)
            bytes[0] = static_cast<std::uint8_t>(bytes[0] ^ 0x01);
        else
            bytes.back() = static_cast<std::uint8_t>(bytes.back() + 1);
    }
    return bytes;
}

void TSimBootLoader::SetYmodemPeerFactory(TYmodemPeerFactory factory)
{
    std::lock_guard lock(FMutex);
    FPeerFactory = std::move(factory);
}

void TSimBootLoader::SetIgnoresPreamble(bool ignores)
{
    std::lock_guard lock(FMutex);
    FIgnoresPreamble = ignores;
}

std::vector<TSimYmodemFile> TSimBootLoader::ReceivedFiles() const
{
    std::lock_guard lock(FMutex);
    return FFiles;
}

bool TSimBootLoader::WaitForFiles(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FFiles.size() >= count; });
}

// The preamble is no valid frame (its last byte is the sum, not the complement); a YMODEM
// boot loader that takes it listens at 115200 from now on.
bool TSimBootLoader::TakePreamble()
{
    // The four bytes arrive as one frame because 01 announces a single data byte: 03 is that byte,
    // and AF stands in the place of the check.
    const bool preamble = std::equal(FFrame.begin(), FFrame.end(), std::begin(YmodemPreamble), std::end(YmodemPreamble));
    if (!IsYmodemLoader() || !preamble)
        return false;
    const bool follows = FFrameAtListenRate && !FFaults.Silent && !FIgnoresPreamble;
    FFrames.push_back({FFrame, FFrameBaud, !follows});
    if (follows)
        FListenBaud = YmodemPreambleBaud;
    // Also true when the preamble is not followed, or EndFrame would record the same frame twice.
    return true;
}

void TSimBootLoader::StartRelay()
{
    try {
        // No boot frame answers the command; what the host hears next comes from the receiver. If
        // none could be started, FPeer stays empty and later bytes are read as boot frames.
        FPeer = FPeerFactory ? FPeerFactory() : std::make_unique<TSimRbRelay>();
    } catch (const std::exception&) {
        FPeer.reset();  // no receiver: the sender hears nothing
    }
}

// Bytes at another rate arrive garbled: they are lost to the receiver.
void TSimBootLoader::Relay(const TSimRawBytes& bytes, std::size_t from, std::vector<TSimReply>& replies)
{
    if (bytes.Baud != FListenBaud)
        return;
    std::vector<std::uint8_t> answer = FPeer->Take(bytes.Data + from, bytes.Size - from);
    if (!answer.empty())
        replies.push_back({std::move(answer), 0});
    EndBatchIfOver();
}

// Gives the running receiver's descriptor, else that of the oldest one still finishing, else -1.
// Pump does the work for either.
int TSimBootLoader::PollFd() const
{
    std::lock_guard lock(FMutex);
    if (FPeer)
        return FPeer->Fd();
    return FFinishing.empty() ? -1 : FFinishing.front()->Fd();
}

// Fetches what the receiver says by itself, without new bytes from the host, and gathers the files
// of receivers that have ended.
void TSimBootLoader::Pump(std::vector<TSimReply>& replies)
{
    {
        std::lock_guard lock(FMutex);
        if (FPeer) {
            std::vector<std::uint8_t> said = FPeer->Pump();
            if (!said.empty())
                replies.push_back({std::move(said), 0});
            EndBatchIfOver();
        }
        // Needed here for the time after a batch, when no receiver is active but one may still be
        // finishing.
        CollectFinished();
    }
    FChanged.notify_all();
}

void TSimBootLoader::EndBatchIfOver()
{
    // Moving the receiver out empties FPeer, so the next bytes are read as boot frames again while
    // the old receiver finishes in the list.
    if (FPeer && FPeer->BatchEnded())
        FFinishing.push_back(std::move(FPeer));
    CollectFinished();
}

void TSimBootLoader::CollectFinished()
{
    // Each receiver is pumped until it has finished, and what it still says is dropped, as its
    // batch is over. Its files appear in FFiles after that, which is what WaitForFiles waits for.
    for (auto it = FFinishing.begin(); it != FFinishing.end();) {
        (*it)->Pump();
        if (!(*it)->Finished()) {
            ++it;
            continue;
        }
        for (auto& file : (*it)->Files())
            FFiles.push_back(std::move(file));
        // erase returns the next element, so the iterator is not advanced here.
        it = FFinishing.erase(it);
    }
}

bool TSimBootLoader::SendsEraseStatus() const
{
    return FKind == 2 || FKind == 3 || FKind == 5;
}

} // namespace vxsim
