// Erase and block writes over a container's records, against the simulated boot loader.
#include "BootFixture.h"

#include "WaitUntil.h"
#include "platform/Worker.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;
using vx::TVoxLoadProtocol;

Bytes Data(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    // The i >> 8 term keeps a block longer than 256 bytes from repeating itself: 256 * 13 is 0
    // modulo 256, so without it byte 256 would equal byte 0.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 8));
    return data;
}

Bytes WithCheck(Bytes data)
{
    const std::uint16_t crc = KitCrc16Xmodem(data.data(), data.size());
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    data.push_back(static_cast<std::uint8_t>(crc));
    return data;
}

// All three lie above 0xFFFF, so a writer that sends just the low 16 bits is told apart from one
// that sends the whole address: for kind 1, 0x010100 arrives as 0x0100.
constexpr std::uint32_t BlockAddresses[] = {0x010000, 0x010100, 0x010200};

// A header of the kind, the erases of blocks 3 and 4 and three flash blocks of 258 bytes.
TContainerBuilder Container(int kind)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = kind, .Target = 1, .VersionWord = 0x0210, .Description = "Test firmware"});
    container.Erase(3).Erase(4);
    // The seeds 0x00, 0x20 and 0x40 make the three blocks differ, so a block sent twice or out of
    // order shows in the comparison.
    for (int i = 0; i < 3; ++i)
        container.CheckedFlashBlock(BlockAddresses[i], Data(256, static_cast<std::uint8_t>(0x20 * i)));
    return container;
}

// The loader removes a record once its block is done, so the count of records left tells what an
// operation has finished and what it has kept.
int CountOfType(const vx::TVoxLoadCore& core, std::uint16_t type)
{
    return static_cast<int>(std::count_if(core.FRecords.begin(), core.FRecords.end(),
                                          [&](const vx::SFirmwareRecord& r) { return r.Type() == type; }));
}

// The payloads are copied out because a finished block's record is gone afterwards; a test that
// compares them with what was sent has to call this before the write.
std::vector<Bytes> Payloads(const vx::TVoxLoadCore& core, std::uint16_t type)
{
    std::vector<Bytes> payloads;
    for (const auto& record : core.FRecords)
        if (record.Type() == type)
            payloads.emplace_back(record.Payload(), record.Payload() + record.Length());
    return payloads;
}

// A full exchange after an operation shows whether the two sides are still in step: a leftover
// byte would be read in place of this reply.
int Ping(TVoxLoadProtocol& p)
{
    p.SendCommand(0);
    return p.GetReply(0);
}

int BaudOf(int kind)
{
    return kind == 0 ? 57600 : kind == 1 ? 38400 : 19200;
}

// Kind 2 is absent from the list because its erase reports progress by status 12 and has tests of
// its own.
TEST_F(BootTest, EraseSendsEachBlockAndReadsAStatusOnlyWhereTheKindSendsOne)
{
    for (int kind : {0, 1, 3, 4, 5}) {
        FContainer = {};
        Load(Container(kind));
        Start(kind, BaudOf(kind));
        // Statuses gather across runs, so those of the kind before have to go, or the codes
        // compared below would include them.
        FStatuses.clear();
        // The ping after the erase fails when a status was left unread or one was awaited in vain.
        const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) {
            p.EraseBlocks();
            return Ping(p);
        });
        EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << "kind " << kind << ": " << Describe(outcome);
        EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA2, 0x01, 0x03, 0x5A}, {0xA2, 0x01, 0x04, 0x59}, {0xA0, 0x00, 0x60}}))
            << "kind " << kind;
        EXPECT_EQ(StatusCodes(), (std::vector<int>{5, 5})) << "kind " << kind;
        EXPECT_EQ(CountOfType(FContainer, vx::rtErase), 0) << "kind " << kind;
        EXPECT_EQ(CountOfType(FContainer, vx::rtFlashBlock), 3) << "kind " << kind;
        FProtocol.reset();
    }
}

