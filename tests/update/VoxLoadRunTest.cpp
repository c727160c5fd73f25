// Whole runs of the loader thread against the simulated boot loader: the way in from the
// running firmware, the checks before anything is written, retried attempts and the end of
// every run with exactly one of the statuses 8, 9 and 10.
#include "LoadRunFixture.h"

#include "WaitUntil.h"
#include "update/BootEntry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vxtest;

// Container indexes this table, so its count must not exceed 4. The steps of 0x100 match the 256
// data bytes of each block.
constexpr std::uint32_t Addresses[] = {0x010000, 0x010100, 0x010200, 0x010300};

// A header, the erases of blocks 3 and 4 and count flash blocks of 258 bytes.
TContainerBuilder Container(const SHeaderSpec& header, int count = 3)
{
    TContainerBuilder container;
    container.Header(header);
    // Two erase records, which show up as two statuses 5 in a kind 0 run.
    container.Erase(3).Erase(4);
    // The seeds 0x00, 0x20, 0x40 and 0x60 make the blocks differ, so a block sent twice or out of
    // order is noticed. CheckedPayload has to use the same seeds.
    for (int i = 0; i < count; ++i)
        container.CheckedFlashBlock(Addresses[i], BlockData(256, static_cast<std::uint8_t>(0x20 * i)));
    return container;
}

TContainerBuilder KindContainer(int kind, int count = 3)
{
    return Container({.LoaderKind = kind, .Target = 1, .VersionWord = 0x0210, .Description = "Test firmware"}, count);
}

// The payload a checked flash block of BlockData carries.
TBytes CheckedPayload(int i)
{
    // Rebuilds block i from Container's seed and appends the CRC high byte first, which makes 258
    // bytes.
    TBytes data = BlockData(256, static_cast<std::uint8_t>(0x20 * i));
    const std::uint16_t crc = KitCrc16Xmodem(data.data(), data.size());
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    data.push_back(static_cast<std::uint8_t>(crc));
    return data;
}

// The wire log as runs of bytes at one rate, each byte with its arrival time.
struct TRun {
    // A run ends when the rate changes. A later return to the same rate opens a new run.
    int Baud = 0;
    TBytes Bytes;
    // Runs parallel to Bytes: entry n is the arrival time of byte n.
    std::vector<std::int64_t> AtUs;
};

std::vector<TRun> RunsByRate(const std::vector<vxsim::TSimWireBytes>& wire)
{
    std::vector<TRun> runs;
    for (const auto& chunk : wire) {
        // The test for an empty list must come first, since back() needs an element.
        if (runs.empty() || runs.back().Baud != chunk.Baud)
            runs.push_back({chunk.Baud, {}, {}});
        runs.back().Bytes.insert(runs.back().Bytes.end(), chunk.Bytes.begin(), chunk.Bytes.end());
        // All bytes of a chunk get the chunk's one time, so a pause can be seen only between
        // chunks.
        runs.back().AtUs.insert(runs.back().AtUs.end(), chunk.Bytes.size(), chunk.AtUs);
    }
    return runs;
}

TBytes Concatenated(const std::vector<vxsim::TSimWireBytes>& wire)
{
    // A frame may be spread over several chunks, so a search for it needs the bytes joined. The
    // rates are lost here.
    TBytes all;
    for (const auto& chunk : wire)
        all.insert(all.end(), chunk.Bytes.begin(), chunk.Bytes.end());
    return all;
}

