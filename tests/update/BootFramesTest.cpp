// The boot loader's frames and the operations that read it, against the simulated boot loader.
#include "BootFixture.h"

#include "platform/WindowMessages.h"
#include "update/BootBlocks.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;
using vx::TVoxLoadProtocol;

// A block whose last two bytes are the CRC-16/XMODEM of the rest, high byte first.
Bytes CheckedBlock(std::size_t size, std::uint8_t seed)
{
    Bytes block(size);
    // The size must be at least 2, because the check is stored at size - 2 and size - 1. With size
    // 258 and seed 0x11, bytes 0 to 255 run 0x11, 0x18, 0x1F and so on modulo 256, and the check
    // fills bytes 256 and 257.
    for (std::size_t i = 0; i + 2 < size; ++i)
        block[i] = static_cast<std::uint8_t>(seed + i * 7);
    const std::uint16_t crc = KitCrc16Xmodem(block.data(), size - 2);
    block[size - 2] = static_cast<std::uint8_t>(crc >> 8);
    block[size - 1] = static_cast<std::uint8_t>(crc);
    return block;
}

// A frame is 0xA0 plus the command number, the count of data bytes, the data, and a last byte that
// brings the sum of the frame to 0 modulo 256. The ping shows it: 0xA0 + 0x00 + 0x60 = 0x100.
// Frames lists them in the order sent; the value the operation returns is not checked.
struct TFrameCase {
    const char* Name;
    int Kind;
    std::function<int(TVoxLoadProtocol&)> Operation;
    std::vector<Bytes> Frames;
};

TEST_F(BootTest, OperationsSendTheirFrames)
{
    // The motor information frame has five data bytes: the address 0x003000 in three and the
    // length 0x0078, 120 bytes, in two, both high byte first. The boot version takes two
    // exchanges, a ping and then the information command, so its case expects two frames.
    const TFrameCase cases[] = {
        {"ping", 0, [](TVoxLoadProtocol& p) { p.SendCommand(0); return p.GetReply(0); }, {{0xA0, 0x00, 0x60}}},
        {"information", 0, [](TVoxLoadProtocol& p) { return p.GetDeviceCode(); }, {{0xA8, 0x00, 0x58}}},
        {"erase of block 3", 0,
         [](TVoxLoadProtocol& p) {
             const std::uint8_t block = 3;
             p.SendCommand(2, &block, 1);
             return p.GetReply(2);
         },
         {{0xA2, 0x01, 0x03, 0x5A}}},
        {"motor information read", 2, [](TVoxLoadProtocol& p) { return p.ReadMotorModel(); },
         {{0xA3, 0x05, 0x00, 0x30, 0x00, 0x00, 0x78, 0xB0}}},
        {"boot version", 0, [](TVoxLoadProtocol& p) { return p.GetBootVersion(); },
         {{0xA0, 0x00, 0x60}, {0xA8, 0x00, 0x58}}},
    };
    for (const TFrameCase& c : cases) {
        Start(c.Kind, 19200);
        const TBootOutcome outcome = Run(c.Operation);
        EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << c.Name << ": " << Describe(outcome);
        EXPECT_EQ(FrameBytes(), c.Frames) << c.Name;
        FProtocol.reset();
    }
}

TEST_F(BootTest, StartCommandLeavesTheBootLoaderForTheNewFirmware)
{
    Start(0, 57600);
    FBoot->SetFirmwareAfterStart(0x0215);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.SendCommand(7); return 0; });
    ASSERT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    // Command 7 is sent without reading a reply, so the run can end before the boot loader has
    // taken the frame in. The wait has to come before the checks of what the frame did.
    ASSERT_TRUE(FBoot->WaitForFrames(1, 10000));
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA7, 0x00, 0x59}}));
    EXPECT_TRUE(FBoot->Started());
    EXPECT_EQ(FLine->Motor()->Register(1), 0x0215);
}