// Kind 3 waits for a status after an erase. The failure comes at the first of the two erases and
// leaves both records, so neither block counts as erased.
TEST_F(BootTest, EraseWhoseStatusNeverComesFailsAndKeepsTheRecord)
{
    Load(Container(3));
    Start(3, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoEraseStatus = true;
    FBoot->SetFaults(faults);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.EraseBlocks(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::SerErr) << Describe(outcome);
    EXPECT_EQ(CountOfType(FContainer, vx::rtErase), 2);
}

// While kind 2 waits, each read that runs out posts status 12 with a percentage and sends one zero
// byte. The delay of 4000 ms has to outlast at least two such reads for the rise to be checked;
// the percentage may neither fall nor pass 100.
TEST_F(BootTest, SlowEraseOfKindTwoReportsProgressAndKeepsTheLineAwake)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 2, .Target = 0, .VersionWord = 0x0210, .Description = "Kind 2"}).Erase(3);
    Load(container);
    Start(2, 19200);
    FBoot->SetEraseDelay(4000);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.EraseBlocks(); return 0; });
    ASSERT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    const auto statuses = Statuses();
    ASSERT_GE(statuses.size(), 2u);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(statuses[i].Code, 12) << i;
        EXPECT_LE(statuses[i].Value, 100) << i;
        if (i > 0) {
            EXPECT_GE(statuses[i].Value, statuses[i - 1].Value) << i;
        }
    }
    EXPECT_LT(statuses.front().Value, statuses.back().Value);
    // One zero byte after each read time-out, behind the erase frame's four bytes.
    ASSERT_TRUE(FLine->WaitForRawBytes(4 + statuses.size(), 10000));
    const Bytes raw = FLine->RawBytes();
    // The erase frame 0xA2, 0x01, 0x03, 0x5A holds no zero, so counting zeros counts exactly the
    // bytes sent to keep the line awake.
    EXPECT_EQ(static_cast<std::size_t>(std::count(raw.begin(), raw.end(), 0)), statuses.size());
    EXPECT_EQ(CountOfType(FContainer, vx::rtErase), 0);
}