// After a hit the search goes on one byte further, not behind the whole needle, so overlapping
// hits count too: AA AA is found twice in AA AA AA. The needle must not be empty.
int CountOf(const TBytes& haystack, const TBytes& needle)
{
    int count = 0;
    for (auto it = haystack.begin(); (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end(); ++it)
        ++count;
    return count;
}

bool HasFrameOf(const std::vector<TBytes>& frames, std::uint8_t header)
{
    // Empty frames are passed over before the first byte is read.
    return std::any_of(frames.begin(), frames.end(), [&](const TBytes& f) { return !f.empty() && f[0] == header; });
}

const TBytes StopFrame = {0x54, 0x54, 0x54, 0xFF, 0x00, 0xAA, 0xAA};

TEST_F(LoadRunTest, KindZeroFromRunningFirmwareEntersTheBootLoaderAndWritesTheContainer)
{
    // The firmware listens at 19200, the rate the run is started with, while the boot loader of
    // kind 0 talks at 57600. That is why the wire log falls into three runs.
    SimInFirmware(0, 19200);
    // The first value comes back as the reported version below. The other two are the hardware
    // revision and the device code that the checks look at.
    FBoot->SetIdentity(0x0123, 0, 5);
    FBoot->SetFirmwareAfterStart(0x00D3);
    Run(KindContainer(0), 19200);
    // The start command is the run's last word and may still be on its way.
    ASSERT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));

    const auto runs = RunsByRate(FBoot->WireLog());
    ASSERT_GE(runs.size(), 3u);
    // The boot loader's ping, which the firmware at 19200 does not take.
    EXPECT_EQ(runs[0].Baud, 57600);
    // Ten zero bytes come before the three bytes of the ping, whose sum is 0x100.
    EXPECT_EQ(runs[0].Bytes, (TBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0x60}));
    // The stop frame and the enter-boot frame with its pause before the last byte.
    EXPECT_EQ(runs[1].Baud, 19200);
    // Two frames of seven bytes each, so index 13 in the check below is the last byte of the
    // enter-boot frame.
    TBytes expected = StopFrame;
    expected.insert(expected.end(), {0x56, 0x56, 0x56, 0xFF, 0x00, 0xAA, 0xAA});
    ASSERT_EQ(runs[1].Bytes, expected);
    // The limit is half of the nominal pause, which leaves room for the timing of the simulated
    // line.
    EXPECT_GE(runs[1].AtUs[13] - runs[1].AtUs[12], 10000) << "the 20-ms pause inside the enter-boot frame";
    // Eight bursts, then the boot protocol.
    EXPECT_EQ(runs[2].Baud, 57600);
    // Eight bursts of 2048 bytes are 16384. There must be more than that, because the byte at
    // index 16384 is read below.
    ASSERT_GT(runs[2].Bytes.size(), 16384u);
    const TBytes burst = vx::SyncBurst(0x4C);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(std::equal(burst.begin(), burst.end(), runs[2].Bytes.begin() + 2048 * i)) << "burst " << i;
    EXPECT_EQ(runs[2].Bytes[16384], 0xA0) << "the ping of the boot version follows the bursts";
    // After the bursts the rate does not change again up to the start command.
    EXPECT_EQ(runs.size(), 3u);
    // All eight bursts are sent, but the boot loader answers once.
    EXPECT_EQ(FBoot->SyncReplies(), 1);

    // The two 5s belong to the two erase records, and each pair of 6 and 7 belongs to one flash
    // block.
    EXPECT_EQ(StatusCodes(), (std::vector<int>{1, 13, 5, 5, 6, 7, 6, 7, 6, 7, 8}));
    ASSERT_EQ(FVersions.size(), 1u);
    EXPECT_EQ(FVersions[0].Code, 0x0123);
    EXPECT_TRUE(FLoader->ErrorLog().empty());

    const auto blocks = FBoot->Blocks();
    ASSERT_EQ(blocks.size(), 4u) << "the line test and three blocks";
    for (int i = 0; i < 3; ++i) {
        // Block 0 is the line test, so flash block i is found at i + 1.
        EXPECT_EQ(blocks[static_cast<std::size_t>(i) + 1].Address, Addresses[i]);
        EXPECT_EQ(blocks[static_cast<std::size_t>(i) + 1].Bytes, CheckedPayload(i));
    }
    const auto frames = FBoot->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().Bytes, (TBytes{0xA7, 0x00, 0x59}));
    // The start command has worked: register 1 of the motor now shows the value set above for the
    // firmware after the start.
    EXPECT_EQ(FLine->Motor()->Register(1), 0x00D3);
}

