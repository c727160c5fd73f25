// Loader kind 8: a module reached through the motor's own register protocol. The loader finds
// the motor's rate, reads its register 1 and sends the container's header and module records
// as 128-byte block frames to every motor (address 255).
#include "update/VoxLoad.h"

#include "link/MotorFraming.h"
#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vx {

namespace {

constexpr int BroadcastAddress = 255;
constexpr int IdentityRegister = 1;
constexpr int FirstRateIndex = 2;
constexpr int BlockData = 128;
// Counts what follows the length value in the frame: the block number, 128 data bytes and two
// closing zeros, 131 in all.
constexpr std::uint8_t BlockLength = BlockData + 3;
constexpr std::uint8_t BlockFill = 0xFF;
constexpr std::uint8_t HeaderBlockCommand = 0x5A;
constexpr std::uint8_t ModuleBlockCommand = 0x5B;
constexpr int HeaderBlockLength = 16;
constexpr std::size_t HeaderWordOffset = 108;
constexpr int DownloadProgress = 6;
constexpr int AckTimeoutFactor = 40;
constexpr int AckBytes = 3;
// A port that does not open fails at once; the search then waits as long as a silent rate.
constexpr int OpenRetryMs = 200;

// The long time-out of a block's acknowledgement, and the normal one after it, also when the
// wait fails.
class TAckTimeout {
public:
    explicit TAckTimeout(TSerCom& port) : FPort(port)
    {
        FPort.FTimeoutFactor = AckTimeoutFactor;
        FPort.SetTimeouts(true);
    }
    ~TAckTimeout()
    {
        FPort.FTimeoutFactor = 1;
        // A destructor that lets an exception out ends the program, and this one also runs while a
        // failed wait is being unwound.
        try {
            FPort.SetTimeouts(false);
        } catch (const TSerErr&) {
            // The next use of the port reports it.
        }
    }
    TAckTimeout(const TAckTimeout&) = delete;
    TAckTimeout& operator=(const TAckTimeout&) = delete;

private:
    TSerCom& FPort;
};

// The header's 16 bytes: the records left after it minus 1, the header payload's word at
// offset 108, 12 zero bytes.
std::array<std::uint8_t, HeaderBlockLength> HeaderBlock(const SFirmwareRecord& header, std::size_t recordsLeft)
{
    // Zero-initialised, which supplies the 12 trailing zeros. The caller must have checked that
    // the payload reaches offset 109.
    std::array<std::uint8_t, HeaderBlockLength> block{};
    // Sent low byte first: with 300 records left the count is 299, hex 012B, and the bytes are 2B
    // 01.
    const auto count = static_cast<std::uint16_t>(recordsLeft - 1);
    block[0] = static_cast<std::uint8_t>(count);
    block[1] = static_cast<std::uint8_t>(count >> 8);
    block[2] = header.Payload()[HeaderWordOffset];
    block[3] = header.Payload()[HeaderWordOffset + 1];
    return block;
}

} // namespace

// Tries the rates in a ring from FirstRateIndex until one is acknowledged, and looks for a stop
// after each failed try. The register is then read at the rate found. A result of 0 stands for a
// stop, a failed read or a register that holds 0.
int TVoxLoad::MotorConnect()
{
    const int rates = static_cast<int>(std::size(TVoxLoadProtocol::BaudTable));
    for (int i = FirstRateIndex; !TryMotorConnect(TVoxLoadProtocol::BaudTable[i]); i = (i + 1) % rates)
        if (Terminated())
            return 0;
    try {
        return MotorReadRegister(FProtocol.Port(), BroadcastAddress, IdentityRegister, true);
    } catch (const Exception&) {
    } catch (const TSerErr&) {
    } catch (int) {
    }
    return 0;
}

bool TVoxLoad::TryMotorConnect(int baud)
{
    TSerCom* port = nullptr;
    try {
        port = &FProtocol.Port();
        if (!port->IsOpen())
            port->Open();
    } catch (const TSerErr&) {
        // Without this wait the search would spin on a port that cannot be opened. Pause returns
        // early on a stop without throwing, and MotorConnect then sees the stop itself.
        Pause(OpenRetryMs);
        return false;
    }
    try {
        port->SetBaudRate(baud);
        // Drops bytes received at the previous rate, which could otherwise be taken for this try's
        // answer.
        port->ClearInput();
        TMotorFraming(*port).SendCommand(BroadcastAddress, mcSync, true);
        return true;
    } catch (const Exception&) {
    } catch (const TSerErr&) {
    } catch (int) {
    }
    return false;
}