// A missing status ends in the erase's own Err text here, where kind 3 gives the port's error: for
// kind 2 a single read that runs out is part of the wait and does not end it.
TEST_F(BootTest, EraseOfKindTwoWithoutStatusTimesOut)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 2, .Target = 0, .VersionWord = 0x0210, .Description = "Kind 2"}).Erase(3);
    Load(container);
    Start(2, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoEraseStatus = true;
    FBoot->SetFaults(faults);
    const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.EraseBlocks(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
    EXPECT_EQ(outcome.Message, "Block erase timeout");
    EXPECT_FALSE(StatusCodes().empty());
    for (int code : StatusCodes())
        EXPECT_EQ(code, 12);
    EXPECT_EQ(CountOfType(FContainer, vx::rtErase), 1);
}

// Status 6 comes before a block with the share already done, rounded down: 0, then 100 / 3 = 33,
// then 200 / 3 = 66. Status 7 follows once the block is written, so no status carries 100.
TEST_F(BootTest, FlashBlocksGoOutWithProgressByTheKindsWriter)
{
    for (int kind : {0, 1, 2, 3, 4, 5}) {
        FContainer = {};
        Load(Container(kind));
        Start(kind, BaudOf(kind));
        FStatuses.clear();
        const std::vector<Bytes> payloads = Payloads(FContainer, vx::rtFlashBlock);
        const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
        ASSERT_EQ(outcome.Kind, TBootOutcome::Returned) << "kind " << kind << ": " << Describe(outcome);
        const std::uint64_t run = FProtocol->RunId();
        EXPECT_EQ(Statuses(), (std::vector<TStatus>{{6, 0, run}, {7, 0, run}, {6, 33, run}, {7, 0, run}, {6, 66, run},
                                                    {7, 0, run}}))
            << "kind " << kind;
        const auto blocks = FBoot->Blocks();
        ASSERT_EQ(blocks.size(), 3u) << "kind " << kind;
        for (std::size_t i = 0; i < 3; ++i) {
            Bytes expected = payloads[i];
            if (kind == 2) {
                // The check covers the payload together with its CRC-16. Its four bytes follow the
                // 258 of the payload, so a block of kind 2 arrives 262 bytes long.
                const std::uint32_t check = ~static_cast<std::uint32_t>(crc32(0, expected.data(), 258));
                for (int b = 0; b < 4; ++b)
                    expected.push_back(static_cast<std::uint8_t>(check >> (8 * b)));
            }
            EXPECT_EQ(blocks[i].Bytes, expected) << "kind " << kind << " block " << i;
            EXPECT_EQ(blocks[i].Address, kind == 1 ? (BlockAddresses[i] & 0xFFFF) : BlockAddresses[i]) << kind;
            // Kinds 0, 3, 4 and 5 leave the two check bytes out of the announced length though
            // they send them; kinds 1 and 2 announce all 258.
            EXPECT_EQ(blocks[i].AnnouncedLength, kind == 0 || kind >= 3 ? 256 : 258) << "kind " << kind;
        }
        EXPECT_EQ(FContainer.FBlocksDone, 3);
        EXPECT_EQ(CountOfType(FContainer, vx::rtFlashBlock), 0);
        EXPECT_EQ(CountOfType(FContainer, vx::rtErase), 2) << "the erases are not the writer's";
        FProtocol.reset();
    }
}

TEST_F(BootTest, FailedBlockStaysAndTheNextCallGoesOnFromIt)
{
    struct TCase {
        // Chooses the status byte that is wrong, and with it the error text: the first gives an
        // error in data transfer, the second an error in flash write.
        bool Second;
        const char* Text;
    } cases[] = {{false, "Error in data transfer: 5"}, {true, "Error in flash write: 5"}};
    for (const TCase& c : cases) {
        FContainer = {};
        Load(Container(0));
        Start(0, 57600);
        FStatuses.clear();
        const std::vector<Bytes> payloads = Payloads(FContainer, vx::rtFlashBlock);
        vxsim::TSimBootFaults faults;
        // Blocks count from 0, so the third one fails after two are done. The fault does not
        // strike again when the block is sent a second time.
        faults.WrongStatusBlock = 2;
        faults.WrongSecondStatus = c.Second;
        FBoot->SetFaults(faults);
        TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
        EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
        EXPECT_EQ(outcome.Message, c.Text);
        EXPECT_EQ(Payloads(FContainer, vx::rtFlashBlock), std::vector<Bytes>{payloads[2]});

        FProtocol->Port().PurgeInput();
        outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
        EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
        // The first call ends on a 6 without its 7; the second posts a 6 and a 7 for the block
        // left over. That 6, at index 5, carries 66 because progress counts the two blocks done by
        // the earlier call.
        EXPECT_EQ(StatusCodes(), (std::vector<int>{6, 7, 6, 7, 6, 6, 7})) << c.Text;
        EXPECT_EQ(Statuses()[5].Value, 66);
        const auto blocks = FBoot->Blocks();
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[3].Bytes, payloads[2]);
        EXPECT_EQ(FContainer.FBlocksDone, 3);
        FProtocol.reset();
    }
}