// One row of the table in ChecksBeforeAnythingIsWritten. The flags left out are false, which is
// also checked: unless NothingSent is set, a row without Written demands that no erase,
// announcement or start arrives.
struct TCheckCase {
    const char* Name;
    SHeaderSpec Header;
    int HardwareRevision = 0;
    int DeviceCode = 0;
    std::int32_t ModelCode = 0;
    bool BadReadCheck = false;
    bool NoHeader = false;
    std::vector<std::string> Log;
    // Only code and value are compared, because a row can't know the run's ID. With status 9 the
    // value is the loader kind, or 0 when there is no header.
    TStatus Final;
    // The motor information block was read (an answered A3 frame).
    bool ModelRead = false;
    // Erased and written: the erase, announcement and start frames reached the boot loader.
    bool Written = false;
    // Not a byte reached the line.
    bool NothingSent = false;
};

// For failures that every attempt logs again, such as the memory read that fails ten times.
std::vector<std::string> Times(int count, const std::string& line)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

SHeaderSpec HeaderOf(int kind, int target, std::uint32_t versionWord)
{
    return {.LoaderKind = kind, .Target = target, .VersionWord = versionWord, .Description = "Test", .WideVersion = true};
}

// Family 14's pattern (k 1) and family 6's (k 0), on version 1.02.
constexpr std::uint32_t Family14Word = 0x8000 | (1u << 17) | 0x0102;
// Pattern k 1 sets bit 17 and k 0 leaves it clear, so this word is 0x8102 and the one above is
// 0x28102. The 0x8000 is the mark that makes a kind 2 run read the model code; without it the run
// goes on unchecked.
constexpr std::uint32_t Family6Word = 0x8000 | 0x0102;