int TVoxLoad::MotorReadRegister(TSerCom& port, int address, int reg, bool width32)
{
    // Starts at -1 so that an echo never filled in cannot match a register number.
    int echo = -1;
    const int value = TMotorFraming(port).ReadRegister(address, reg, width32 ? 4 : 2, &echo);
    if (echo != reg)
        throw ReplyFailure;
    return value;
}

bool TVoxLoad::MotorDownload()
{
    auto& records = FContainer.FRecords;
    // Taken before any record is removed, so the percentage has a fixed base. It counts the header
    // and skipped types too: in a fresh run, one header and four module blocks give 20, 40, 60 and
    // 80, and the final 100 is posted after the loop.
    const int total = static_cast<int>(records.size());
    FProtocol.PostStatus(DownloadProgress, 0);
    try {
        for (auto it = records.begin(); it != records.end();) {
            if (Terminated())
                return false;
            // Copied out because the record is moved from and erased before the type is used
            // again.
            const auto type = it->Type();
            if (type != rtModuleBlock && type != rtHeader) {
                ++it;
                continue;
            }
            const SFirmwareRecord record = std::move(*it);
            // Erasing from a deque can invalidate its iterators, so the loop goes on with the one
            // returned. The header is gone from the list before HeaderBlock gets the size, so it
            // is not counted there.
            it = records.erase(it);
            if (type == rtHeader) {
                // CheckLoaderLengths tests only the last header of the file; here each header is
                // tested before its word is read.
                if (record.Length() < HeaderWordOffset + 2)
                    return false;
                const auto block = HeaderBlock(record, records.size());
                MotorWriteBlocks(block.data(), HeaderBlockLength, rtHeader);
                continue;
            }
            ++FContainer.FBlocksDone;
            MotorWriteBlocks(record.Payload(), static_cast<int>(record.Length()), rtModuleBlock);
            FProtocol.PostStatus(DownloadProgress, FContainer.FBlocksDone * 100 / total);
        }
    } catch (const Exception&) {
        return false;
    } catch (const TSerErr&) {
        return false;
    } catch (int) {
        return false;
    }
    FProtocol.PostStatus(DownloadProgress, 100);
    return true;
}

// Splits a payload into blocks numbered from 0: 300 bytes go out as 128, 128 and 44, the last
// filled up with 84 bytes of FF. An empty payload sends nothing.
void TVoxLoad::MotorWriteBlocks(const std::uint8_t* data, int length, int blockType)
{
    const std::uint8_t command = blockType == rtHeader ? HeaderBlockCommand : ModuleBlockCommand;
    int number = 0;
    for (int offset = 0; offset < length; offset += BlockData, ++number)
        MotorWriteBlock(command, number, data + offset, std::min(BlockData, length - offset));
}

void TVoxLoad::MotorWriteBlock(int command, int number, const std::uint8_t* data, int length)
{
    // Frames have a fixed size, so length may be at most 128; the 16-byte header block carries 112
    // fill bytes.
    std::array<std::uint8_t, BlockData> block;
    block.fill(BlockFill);
    std::copy(data, data + length, block.begin());
    TSerCom& port = FProtocol.Port();
    TMotorFraming framing(port);
    framing.SendCommandByte(command);
    framing.PutValue(BroadcastAddress);
    framing.PutValue(BlockLength);
    // One byte on the line, so the number starts again at 0 after block 255.
    framing.PutValue(static_cast<std::uint8_t>(number));
    for (std::uint8_t b : block)
        framing.PutValue(b);
    framing.PutValue(0);
    framing.PutValue(0);
    framing.SendEndSync();

    // Created only after the frame is sent, so just the wait runs under the long time-out; leaving
    // the method, by return or exception, restores the normal one.
    TAckTimeout timeout(port);
    port.Receive(AckBytes);
    port.ReadPending();
    framing.GetAck();
}

} // namespace vx