// Kind 0 goes through the records as kind 1 does, with the same statuses, the same count done and
// the records removed, but sends none of the blocks.
TEST_F(BootTest, SecondMemoryBlocksAreWrittenByKindOneOnly)
{
    for (int kind : {1, 0}) {
        FContainer = {};
        TContainerBuilder container;
        container.Header({.LoaderKind = kind, .Target = 1, .VersionWord = 0x0210, .Description = "EPP"});
        container.EppBlock(0x0040, Data(64, 1)).EppBlock(0x0080, Data(64, 2));
        Load(container);
        Start(kind, BaudOf(kind));
        FStatuses.clear();
        const TBootOutcome outcome = Run([](TVoxLoadProtocol& p) {
            p.WriteEppBlocks();
            return Ping(p);
        });
        ASSERT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
        const std::uint64_t run = FProtocol->RunId();
        EXPECT_EQ(Statuses(), (std::vector<TStatus>{{11, 0, run}, {7, 0, run}, {11, 50, run}, {7, 0, run}}));
        EXPECT_EQ(FContainer.FEppDone, 2);
        EXPECT_EQ(CountOfType(FContainer, vx::rtEppBlock), 0);
        if (kind == 0) {
            EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA0, 0x00, 0x60}})) << "nothing but the ping";
            continue;
        }
        const auto frames = FrameBytes();
        ASSERT_EQ(frames.size(), 3u);
        // Command 10 carries a 16-bit address and a 16-bit length, high byte first. Both are
        // 0x0040 here, the length being 64 bytes, and the frame sums to 0x200.
        EXPECT_EQ(frames[0], (Bytes{0xAA, 0x04, 0x00, 0x40, 0x00, 0x40, 0xD2}));
        const auto blocks = FBoot->Blocks();
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].Command, 10);
        EXPECT_EQ(blocks[0].Bytes, Data(64, 1));
        EXPECT_EQ(blocks[1].Address, 0x0080u);
        EXPECT_EQ(blocks[1].Bytes, Data(64, 2));
        FProtocol.reset();
    }
}

// The first block as the module wants it: bytes 84..107 before 16..83, the word at 130 raised
// by 2 and the block check made again.
Bytes FixedFirstBlock(const Bytes& original)
{
    Bytes fixed = original;
    // Bytes 16 to 39 take the 24 bytes from 84 on, and 40 to 107 take the 68 bytes from 16 on: 39
    // comes from 107, 40 from 16 and 107 from 83. The source must be the untouched original,
    // because bytes written early in the loop are needed again later.
    for (std::size_t i = 16; i < 108; ++i)
        fixed[i] = i < 40 ? original[84 + (i - 16)] : original[16 + (i - 40)];
    // The word is high byte first: 0x12FF + 2 = 0x1301. It lies outside the range moved above, so
    // the move does not disturb it.
    const int word = (fixed[130] << 8 | fixed[131]) + 2;
    fixed[130] = static_cast<std::uint8_t>(word >> 8);
    fixed[131] = static_cast<std::uint8_t>(word);
    // The old check has to go before the new one is made, or it would be counted in and the block
    // would grow by two bytes.
    fixed.erase(fixed.end() - 2, fixed.end());
    return WithCheck(fixed);
}

// A second pass would move the bytes again and raise the word by another 2. The fixed payload kept
// in the record and the FFirstBlockFixed mark have to survive a failed attempt, so that the retry
// sends the same bytes.
TEST_F(BootTest, FirstModuleBlockIsFixedOnceAcrossAttempts)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 1, .Target = 1, .VersionWord = 0x0210, .Description = "Module"});
    Bytes first = Data(198, 5);
    first[130] = 0x12;
    first[131] = 0xFF;  // the raise carries into the high byte
    container.CheckedFlashBlock(0x0000, first).CheckedFlashBlock(0x0100, Data(198, 9));
    Load(container);
    FContainer.FFixFirstBlock = true;
    Start(1, 38400);
    const std::vector<Bytes> payloads = Payloads(FContainer, vx::rtFlashBlock);
    const Bytes expected = FixedFirstBlock(payloads[0]);
    ASSERT_EQ(expected[130], 0x13);
    ASSERT_EQ(expected[131], 0x01);

    vxsim::TSimBootFaults faults;
    faults.WrongStatusBlock = 0;
    // A wrong second status fails the block after it has been sent whole, so the simulator holds
    // the fixed bytes of the first attempt as well.
    faults.WrongSecondStatus = true;
    FBoot->SetFaults(faults);
    TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
    EXPECT_TRUE(FContainer.FFirstBlockFixed);
    EXPECT_EQ(Payloads(FContainer, vx::rtFlashBlock)[0], expected) << "the fixed block stays in its record";

    FProtocol->Port().PurgeInput();
    outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    const auto blocks = FBoot->Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Bytes, expected);
    EXPECT_EQ(blocks[1].Bytes, expected) << "not fixed twice";
    EXPECT_EQ(blocks[2].Bytes, payloads[1]) << "only the block at address 0 is fixed";
}