TEST_F(LoadRunTest, ChecksBeforeAnythingIsWritten)
{
    const std::string wrong = vx::LoadText::WrongFirmware;
    const std::string defective = vx::LoadText::FlashDefective;
    const std::string hardware = vx::LoadText::IncompatibleHardware;
    // The rows pair up a rejected setup with a similar accepted one where possible. Model code 14
    // requires pattern 0, so the family 14 word fails on it and the family 6 word passes. Model
    // code 12 requires pattern 1 and fits the family 14 word, so in that row the failing memory
    // read is the only reason for the error.
    const TCheckCase cases[] = {
        {.Name = "family 14 firmware on model code 14", .Header = HeaderOf(2, 0, Family14Word), .ModelCode = 14,
         .Log = {wrong}, .Final = {9, 2}, .ModelRead = true},
        {.Name = "family 6 firmware on model code 14", .Header = HeaderOf(2, 0, Family6Word), .ModelCode = 14,
         .Log = {}, .Final = {8, 0}, .ModelRead = true, .Written = true},
        {.Name = "a failing memory read", .Header = HeaderOf(2, 0, Family14Word), .ModelCode = 12, .BadReadCheck = true,
         .Log = Times(10, defective), .Final = {9, 2}, .ModelRead = true},
        {.Name = "kind 2 without the pattern mark", .Header = HeaderOf(2, 0, 0x4000 | 0x0102), .ModelCode = 14,
         .Log = {}, .Final = {8, 0}, .Written = true},
        {.Name = "kind 1, revision 20, target 4", .Header = HeaderOf(1, 4, 0x0210), .HardwareRevision = 20,
         .DeviceCode = 1, .Log = {hardware}, .Final = {9, 1}},
        {.Name = "kind 1, revision 21, target 2, device code 1", .Header = HeaderOf(1, 2, 0x0210),
         .HardwareRevision = 21, .DeviceCode = 1, .Log = {hardware}, .Final = {9, 1}},
        {.Name = "kind 3, target 5, device code 3", .Header = HeaderOf(3, 5, 0x0210), .DeviceCode = 3,
         .Log = {hardware}, .Final = {9, 3}},
        {.Name = "kind 3, target 5, device code 5", .Header = HeaderOf(3, 5, 0x0210), .DeviceCode = 5,
         .Log = {}, .Final = {8, 0}, .Written = true},
        {.Name = "kind 7, device code 60", .Header = HeaderOf(7, 0, 0x0210), .DeviceCode = 60, .Log = {hardware},
         .Final = {9, 7}},
        {.Name = "kind 9", .Header = HeaderOf(9, 0, 0x0210), .Log = {vx::LoadText::TypeNotRecognizable},
         .Final = {9, 9}, .NothingSent = true},
        {.Name = "no header", .Header = {}, .NoHeader = true, .Log = {vx::LoadText::NoFirmware}, .Final = {9, 0},
         .NothingSent = true},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows run in one test body. Statuses left from the row before would break the check
        // for exactly one final status.
        FStatuses.clear();
        FVersions.clear();
        FLoader.reset();
        const int kind = c.Header.LoaderKind;
        // There is no boot loader of kind 9 to simulate. Kind 0 stands in for it, and the run must
        // end before it sends a byte anyway.
        SimInBoot(kind <= 8 ? kind : 0);
        FBoot->SetIdentity(0x0200, c.HardwareRevision, c.DeviceCode);
        FBoot->SetModelCode(c.ModelCode);
        vxsim::TSimBootFaults faults;
        faults.BadReadCheck = c.BadReadCheck;
        FBoot->SetFaults(faults);
        TContainerBuilder container;
        if (c.NoHeader) {
            container.Erase(3).CheckedFlashBlock(Addresses[0], BlockData(256, 1));
        } else {
            container = Container(c.Header, 1);
        }
        // BootBaudOfKind is asked only for kinds up to 8. The port starts at the boot loader's own
        // rate, since the motor is already in the boot loader.
        Run(container, kind <= 8 ? vxsim::TSimBootLoader::BootBaudOfKind(kind) : 19200);

        EXPECT_EQ(ErrorLog(), c.Log);
        const auto finals = FinalStatuses();
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].Code, c.Final.Code);
        EXPECT_EQ(finals[0].Value, c.Final.Value);
        if (c.NothingSent) {
            EXPECT_TRUE(FBoot->WireLog().empty());
            continue;
        }
        if (c.Written) {
            // The run can be over before the start command has arrived, so an accepted row waits
            // here. A rejected row has no start to wait for.
            ASSERT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
        }
        const auto frames = AnsweredFrames();
        EXPECT_EQ(HasFrameOf(frames, 0xA3), c.ModelRead);
        EXPECT_EQ(HasFrameOf(frames, 0xA2), c.Written) << "erase";
        EXPECT_EQ(HasFrameOf(frames, 0xA1), c.Written) << "announcement";
        EXPECT_EQ(FBoot->Started(), c.Written);
    }
}

} // namespace

namespace {

using namespace vxtest;

// Bytes at any rate after everything the loader sent: once the boot loader has this frame, it
// has read all that came before.
void MarkEnd(vxsim::TSimBootLoader& boot, int baud)
{
    // Counted before the mark is sent, so that the wait below is for one frame more than were
    // there.
    const std::size_t before = boot.Frames().size();
    // Opens the same COM port with an object of its own. The callers destroy the loader first. The
    // rate must be the one the boot loader listens at, or the mark would not be taken as a frame.
    vx::TSerCom port(BootComPort, baud, 100, 0);
    port.Open();
    for (std::uint8_t b : {0xA0, 0x00, 0x60})
        port.PutByte(b);
    port.Send();
    // A failed ASSERT leaves only this function, and the calling test goes on with its own checks.
    ASSERT_TRUE(boot.WaitForFrames(before + 1, 10000));
}

// Drops the last frame as the mark, so it belongs after MarkEnd. Without a mark it would drop a
// frame of the loader.
std::vector<TBytes> FramesBeforeMark(const vxsim::TSimBootLoader& boot)
{
    std::vector<TBytes> frames;
    for (const auto& frame : boot.Frames())
        frames.push_back(frame.Bytes);
    if (!frames.empty())
        frames.pop_back();
    return frames;
}

// Reads the first byte of each frame without a test, so the frames must not be empty.
int CountHeaders(const std::vector<TBytes>& frames, std::uint8_t header)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const TBytes& f) { return f[0] == header; }));
}

