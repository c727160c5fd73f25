// Whole loader runs through the YMODEM path of the newer boot loaders: the simulated boot
// loader takes the preamble and the pings and relays both files to rb, or to a receiver the
// test scripts.
#include "LoadRunFixture.h"

#include "update/BootEntry.h"

#include "ScriptedYmodemPeer.h"
#include "SimRbProcess.h"
#include "WaitUntil.h"
#include "update/YmodemSender.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vxtest;

// ExpectFiles and the hand-built header in the first test spell this number out in dul85.bin, so a
// new code here means changing those texts as well.
constexpr int DeviceCode = 85;
constexpr std::int64_t StartDelayUs = 1000000;
// In this and the following frames the second byte counts the payload bytes, and the last one
// brings the sum of all bytes to 0 modulo 256: 0xA0 + 0x00 + 0x60 = 0x100.
const TBytes PingFrame = {0xA0, 0x00, 0x60};
const TBytes FallbackFrame = {0xAB, 0x01, 0x01, 0x53};
const TBytes FirmwareReceiverFrame = {0xA9, 0x00, 0x57};
const TBytes StartFrame = {0xA7, 0x00, 0x59};
// Five payload bytes follow the length 0x05, and 0x4A completes the sum: 0xA1 + 0x05 + 0x10 + 0x4A
// = 0x100. A run of kind 0 is expected to send this frame once, a run of kind 7 not at all.
const TBytes LineTestAnnounce = {0xA1, 0x05, 0x00, 0x00, 0x00, 0x10, 0x00, 0x4A};

// What the receiver must end up with: the data of the records joined in file order, without their
// addresses. One object serves one container, since YmodemContainer appends to both members and
// does not clear them.
struct TImages {
    TBytes Flash;
    TBytes Second;
};

// A header of the kind, flash records (type 2) and second-image records (type 4) of the
// sizes given, each with its own bytes.
TContainerBuilder YmodemContainer(int kind, const std::vector<std::size_t>& flash, const std::vector<std::size_t>& second,
                                  TImages& images)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = kind, .Target = 1, .VersionWord = 0x0300, .Description = "Ymodem firmware"});
    // One counter runs through both loops, so the few records of a container all get different
    // seeds, and a swapped or repeated record shows in the comparison.
    std::uint8_t seed = 1;
    for (std::size_t size : flash) {
        const TBytes data = BlockData(size, seed++);
        // The seed has already moved on here: the first record has data seed 1 and address
        // 0x20000, the second data seed 2 and address 0x30000. The gaps between the addresses are
        // not expected in the received file.
        container.FlashBlock(0x10000 * seed, data);
        images.Flash.insert(images.Flash.end(), data.begin(), data.end());
    }
    for (std::size_t size : second) {
        // After two flash records the seed stands at 3, so the first record here has data seed
        // 0x83 and address 0x400. The added 0x80 keeps these seeds apart from those of the flash
        // records.
        const TBytes data = BlockData(size, static_cast<std::uint8_t>(0x80 + seed++));
        container.EppBlock(0x100 * seed, data);
        images.Second.insert(images.Second.end(), data.begin(), data.end());
    }
    return container;
}

TBytes YmodemConcatenated(const std::vector<vxsim::TSimWireBytes>& wire)
{
    // The wire log comes in chunks, and a block can be spread over several of them, so a search
    // for a whole block has to run on the joined bytes.
    TBytes all;
    for (const auto& chunk : wire)
        all.insert(all.end(), chunk.Bytes.begin(), chunk.Bytes.end());
    return all;
}