TEST_F(BootTest, BlocksAreAnnouncedAndSentByTheKindsFormat)
{
    // Of these 258 bytes 256 are data, so the frames below announce 0x0100 without the check and
    // 0x0102 with it, and their last byte goes from 0xF0 to 0xEE to keep the sum at 0.
    const Bytes payload = CheckedBlock(258, 0x11);
    // Kind 0 announces the length without the block check and sends the whole payload.
    Start(0, 57600);
    TBootOutcome outcome = Run([&](TVoxLoadProtocol& p) {
        p.WriteBlock(0x012345, payload.data(), 258);
        return 0;
    });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA1, 0x05, 0x01, 0x23, 0x45, 0x01, 0x00, 0xF0}}));
    ASSERT_EQ(FBoot->Blocks().size(), 1u);
    EXPECT_EQ(FBoot->Blocks()[0].Bytes, payload);

    // Kind 2 announces all 258 bytes and sends the complement of their CRC-32 after them.
    FProtocol.reset();
    Start(2, 19200);
    outcome = Run([&](TVoxLoadProtocol& p) {
        p.WriteBlockCrc32(0x012345, payload.data(), 258);
        return 0;
    });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA1, 0x05, 0x01, 0x23, 0x45, 0x01, 0x02, 0xEE}}));
    // The crc32 of zlib returns an unsigned long, which can be 64 bits wide; the cast before the
    // complement keeps the value to 32 bits. It covers the block's CRC-16 too and goes out low
    // byte first, whereas the CRC-16 is stored high byte first.
    const std::uint32_t check = ~static_cast<std::uint32_t>(crc32(0, payload.data(), 258));
    Bytes expected = payload;
    for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<std::uint8_t>(check >> (8 * i)));
    ASSERT_EQ(FBoot->Blocks().size(), 1u);
    EXPECT_EQ(FBoot->Blocks()[0].Bytes, expected);
}

// An index out of range must leave the line usable, which the ping after it shows. A valid one
// sends command 11 at the old rate, moves the port and then pings at the new rate, an exchange
// that works only if both sides have moved.
TEST_F(BootTest, BaudSwitchMovesBothSidesAndAnIndexAboveEightDoesNothing)
{
    Start(2, 19200);
    TBootOutcome outcome = Run([](TVoxLoadProtocol& p) {
        p.SetBootBaud(9);
        // The only frame the boot loader sees is this ping.
        p.SendCommand(0);
        return p.GetReply(0);
    });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA0, 0x00, 0x60}}));
    EXPECT_EQ(FProtocol->Port().GetBaudRate(), 19200);

    // The first run's ping has to leave the record, or the frame count below would be three.
    FBoot->ClearRecord();
    outcome = Run([](TVoxLoadProtocol& p) { p.SetBootBaud(4); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    const auto frames = FBoot->Frames();
    ASSERT_EQ(frames.size(), 2u);
    // Index 4 gives 57600 baud. The command itself must still travel at 19200, the rate the boot
    // loader listens at until it has read it.
    EXPECT_EQ(frames[0].Bytes, (Bytes{0xAB, 0x01, 0x04, 0x50}));
    EXPECT_EQ(frames[0].Baud, 19200);
    EXPECT_EQ(frames[1].Bytes, (Bytes{0xA0, 0x00, 0x60}));
    EXPECT_EQ(frames[1].Baud, 57600);
    EXPECT_FALSE(frames[1].Ignored);
    EXPECT_EQ(FBoot->ListenBaud(), 57600);
    EXPECT_EQ(FProtocol->Port().GetBaudRate(), 57600);
}

TEST_F(BootTest, FramesAtAnotherRateGetNoAnswer)
{
    Start(2, 19200);
    // This changes the port's side alone; the boot loader goes on listening at 19200. It records
    // the frame with the rate it came at and marks it ignored, so the read of the reply finds
    // nothing and ends in a port error.
    FProtocol->Port().SetBaudRate(38400);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.SendCommand(0); return p.GetReply(0); });
    EXPECT_EQ(outcome.Kind, TBootOutcome::SerErr) << Describe(outcome);
    const auto frames = FBoot->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Baud, 38400);
    EXPECT_TRUE(frames[0].Ignored);
}

// The reply holds the version's high and low byte, the revision and the device code, and a shorter
// reply loses them from the end. One byte therefore gives version 0x0200, and three bytes give a
// revision but device code 0.
struct TInfoCase {
    const char* Name;
    int DataBytes;
    // Bits set above the count in the reply's length byte: 3 data bytes with 0x10 give 0x13. The
    // reader must not take them for part of the count.
    int LengthHighBits;
    int Version;
    // Revision and device code are single bytes read as signed numbers, so 0xFF comes out as -1
    // and 0xFE as -2.
    int Revision;
    int Device;
};