TEST(ModelTable, EachModelCodeRequiresItsFamilyPattern)
{
    const std::pair<int, int> table[] = {
        {12, 1}, {13, 1}, {14, 0}, {15, 0}, {16, 5}, {17, 5}, {18, 2}, {22, 2}, {24, 4}, {25, 4},
        {40, 8}, {41, 8}, {42, 9}, {43, 9}, {44, 10}, {45, 10}, {46, 11}, {47, 11},
        {48, 12}, {49, 12}, {50, 13}, {51, 13}, {52, 14}, {53, 14}, {54, 15}, {55, 15},
    };
    // The range goes past both ends of the table and covers its gaps: 18 and 22 give 2, while 19
    // to 21 and 23 must give -1.
    for (int code = -1; code <= 60; ++code) {
        const auto it = std::find_if(std::begin(table), std::end(table), [&](const auto& e) { return e.first == code; });
        EXPECT_EQ(vx::RequiredModelPattern(code), it == std::end(table) ? -1 : it->second) << "model code " << code;
    }
    EXPECT_EQ(vx::RequiredModelPattern(19), -1);
    EXPECT_EQ(vx::RequiredModelPattern(666), -1) << "the code of a failed read";
}

// The ATmega162 reorder and the word at 130 grown by 2, with a new check.
TBytes FixedFirstBlock(TBytes block)
{
    // Both moves read from this copy. Together they swap two neighbouring pieces within bytes 16
    // to 107: the 24 bytes from 84 go to 16, and the 68 bytes from 16 go to 40. Working in place,
    // the first move would overwrite bytes the second still needs.
    const TBytes before = block;
    std::copy(before.begin() + 84, before.begin() + 108, block.begin() + 16);
    std::copy(before.begin() + 16, before.begin() + 84, block.begin() + 40);
    // The word is stored high byte first and added to as a whole, so a carry reaches the high
    // byte: 00 FF becomes 01 01.
    const int word = (block[130] << 8 | block[131]) + 2;
    block[130] = static_cast<std::uint8_t>(word >> 8);
    block[131] = static_cast<std::uint8_t>(word);
    // Comes last, because the check covers the moved bytes and the new word. It leaves out the
    // final two bytes, which hold the check itself.
    const std::uint16_t crc = KitCrc16Xmodem(block.data(), block.size() - 2);
    block[block.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
    block[block.size() - 1] = static_cast<std::uint8_t>(crc);
    return block;
}

TEST_F(LoadRunTest, KindOneFixesTheFirstBlockOnceAlsoWhenItGoesOutAgain)
{
    SimInBoot(1);
    // Revision 21 with target 4 passes the hardware check, where revision 20 is turned away in the
    // table above.
    FBoot->SetIdentity(0x0200, 21, 1);
    vxsim::TSimBootFaults faults;
    // Kind 1 sends no line test, so block 0 is the first flash block. Its failed status makes it
    // go out a second time.
    faults.WrongStatusBlock = 0;
    FBoot->SetFaults(faults);
    TContainerBuilder container;
    container.Header({.LoaderKind = 1, .Target = 4, .VersionWord = 0x0210, .Description = "Rx module"});
    container.Erase(1);
    container.CheckedFlashBlock(0x0000, BlockData(256, 3)).CheckedFlashBlock(0x0100, BlockData(256, 4));
    Run(container, 38400);

    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Error in data transfer: 5"}));
    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 8);
    TBytes first = BlockData(256, 3);
    const std::uint16_t crc = KitCrc16Xmodem(first.data(), first.size());
    first.push_back(static_cast<std::uint8_t>(crc >> 8));
    first.push_back(static_cast<std::uint8_t>(crc));
    const TBytes fixed = FixedFirstBlock(first);
    // If the fix changed nothing, the two comparisons below would pass without proving anything.
    ASSERT_NE(fixed, first);
    const auto blocks = FBoot->Blocks();
    // The first block twice and the second once. A fix applied on each try would swap the pieces
    // again and raise the word by 4 in blocks[1].
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Bytes, fixed) << "the first try";
    EXPECT_EQ(blocks[1].Bytes, fixed) << "the next attempt sends the fixed block as it is";
    EXPECT_EQ(blocks[2].Address, 0x0100u);
}