bool Contains(const TBytes& haystack, const TBytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

std::size_t YmodemOccurrences(const TBytes& haystack, const TBytes& needle)
{
    std::size_t count = 0;
    // Each search resumes behind the last match, so overlapping matches are not counted twice. The
    // needle must not be empty: the position would then never move on and the loop would not end.
    for (auto at = haystack.begin(); (at = std::search(at, haystack.end(), needle.begin(), needle.end())) != haystack.end();
         at += static_cast<std::ptrdiff_t>(needle.size()))
        ++count;
    return count;
}

std::vector<vxsim::TSimBootFrame> FramesOf(const std::vector<vxsim::TSimBootFrame>& frames, const TBytes& bytes)
{
    std::vector<vxsim::TSimBootFrame> found;
    // The whole frame has to match, not just its start. The hits keep their order and their rate,
    // which the test for kind 7 reads from the result.
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(found), [&](const auto& f) { return f.Bytes == bytes; });
    return found;
}

// The rates at which the bytes after the first receiver command arrived.
std::vector<int> TransferRates(const std::vector<vxsim::TSimWireBytes>& wire)
{
    std::vector<int> rates;
    bool started = false;
    for (const auto& chunk : wire) {
        // The flag is still false for the chunk that holds the receiver command, because it is set
        // after this check, so only later chunks count. A rate is noted once, at its first
        // appearance; a result with a single entry therefore means that the rate did not change up
        // to the end of the log.
        if (started && std::find(rates.begin(), rates.end(), chunk.Baud) == rates.end())
            rates.push_back(chunk.Baud);
        started = started || Contains(chunk.Bytes, FirmwareReceiverFrame);
    }
    return rates;
}

// Adds the YMODEM boot loader and its scripted receivers to the run fixture. A test calls
// SimYmodemLoader first, because ScriptFirstTransfer works on FBoot, and then either Run or the
// pair Begin and Finish. A test with several cases calls NextCase before each of them.
class YmodemRunTest : public LoadRunTest {
protected:
    // A case of a table starts with no loader, a fresh record and an undecided entry.
    void NextCase()
    {
        FLoader.reset();
        FStatuses.clear();
        FVersions.clear();
        // These two variables live outside the fixture, so without the reset a case would begin
        // with the boot entry state that the case before it left behind.
        vx::BootPhase = vx::bpUndecided;
        vx::BootTries = 0;
    }
    void SimYmodemLoader(int kind)
    {
        SimInBoot(kind);
        FBoot->SetIdentity(0x0300, 0, DeviceCode);
    }
    // The first transfer goes to a receiver with this script, the later ones to receivers
    // that acknowledge everything and ask for the next header at once.
    std::shared_ptr<TScriptedYmodemRecord> ScriptFirstTransfer(std::vector<TYmodemReply> script)
    {
        // The test and the peer share this record, so the units and times can still be read when
        // the transfer is over and the peer is gone.
        auto first = std::make_shared<TScriptedYmodemRecord>(std::move(script));
        // The flag lives inside the lambda, which is why the lambda is mutable: the first call
        // hands out the scripted peer, and each later call makes a new one with a record of its
        // own.
        FBoot->SetYmodemPeerFactory([first, used = false]() mutable -> std::unique_ptr<vxsim::TSimYmodemPeer> {
            if (!used) {
                used = true;
                return std::make_unique<TScriptedYmodemPeer>(first);
            }
            using R = TYmodemReply;
            // The four answers fit a second file of less than 1024 bytes: Ack for the header, Ack
            // for its single data block, AckAndAsk for the EOT and Ack for the end of the batch.
            return std::make_unique<TScriptedYmodemPeer>(
                std::make_shared<TScriptedYmodemRecord>(std::vector<R>{R::Ack, R::Ack, R::AckAndAsk, R::Ack}));
        });
        return first;
    }
};

void ExpectFiles(const vxsim::TSimBootLoader& boot, const TImages& images)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks. The
    // receiver gets up to 10 s to complete both files.
    ASSERT_TRUE(boot.WaitForFiles(2, 10000));
    const auto files = boot.ReceivedFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "dul85.bin");
    EXPECT_EQ(files[0].Bytes, images.Flash);
    EXPECT_EQ(files[1].Name, "FPGAimage.bin");
    EXPECT_EQ(files[1].Bytes, images.Second);
}