TEST_F(BootTest, InformationReplyIsReadByItsCountWithMissingBytesZero)
{
    // The boot loader is 0x0213, revision 0xFF, device code 0xFE.
    const TInfoCase cases[] = {
        {"all four bytes", 4, 0, 0x0213, -1, -2},
        {"length byte 0x13: three bytes", 3, 0x10, 0x0213, -1, 0},
        {"length byte 0xF2: two bytes", 2, 0xF0, 0x0213, 0, 0},
        {"one byte", 1, 0, 0x0200, 0, 0},
        {"no data", 0, 0, 0, 0, 0},
    };
    Start(0, 57600);
    FBoot->SetIdentity(0x0213, 0xFF, 0xFE);
    for (const TInfoCase& c : cases) {
        FBoot->SetInfoReply(c.DataBytes, c.LengthHighBits);
        int version = 0, revision = 0, device = 0;
        const TBootOutcome outcome = Run([&](TVoxLoadProtocol& p) {
            version = p.GetBootVersion();
            revision = p.GetHardwareRevision();
            device = p.GetDeviceCode();
            return 0;
        });
        ASSERT_EQ(outcome.Kind, TBootOutcome::Returned) << c.Name << ": " << Describe(outcome);
        EXPECT_EQ(version, c.Version) << c.Name;
        EXPECT_EQ(revision, c.Revision) << c.Name;
        EXPECT_EQ(device, c.Device) << c.Name;
    }
}

// The error names the command whose reply was damaged, not the getter that was called.
// GetBootVersion sends a ping first, so a fault on command 0 stops it there and the text ends in
// 0.
TEST_F(BootTest, DamagedRepliesThrowTheCommandNumber)
{
    struct TCase {
        vxsim::TSimBootReplyFault Fault;
        int Command;
        std::function<int(TVoxLoadProtocol&)> Operation;
    } cases[] = {
        {vxsim::TSimBootReplyFault::WrongHeader, 8, [](TVoxLoadProtocol& p) { return p.GetDeviceCode(); }},
        {vxsim::TSimBootReplyFault::WrongChecksum, 8, [](TVoxLoadProtocol& p) { return p.GetHardwareRevision(); }},
        {vxsim::TSimBootReplyFault::WrongChecksum, 0, [](TVoxLoadProtocol& p) { return p.GetBootVersion(); }},
        {vxsim::TSimBootReplyFault::WrongHeader, 2,
         [](TVoxLoadProtocol& p) {
             const std::uint8_t block = 1;
             p.SendCommand(2, &block, 1);
             return p.GetReply(2);
         }},
    };
    Start(0, 57600);
    for (const auto& c : cases) {
        vxsim::TSimBootFaults faults;
        faults.ReplyFault = c.Fault;
        faults.ReplyFaultCommand = c.Command;
        // The fault must strike once: the third case damages the reply to command 0, which the
        // ping below uses as well, and a lasting fault would spoil that exchange too.
        faults.ReplyFaultOnce = true;
        FBoot->SetFaults(faults);
        const TBootOutcome outcome = Run(c.Operation);
        EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << c.Command << ": " << Describe(outcome);
        EXPECT_EQ(outcome.Message, "Error sending command: " + std::to_string(c.Command));
        // What is left of the damaged reply goes; the next exchange is sound.
        const TBootOutcome next = Run([](TVoxLoadProtocol& p) {
            p.Port().PurgeInput();
            p.SendCommand(0);
            return p.GetReply(0);
        });
        EXPECT_EQ(next.Kind, TBootOutcome::Returned) << Describe(next);
    }
}

TEST_F(BootTest, SilenceEndsTheReadWithAPortError)
{
    Start(2, 19200);
    vxsim::TSimBootFaults faults;
    // The silent rate is the one the line runs at, so no reply byte comes. That ends in the port's
    // own error with its NoData text, whereas a reply that arrives damaged gives Err.
    faults.SilentAtBaud = 19200;
    FBoot->SetFaults(faults);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { return p.GetDeviceCode(); });
    EXPECT_EQ(outcome.Kind, TBootOutcome::SerErr) << Describe(outcome);
    EXPECT_EQ(outcome.Message, vx::SerComText::NoData);
}