TEST_F(LoadRunTest, AFailedBlockIsRetriedAfterANewEntryAndTheProgressGoesOn)
{
    SimInFirmwareInMemory(0, 19200);
    vxsim::TSimBootFaults faults;
    faults.WrongStatusBlock = 3;  // the line test is block 0
    FBoot->SetFaults(faults);
    Run(KindContainer(0, 4), 19200);

    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Error in data transfer: 5"}));
    // The third 6 has no 7, because that block failed. The new entry reports 1 and goes straight
    // on with 6: the version is not reported again, and the erases are not repeated.
    EXPECT_EQ(StatusCodes(), (std::vector<int>{1, 13, 5, 5, 6, 7, 6, 7, 6, 1, 6, 7, 6, 7, 8}));
    // Four blocks make steps of 25. The failed block reports 50 on both tries, so the progress
    // neither starts again nor falls back.
    EXPECT_EQ(ValuesOf(FStatuses, 6), (std::vector<int>{0, 25, 50, 50, 75}));
    EXPECT_EQ(FVersions.size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
    // The second entry found the boot loader with its ping: no second stop frame or burst.
    EXPECT_EQ(CountOf(Concatenated(FBoot->WireLog()), StopFrame), 1);
    EXPECT_EQ(FBoot->SyncReplies(), 1);
    const auto blocks = FBoot->Blocks();
    // The line test, four flash blocks and the failed try. The second entry sends no further line
    // test.
    ASSERT_EQ(blocks.size(), 6u);
    // Index 3 holds the failed try, so blocks 0 and 1 are found at i + 1, and blocks 2 and 3 at i
    // + 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blocks[static_cast<std::size_t>(i < 2 ? i + 1 : i + 2)].Bytes, CheckedPayload(i)) << "block " << i;
    EXPECT_EQ(blocks[3].Bytes, CheckedPayload(2)) << "the failed try";
}

TEST_F(LoadRunTest, AMotorSilentToTheBurstsAsksForAPowerCycleUntilTheRs485StartGetsThrough)
{
    SimInFirmware(5, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoBurstAnswer = true;
    FBoot->SetFaults(faults);
    Begin(KindContainer(5, 1), 19200);
    // The run would go on asking, so the test waits for the first request and then sets off the
    // other way in.
    ASSERT_TRUE(WaitForStatus(2, 40000));
    FLoader->RequestRs485Start();
    Finish();

    const TBytes enter = {0x57, 0x57, 0x57, 0xFF, 0x00, 0xAA, 0xAA};
    // Each pass sends the enter-boot frame once, so the number of frames gives the number of
    // passes.
    const int passes = CountOf(Concatenated(FBoot->WireLog()), enter);
    EXPECT_GE(passes, 5);
    // The first four passes are silent without a status: five passes give one status 2, and seven
    // give three.
    EXPECT_EQ(static_cast<int>(ValuesOf(FStatuses, 2).size()), passes - 4) << "status 2 from the fifth silent pass on";
    EXPECT_EQ(FBoot->SyncReplies(), 0);
    EXPECT_TRUE(ErrorLog().empty());
    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 8);
    EXPECT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
}

TEST_F(LoadRunTest, KindFourEntersOnItsCommandAloneAndGoesOnAt57600)
{
    SimInFirmware(4, 19200);
    Run(KindContainer(4), 19200);

    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 8);
    ASSERT_TRUE(WaitUntil([&] { return FBoot->Started(); }, 10000));
    EXPECT_EQ(FBoot->SyncReplies(), 0) << "no burst";
    const auto frames = FBoot->Frames();
    ASSERT_GE(frames.size(), 2u);
    // The baud switch right after the enter-boot command, at the port's rate, then the ping.
    EXPECT_EQ(frames[0].Bytes, (TBytes{0xAB, 0x01, 0x04, 0x50}));
    EXPECT_EQ(frames[0].Baud, 19200);
    EXPECT_EQ(frames[1].Bytes, (TBytes{0xA0, 0x00, 0x60}));
    EXPECT_EQ(frames[1].Baud, 57600);
    EXPECT_EQ(frames.back().Baud, 57600);
    // Only the flash blocks: unlike kind 0, this kind sends no line test first.
    EXPECT_EQ(FBoot->Blocks().size(), 3u);
}