TEST_F(YmodemRunTest, KindZeroSendsBothImagesToRbAfterTheLineTestAndStartsTheFirmware)
{
    if (!vxsim::TSimRbProcess::Available())
        GTEST_SKIP() << vxsim::TSimRbProcess::Program << " is not installed";
    SimYmodemLoader(0);
    TImages images;
    // The records add up to 2048 and 5000 bytes. The progress values and the header bytes expected
    // below depend on these sums.
    Run(YmodemContainer(0, {1024, 1024}, {4200, 800}, images), 57600);

    EXPECT_EQ(ErrorLog(), std::vector<std::string>{});
    EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{8, 0, FLoader->RunId()}}));
    // Progress steps once per full block: with n full blocks, block k reports 100 * k / n + 1. The
    // 2048 bytes hold two, giving 1 and 51; the 5000 bytes hold four, giving 1, 26, 51 and 76; 100
    // closes both. Code 6 goes with the first file, code 11 with the second.
    EXPECT_EQ(ValuesOf(FStatuses, 6), (std::vector<int>{1, 51, 100}));
    EXPECT_EQ(ValuesOf(FStatuses, 11), (std::vector<int>{1, 26, 51, 76, 100}));
    ExpectFiles(*FBoot, images);
    const auto frames = FBoot->Frames();
    EXPECT_EQ(FramesOf(frames, LineTestAnnounce).size(), 1u);
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const auto& f) { return f.Bytes[0] == 0xA2; }))
        << "nothing erased";

    // The start frame can still be on its way when the thread has ended.
    ASSERT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
    // The log is copied only after the wait for the start; taken earlier, its last chunk could
    // still belong to the transfer.
    const auto wire = FBoot->WireLog();
    ASSERT_GE(wire.size(), 2u);
    EXPECT_EQ(wire.back().Bytes, StartFrame);
    // The gap between the last two chunks must be at least 990000 us, which leaves a tolerance of
    // 10 ms on the delay.
    EXPECT_GE(wire.back().AtUs - wire[wire.size() - 2].AtUs, StartDelayUs - 10000) << "the start waits 1000 ms";

    // The three blocks are spelled out here and not built with the sender's own functions, so a
    // mistake in those functions cannot appear on both sides of the comparison.
    TBytes header = {0x01, 0x00, 0xFF};
    for (char c : std::string("dul85.bin"))
        header.push_back(static_cast<std::uint8_t>(c));
    header.insert(header.end(), {0x00, '2', '0', '4', '8'});
    // Nine bytes of name, one zero, four digits and these 114 zeros make up the 128 bytes of
    // payload; the CRC follows.
    header.insert(header.end(), 114, 0x00);
    header.insert(header.end(), {0xF7, 0xA2});
    // The 2048 bytes fill blocks 1 and 2 exactly, so block 3 carries nothing but the filler 0x1A.
    // Its number is followed by the complement, 0xFF - 0x03 = 0xFC.
    TBytes fillBlock = {0x02, 0x03, 0xFC};
    fillBlock.insert(fillBlock.end(), 1024, 0x1A);
    fillBlock.insert(fillBlock.end(), {0xFC, 0x96});
    TBytes endOfBatch = {0x01, 0x00, 0xFF};
    endOfBatch.insert(endOfBatch.end(), 128, 0x00);
    // The CRC starts from 0, so a payload of 128 zeros leaves it at 0.
    endOfBatch.insert(endOfBatch.end(), {0x00, 0x00});
    const TBytes all = YmodemConcatenated(wire);
    EXPECT_TRUE(Contains(all, header));
    EXPECT_TRUE(Contains(all, fillBlock));
    EXPECT_TRUE(Contains(all, endOfBatch));
}