TEST_F(BootTest, FirstModuleBlockTooShortForTheFixFailsBeforeItIsSent)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 1, .Target = 1, .VersionWord = 0x0210, .Description = "Module"});
    // With its check the payload is 131 bytes, so its last index is 130 and the word at 130 and
    // 131 does not fit.
    container.CheckedFlashBlock(0x0000, Data(129, 5));
    Load(container);
    FContainer.FFixFirstBlock = true;
    Start(1, 38400);
    const std::vector<Bytes> payloads = Payloads(FContainer, vx::rtFlashBlock);
    TBootOutcome outcome = Run([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
    EXPECT_EQ(outcome.Kind, TBootOutcome::Err) << Describe(outcome);
    EXPECT_EQ(outcome.Message, "CRC Error in file");
    // Sending again cannot help a block that is too short, and the attempts are found at their
    // limit.
    EXPECT_EQ(FProtocol->FAttempts, 10);
    EXPECT_FALSE(FContainer.FFirstBlockFixed);
    EXPECT_EQ(Payloads(FContainer, vx::rtFlashBlock), payloads);
    outcome = Run(Ping);
    EXPECT_EQ(outcome.Kind, TBootOutcome::Returned) << Describe(outcome);
    EXPECT_EQ(FrameBytes(), (std::vector<Bytes>{{0xA0, 0x00, 0x60}})) << "the block was never announced";
}

TEST_F(BootTest, TerminateEndsTheEraseWaitAndABlockWriteAtOnce)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 2, .Target = 0, .VersionWord = 0x0210, .Description = "Kind 2"}).Erase(3);
    container.CheckedFlashBlock(0x010000, Data(256, 1)).CheckedFlashBlock(0x010100, Data(256, 2));
    Load(container);
    Start(2, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoEraseStatus = true;
    FBoot->SetFaults(faults);
    Begin([](TVoxLoadProtocol& p) { p.EraseBlocks(); return 0; });
    // The first status shows that the worker is inside the erase wait. Told to stop sooner, it
    // might end before the wait had begun.
    ASSERT_TRUE(WaitUntil([&] { return !FStatuses.empty(); }, 10000));
    FWorker->Terminate();
    TBootOutcome outcome = Finish();
    EXPECT_EQ(outcome.Kind, TBootOutcome::SerErr) << Describe(outcome);
    EXPECT_EQ(outcome.Message, vx::SerComText::Terminated) << "not the erase's own time-out";

    // A slow line keeps the block on its way while the worker is told to stop.
    FLine->SetPacingBaud(1200);
    // Without the clear, the statuses of the erase would satisfy the wait below at once. At 1200
    // baud the 262 bytes of a block take about 2.2 s, so the block is still going out when its
    // status 6 arrives.
    FStatuses.clear();
    Begin([](TVoxLoadProtocol& p) { p.WriteFlashBlocks(); return 0; });
    ASSERT_TRUE(WaitUntil([&] { return !FStatuses.empty(); }, 10000));
    FWorker->Terminate();
    outcome = Finish();
    EXPECT_EQ(outcome.Kind, TBootOutcome::SerErr) << Describe(outcome);
    EXPECT_EQ(outcome.Message, vx::SerComText::Terminated);
    EXPECT_EQ(StatusCodes(), std::vector<int>{6}) << "no block reported done, no further block begun";
    EXPECT_EQ(CountOfType(FContainer, vx::rtFlashBlock), 2);
}

} // namespace