TEST_F(LoadRunTest, AStopDuringTheEntryResetsItAndReopensThePort)
{
    SimInFirmware(0, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoBurstAnswer = true;
    FBoot->SetFaults(faults);
    Begin(KindContainer(0), 19200);
    // BootTries and BootPhase lie outside the loader and outlast it. Waiting for these values
    // places the stop in the middle of an entry, after at least one try.
    ASSERT_TRUE(WaitUntil([] { return vx::BootTries >= 1 && vx::BootPhase == vx::bpAcknowledged; }, 30000));
    FLoader->Terminate();
    Finish(10000);
    // Values left over would let the next run begin in the middle of an entry, so a stopped run
    // has to put both back.
    EXPECT_EQ(vx::BootPhase, vx::bpUndecided);
    EXPECT_EQ(vx::BootTries, 0);
    EXPECT_TRUE(FLoader->Port().IsOpen());
    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 10);
    EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(LoadRunTest, AStopDuringABlockWriteSendsNothingMore)
{
    SimInBoot(0);
    // The late status holds the loader in its wait, so that the stop arrives before the next
    // announcement.
    FBoot->SetBlockStatusDelay(150);
    Begin(KindContainer(0), 57600);
    // The line test and the first flash block are in; the loader waits for the block's status.
    ASSERT_TRUE(FBoot->WaitForBlocks(2, 30000));
    FLoader->Terminate();
    Finish(10000);
    // The loader must be gone before MarkEnd opens the port. The mark then shows where the
    // loader's bytes end, so the checks need no fixed waiting time.
    FLoader.reset();
    MarkEnd(*FBoot, 57600);

    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 10);
    const auto frames = FramesBeforeMark(*FBoot);
    // One announcement for the line test and one for the first flash block.
    EXPECT_EQ(CountHeaders(frames, 0xA1), 2) << "no further announcement";
    EXPECT_EQ(CountHeaders(frames, 0xA7), 0) << "no start";
    // The data of a block is not listed among the frames, so the announcement is the last one even
    // though its block has arrived.
    EXPECT_EQ(frames.back()[0], 0xA1);
}

TEST_F(LoadRunTest, AStopDuringTheEraseWaitSendsNothingMore)
{
    SimInBoot(2);
    // Much longer than the stop needs, so the loader is still waiting for the erase when Terminate
    // is called.
    FBoot->SetEraseDelay(8000);
    Begin(KindContainer(2), 19200);
    ASSERT_TRUE(WaitForStatus(12, 30000));
    FLoader->Terminate();
    Finish(10000);
    FLoader.reset();
    MarkEnd(*FBoot, 57600);

    ASSERT_EQ(FinalStatuses().size(), 1u);
    EXPECT_EQ(FinalStatuses()[0].Code, 10);
    const auto frames = FramesBeforeMark(*FBoot);
    // The container holds two erase records, but just one command has gone out.
    EXPECT_EQ(CountHeaders(frames, 0xA2), 1);
    EXPECT_EQ(frames.back()[0], 0xA2) << "nothing after the erase command";
}

} // namespace