TEST_F(YmodemRunTest, KindSevenGoesStraightToTheTransferAtTheRateThePreambleLeaves)
{
    if (!vxsim::TSimRbProcess::Available())
        GTEST_SKIP() << vxsim::TSimRbProcess::Program << " is not installed";
    // Pings is the number of pings expected at 115200. If the preamble is followed, the first ping
    // succeeds and the transfer stays at that rate. If it is ignored, five pings fail and the
    // transfer runs at 19200, the rate the run was started with.
    struct TCase {
        const char* Name;
        bool IgnoresPreamble;
        std::size_t Pings;
        int TransferBaud;
    } cases[] = {
        {"a boot loader that follows the preamble", false, 1, 115200},
        {"a boot loader that ignores it", true, 5, 19200},
    };
    for (const TCase& c : cases) {
        NextCase();
        SimYmodemLoader(7);
        FBoot->SetIgnoresPreamble(c.IgnoresPreamble);
        TImages images;
        Run(YmodemContainer(7, {1500}, {300}, images), 19200);

        EXPECT_EQ(FinalStatuses().size(), 1u) << c.Name;
        // at() throws on an empty list, so a run without a final status fails here and does not
        // read past the end.
        EXPECT_EQ(FinalStatuses().at(0).Code, 8) << c.Name;
        ExpectFiles(*FBoot, images);
        EXPECT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000)) << c.Name;
        const auto frames = FBoot->Frames();
        EXPECT_TRUE(FramesOf(frames, LineTestAnnounce).empty()) << c.Name << ": no line test";
        // Each failed ping is followed by the fallback to 19200, both at 115200.
        std::vector<TBytes> tries;
        for (const auto& f : frames)
            if (f.Baud == 115200 && (f.Bytes == PingFrame || f.Bytes == FallbackFrame))
                tries.push_back(f.Bytes);
        // The order is part of the expectation: one ping alone in the first case, ten frames
        // alternating between ping and fallback in the second.
        std::vector<TBytes> expected;
        for (std::size_t i = 0; i < c.Pings; ++i) {
            expected.push_back(PingFrame);
            if (c.IgnoresPreamble)
                expected.push_back(FallbackFrame);
        }
        EXPECT_EQ(tries, expected) << c.Name;
        const auto receiver = FramesOf(frames, FirmwareReceiverFrame);
        ASSERT_EQ(receiver.size(), 1u) << c.Name;
        EXPECT_EQ(receiver[0].Baud, c.TransferBaud) << c.Name;
        EXPECT_EQ(TransferRates(FBoot->WireLog()), std::vector<int>{c.TransferBaud}) << c.Name;
        FLoader.reset();
    }
}