TEST_F(BootTest, MotorModelComesFromTheCheckedInformationBlock)
{
    Start(2, 19200);
    Bytes block(120);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(0x40 + i);
    FBoot->SetInfoBlock(block);
    // The code is laid over bytes 12 to 15 of the block, low byte first, so 14 becomes 14, 0, 0,
    // 0. The expected block gets the same change below, before all 120 bytes are compared.
    FBoot->SetModelCode(14);
    block[12] = 14;
    block[13] = block[14] = block[15] = 0;
    TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { return p.ReadMotorModel(); });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(outcome.Value, 14);
    EXPECT_EQ(Bytes(FProtocol->FMotorInfo.begin(), FProtocol->FMotorInfo.end()), block);

    vxsim::TSimBootFaults faults;
    faults.BadReadCheck = true;
    FBoot->SetFaults(faults);
    Bytes out(120);
    // ReadMemory throws on a wrong check, but ReadMotorModel turns the same failure into a
    // returned 666. A caller of the second sees no exception and has to look at the value.
    outcome = Run([&](TVoxLoadProtocol& p) { p.ReadMemory(0x3000, out.data(), 120); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
    EXPECT_EQ(outcome.Message, "CRC Error in data transfer");
    outcome = Run([](TVoxLoadProtocol& p) { return p.ReadMotorModel(); });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(outcome.Value, 666);

    // A boot loader that does not answer the read at all gives the same.
    faults = {};
    faults.SilentAtBaud = 19200;
    FBoot->SetFaults(faults);
    outcome = Run([](TVoxLoadProtocol& p) { return p.ReadMotorModel(); });
    EXPECT_EQ(outcome.Value, 666);
}

// The block goes to address 0 and is announced as 0x1000 bytes, 4096, without the two check bytes
// that follow them on the wire.
TEST_F(BootTest, CommunicationTestSendsTheTestBlockAndRestoresTheAttempts)
{
    Start(0, 57600);
    // The value differs from the limit of 10, so that the checks can tell restored attempts from
    // attempts left at the limit.
    FProtocol->FAttempts = 3;
    TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.TestCommunication(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA1, 0x05, 0x00, 0x00, 0x00, 0x10, 0x00, 0x4A}}));
    Bytes expected(4096);
    for (int i = 0; i < 4096; ++i)
        expected[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::uint16_t crc = KitCrc16Xmodem(expected.data(), expected.size());
    expected.push_back(static_cast<std::uint8_t>(crc >> 8));
    expected.push_back(static_cast<std::uint8_t>(crc));
    ASSERT_EQ(FBoot->Blocks().size(), 1u);
    EXPECT_EQ(FBoot->Blocks()[0].Bytes, expected);
    EXPECT_EQ(vx::CommunicationTestBlock(), expected);
    EXPECT_EQ(FProtocol->FAttempts, 3);
    EXPECT_EQ(StatusCodes(), std::vector<int>{13});

    // Any status pair but 0 and 2 ends the run: the attempts stay at their limit.
    struct TCase {
        // Second chooses which of the two status bytes is wrong. The good pair is 0 and 2, so
        // {true, 1} makes it 0 and 1, and {false, 4} puts a 4 in the first place.
        bool Second;
        int Value;
    } cases[] = {{true, 0}, {true, 1}, {false, 4}};
    for (const TCase& c : cases) {
        vxsim::TSimBootFaults faults;
        faults.WrongStatusBlock = 0;
        faults.WrongStatusAlways = true;
        faults.WrongSecondStatus = c.Second;
        faults.WrongStatusValue = c.Value;
        FBoot->SetFaults(faults);
        FProtocol->FAttempts = 3;
        outcome = Run([](TVoxLoadProtocol& p) { p.TestCommunication(); return 0; });
        EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
        EXPECT_EQ(outcome.Message, "Error during communcation test");
        EXPECT_EQ(FProtocol->FAttempts, 10);
        // The cases share one port, and a status byte left unread here could be taken for an
        // answer in the next one.
        FProtocol->Port().PurgeInput();
    }
}

// The 4098 bytes take about 711 ms on a 57600-baud wire, far past the 200-ms time-out of the
// status read that follows the write: the time-out counts from when they have left the line.
TEST_F(BootTest, CommunicationTestPassesOnALinePacedAtItsRate)
{
    Start(0, 57600);
    // At ten bits a byte the line carries 5760 bytes a second, and 4098 / 5760 is 0.711 s.
    FLine->SetPacingBaud(57600);
    FProtocol->FAttempts = 3;
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.TestCommunication(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    ASSERT_EQ(FBoot->Blocks().size(), 1u);
    EXPECT_EQ(FBoot->Blocks()[0].Bytes, vx::CommunicationTestBlock());
    EXPECT_EQ(FProtocol->FAttempts, 3);
}

TEST_F(BootTest, EveryMessageCarriesTheIdOfItsLoader)
{
    Start(0, 57600);
    vx::TVoxLoadCore otherContainer;
    // Both loaders post to the same window, and the second has no port, which posting does not
    // need. The run id in the third place of each message is what tells the two apart.
    vx::TVoxLoadProtocol other(otherContainer, FTarget.Id(), nullptr);
    ASSERT_NE(other.RunId(), FProtocol->RunId());
    FProtocol->PostStatus(6, 40);
    FProtocol->PostCurrentVersion(0x0213);
    other.PostStatus(9, 2);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol&) { return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned);
    EXPECT_EQ(Statuses(), (std::vector<TStatus>{{6, 40, FProtocol->RunId()}, {9, 2, other.RunId()}}));
    EXPECT_EQ(FVersions, (std::vector<TStatus>{{0x0213, 0, FProtocol->RunId()}}));
}

} // namespace
