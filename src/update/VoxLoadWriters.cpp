// Erase and the block writers of the boot protocol, over the container's records. Every record
// handled leaves the list at once, so a later attempt handles only the rest.
#include "update/VoxLoadProtocol.h"

#include "link/Crc.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Worker.h"
#include "update/BootBlocks.h"
#include "update/BootCommands.h"

#include <algorithm>
#include <string>

namespace vx {

namespace {

using boot::AnnounceCommand;
constexpr int EraseCommand = 2;
using boot::StatusCommand;
constexpr int EppAnnounceCommand = 10;

// These are codes for PostStatus and go to the dialog, not to the device; they share a number
// range with the boot commands but have nothing to do with them.
constexpr int StatusErase = 5;
constexpr int StatusFlashBlock = 6;
constexpr int StatusBlockDone = 7;
constexpr int StatusEppBlock = 11;
constexpr int StatusEraseProgress = 12;

// Offsets of the first-block fix: a big-endian word that grows by 2.
constexpr int FixWordOffset = 130;

} // namespace

// The index moves on only past records of other types, since removing a record brings the next one
// to the same index. If a step throws, the current record is still in the list and is the first
// one erased on the next attempt.
void TVoxLoadProtocol::EraseBlocks()
{
    const std::uint64_t stepStart = GetTickCount64();
    const int kind = FContainer.FLoaderKind;
    auto& records = FContainer.FRecords;
    for (std::size_t i = 0; i < records.size();) {
        if (records[i].Type() != rtErase) {
            ++i;
            continue;
        }
        // Kind 2 reports percentages from WaitEraseStatus instead.
        if (kind != 2)
            PostStatus(StatusErase);
        // The first payload byte is the block to erase, so an erase record must have at least one.
        const std::uint8_t block = records[i].Payload()[0];
        SendCommand(EraseCommand, &block, 1);
        if (GetReply(EraseCommand) != 0)
            throw TErr(0, BootText::EraseCommandError);
        // Kind 2 may outlast many read time-outs, while kinds 3 and 5 must send their status
        // within the port's ordinary one. For the remaining kinds the reply to the command already
        // completes the erase.
        if (kind == 2) {
            WaitEraseStatus(stepStart);
        } else if (kind == 3 || kind == 5) {
            if (GetReply(StatusCommand) != 0)
                throw TErr(0, BootText::EraseTimeout);
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Kind 2 erases slowly: every read time-out reports progress and keeps the line awake with a
// zero byte, until the status comes or the bound runs out.
void TVoxLoadProtocol::WaitEraseStatus(std::uint64_t stepStart)
{
    // The time limit counts from here for each block, while stepStart is shared by the whole erase
    // step so that the percentage does not fall back between blocks.
    const std::uint64_t sent = GetTickCount64();
    for (;;) {
        try {
            // A non-zero status is a final answer and ends the wait with TErr; only a TSerErr
            // leads to another round.
            if (GetReply(StatusCommand) != 0)
                throw TErr(0, BootText::EraseTimeout);
            return;
        } catch (const TSerErr&) {
            // Termination also arrives as a TSerErr and would otherwise be taken for a time-out
            // and waited through.
            if (CurrentWorkerTerminated())
                throw;
        }
        const std::uint64_t now = GetTickCount64();
        // 9500 ms after the start of the step gives 50 percent; from 19000 ms on the value stays
        // at 100.
        const auto percent = static_cast<int>(std::min<std::uint64_t>(100, (now - stepStart) * 100 / EraseProgressBaseMs));
        PostStatus(StatusEraseProgress, percent);
        Port().PutByte(0);
        Port().Send();
        // Tested only after a read has failed, so the device gets at least one full read, and the
        // wait can exceed the limit by about one read time-out.
        if (now - sent > static_cast<std::uint64_t>(EraseTimeoutMs))
            throw TErr(0, BootText::EraseTimeout);
    }
}

// Termination between blocks returns without an exception and leaves the unsent records in the
// list, so a normal return alone does not mean that everything was written.
void TVoxLoadProtocol::WriteFlashBlocks()
{
    auto& records = FContainer.FRecords;
    const int kind = FContainer.FLoaderKind;
    for (std::size_t i = 0; i < records.size();) {
        if (CurrentWorkerTerminated())
            return;
        if (records[i].Type() != rtFlashBlock) {
            ++i;
            continue;
        }
        // Computed before the block is sent: with 40 blocks the first posts 0 and the last 39 *
        // 100 / 40 = 97. A count of zero gives 0 instead of a division by zero.
        const int percent = FContainer.FFlashCount > 0 ? FContainer.FBlocksDone * 100 / FContainer.FFlashCount : 0;
        PostStatus(StatusFlashBlock, percent);
        // Not const, because WriteModuleBlock may change the payload in place. The reference and
        // the payload pointer hold only until the record is removed below.
        SFirmwareRecord& record = records[i];
        std::uint8_t* payload = record.Bytes.data() + SFirmwareRecord::HeadSize;
        const auto length = static_cast<int>(record.Length());
        // The kinds differ in address width and block check: kind 1 sends two address bytes, the
        // others three, and kind 2 has its check computed here while the rest carry it in the
        // payload.
        switch (kind) {
        case 0:
        case 3:
        case 4:
        case 5: WriteBlock(record.Parameter(), payload, length); break;
        case 2: WriteBlockCrc32(record.Parameter(), payload, length); break;
        case 1: WriteModuleBlock(record.Parameter(), payload, length); break;
        default: break;
        }
        PostStatus(StatusBlockDone);
        // Count and removal come after the device's confirmation, so a block that failed is
        // neither counted nor lost and is sent again on the next attempt.
        ++FContainer.FBlocksDone;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Follows the same course as WriteFlashBlocks, with counters of its own, so its percentage starts
// again from 0.
void TVoxLoadProtocol::WriteEppBlocks()
{
    auto& records = FContainer.FRecords;
    for (std::size_t i = 0; i < records.size();) {
        if (CurrentWorkerTerminated())
            return;
        if (records[i].Type() != rtEppBlock) {
            ++i;
            continue;
        }
        const int percent = FContainer.FEppCount > 0 ? FContainer.FEppDone * 100 / FContainer.FEppCount : 0;
        PostStatus(StatusEppBlock, percent);
        const SFirmwareRecord& record = records[i];
        // Only kind 1 has a transfer for these records; for other kinds they are just counted and
        // removed.
        if (FContainer.FLoaderKind == 1)
            WriteEppBlock(record.Parameter(), record.Payload(), static_cast<int>(record.Length()));
        PostStatus(StatusBlockDone);
        ++FContainer.FEppDone;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The announcement: the command, the address's low addressBytes bytes and the length, each
// most significant byte first; its reply's value is not examined.
void TVoxLoadProtocol::Announce(int command, std::uint32_t address, int addressBytes, int length)
{
    // Room for three address bytes and two length bytes, so addressBytes must not exceed 3.
    std::uint8_t data[5];
    int n = 0;
    // Starts at the highest byte wanted: address 0x012345 gives 01 23 45 with three bytes and 23
    // 45 with two.
    for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8)
        data[n++] = static_cast<std::uint8_t>(address >> shift);
    data[n++] = static_cast<std::uint8_t>(length >> 8);
    data[n++] = static_cast<std::uint8_t>(length);
    SendCommand(command, data, n);
    GetReply(command);
}

// The block goes out raw, without header or frame checksum, so it must directly follow its
// announcement. The device answers with two status frames, first for the transfer and then for the
// flash write, and on success both must be read or the second would be taken for the next
// command's reply.
void TVoxLoadProtocol::SendBlockAndCheck(const std::uint8_t* data, int length, const std::uint8_t* tail, int tailLength)
{
    TSerCom& port = Port();
    port.WriteBlock(data, static_cast<unsigned>(length));
    if (tailLength > 0)
        port.WriteBlock(tail, static_cast<unsigned>(tailLength));
    const int transfer = GetReply(StatusCommand);
    if (transfer != 0)
        throw TErr(0, BootText::TransferError + std::to_string(transfer));
    const int flash = GetReply(StatusCommand);
    if (flash != 0)
        throw TErr(0, BootText::FlashWriteError + std::to_string(flash));
}

// The payload ends in the block check the container's producer made; the length announced
// leaves it out.
void TVoxLoadProtocol::WriteBlock(std::uint32_t address, const std::uint8_t* data, int length)
{
    // A payload of 258 bytes is announced as 256, yet all 258 are sent.
    Announce(AnnounceCommand, address, 3, length - 2);
    SendBlockAndCheck(data, length);
}

void TVoxLoadProtocol::WriteBlockCrc32(std::uint32_t address, const std::uint8_t* data, int length)
{
    Announce(AnnounceCommand, address, 3, length);
    // The same complemented CRC-32 that ReadMemory checks, sent lowest byte first: 0x12345678 goes
    // out as 78 56 34 12. These four bytes are not part of the announced length.
    const std::uint32_t check = ~Crc32(data, length);
    const std::uint8_t tail[4] = {static_cast<std::uint8_t>(check), static_cast<std::uint8_t>(check >> 8),
                                  static_cast<std::uint8_t>(check >> 16), static_cast<std::uint8_t>(check >> 24)};
    SendBlockAndCheck(data, length, tail, 4);
}

void TVoxLoadProtocol::WriteModuleBlock(std::uint32_t address, std::uint8_t* data, int length)
{
    // The changed payload stays in the record if sending fails, so the flag keeps a further
    // attempt from adding 2 to the word again.
    if (FContainer.FFixFirstBlock && !FContainer.FFirstBlockFixed && address == 0) {
        // The fix reads and rewrites bytes a shorter block does not have: the file is damaged.
        if (length < FirstBlockFixMinLength) {
            // Marks the attempts as used up, as the line test does, since sending the same short
            // block again could not succeed.
            FAttempts = MaxAttempts;
            throw TErr(0, BootText::FileCrcError);
        }
        FixAtmega162Block(data);
        // Bytes 01 FF become 02 01, the carry reaching the high byte; a carry out of the high byte
        // is dropped by the casts.
        const int word = ((data[FixWordOffset] << 8) | data[FixWordOffset + 1]) + 2;
        data[FixWordOffset] = static_cast<std::uint8_t>(word >> 8);
        data[FixWordOffset + 1] = static_cast<std::uint8_t>(word);
        FContainer.FFirstBlockFixed = true;
        // Must follow both changes, as it covers every byte but the last two, where the result
        // replaces the old check, high byte first.
        const std::uint16_t crc = Crc16Xmodem(data, static_cast<unsigned>(length - 2));
        data[length - 2] = static_cast<std::uint8_t>(crc >> 8);
        data[length - 1] = static_cast<std::uint8_t>(crc);
    }
    // Unlike in WriteBlock, the announced length includes the two check bytes.
    Announce(AnnounceCommand, address, 2, length);
    SendBlockAndCheck(data, length);
}

// Uses an announce command of its own and sends the payload unchanged, with a two-byte address and
// its full length.
void TVoxLoadProtocol::WriteEppBlock(std::uint32_t address, const std::uint8_t* data, int length)
{
    Announce(EppAnnounceCommand, address, 2, length);
    SendBlockAndCheck(data, length);
}

} // namespace vx