TEST_F(YmodemRunTest, TheReceiversAnswersEndTheTransferOrLetItComplete)
{
    using R = TYmodemReply;
    const std::string failed = "Serial Error: Communication error";
    struct TCase {
        const char* Name;
        // One answer per unit: entry 0 for the header, entries 1 to 3 for the data blocks of the
        // 2048 bytes, entry 4 for the EOT. The successful scripts stop there, and the end of the
        // batch is answered without an entry.
        std::vector<TYmodemReply> Script;
        bool Succeeds;
        // The answer after which nothing more may come (failures).
        std::size_t LastAnswer;
    } cases[] = {
        {"a NAK after a data block", {R::Ack, R::Nak}, false, 1},
        {"silence after the header", {R::Silence}, false, 0},
        {"a stray byte after the header", {R::Stray}, false, 0},
        {"ACK and 'C' together after the EOT", {R::Ack, R::Ack, R::Ack, R::Ack, R::AckAndAsk}, true, 0},
        {"ACK alone after the EOT", {R::Ack, R::Ack, R::Ack, R::Ack, R::Ack}, true, 0},
    };
    for (const TCase& c : cases) {
        NextCase();
        SimYmodemLoader(7);
        const auto record = ScriptFirstTransfer(c.Script);
        TImages images;
        Run(YmodemContainer(7, {2048}, {100}, images), 19200);

        // The record covers the first transfer only; the 100 bytes of the second image go to
        // another peer, so they do not add to these units.
        const auto units = record->Units();
        if (!c.Succeeds) {
            EXPECT_EQ(ErrorLog(), std::vector<std::string>{failed}) << c.Name;
            EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{9, 7, FLoader->RunId()}})) << c.Name;
            EXPECT_EQ(record->UnitsAfterAnswer(c.LastAnswer), 0u) << c.Name << ": nothing sent after it";
            EXPECT_FALSE(FBoot->Started()) << c.Name;
            FLoader.reset();
            continue;
        }
        EXPECT_EQ(ErrorLog(), std::vector<std::string>{}) << c.Name;
        EXPECT_EQ(FinalStatuses().size(), 1u) << c.Name;
        EXPECT_EQ(FinalStatuses().at(0).Code, 8) << c.Name;
        // Header, three data blocks, EOT, end of batch.
        ASSERT_EQ(units.size(), 6u) << c.Name;
        EXPECT_EQ(units[5].Bytes, vx::YmodemEndOfBatchBlock()) << c.Name;
        const auto times = record->Times();
        ASSERT_EQ(times.size(), 6u) << c.Name;
        // Entry 4 is the EOT and entry 5 the end-of-batch block, so the gap is the time spent
        // waiting for a 'C'. The upper limit of 4.5 s over 100 polls is 45 ms a poll, far enough
        // from 2.5 s to tell the two cases apart.
        const std::int64_t gapUs = times[5] - times[4];
        const bool asked = c.Script.back() == R::AckAndAsk;
        if (asked)
            EXPECT_LT(gapUs, 2500000) << c.Name << ": the end of the batch follows at once";
        else
            EXPECT_GE(gapUs, 4500000) << c.Name << ": the end of the batch follows the 100 polls";
        FLoader.reset();
    }
}

// The start command that ends a run may reach a busy simulator only after the run's thread has
// ended and the next run has opened the port at its own rate: it still belongs to the boot
// loader it was sent to, and the next boot loader must not take it for its own start.
TEST_F(YmodemRunTest, TheStartCommandOfARunGoesToItsOwnBootLoaderWhenReadLate)
{
    using R = TYmodemReply;
    const std::vector<TYmodemReply> script = {R::Ack, R::Ack, R::Ack, R::Ack, R::AckAndAsk};
    SimYmodemLoader(7);
    ScriptFirstTransfer(script);
    TImages images;
    // Begin returns while the run is still going on, which gives the test the chance to hold the
    // line before it calls Finish.
    Begin(YmodemContainer(7, {2048}, {100}, images), 19200);
    // Both batches are over: the start command follows in 1000 ms, and the simulator reads
    // nothing for a while longer.
    const auto batchesOver = [&] {
        // Each of the two transfers closes with this block, so its second occurrence marks the end
        // of the file traffic.
        return YmodemOccurrences(YmodemConcatenated(FBoot->WireLog()), vx::YmodemEndOfBatchBlock()) >= 2;
    };
    ASSERT_TRUE(WaitUntil(batchesOver, 30000));
    // The hold of 2500 ms outlasts the 1000 ms before the start command, so the command is written
    // while the simulator is not reading.
    FLine->HoldReading(2500);
    Finish();
    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses().at(0).Code, 8);
    // FBoot refers to the next boot loader after SimYmodemLoader; this copy keeps the first one
    // within reach for the check below.
    const auto first = FBoot;

    NextCase();
    SimYmodemLoader(7);
    // There is no wait here: the command must have been delivered by the time the second boot
    // loader is in place.
    EXPECT_TRUE(first->Started()) << "the start command reached the boot loader it was sent to";
    ScriptFirstTransfer(script);
    TImages again;
    Run(YmodemContainer(7, {2048}, {100}, again), 19200, 0, 30000);
    EXPECT_EQ(ErrorLog(), std::vector<std::string>{});
    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses().at(0).Code, 8);
    EXPECT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
}

} // namespace
