// Loader kind 6 against a simulated motor with the FS module behind it: the pass-through entry
// over the motor protocol, then the module's ROM monitor at 115200 baud. Whole runs on the
// loader's thread, and single steps on the test's thread where the port is looked at between
// the steps.
#include "LoadRunFixture.h"

#include "SimModules.h"
#include "SimRomMonitor.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace vxtest;

// Goes into the first entry frame high byte first, each byte followed by its complement: 5A A5 A5
// 5A.
constexpr std::uint16_t Guard = 0x5AA5;
// The fixture puts 0xABCD at this address; the finishing writes keep that lower half and change
// the upper one.
constexpr std::uint32_t ControlWord = 0x1C000200;
constexpr int MonitorBaud = 115200;

// What state 9 sends, in this order. The first line also serves the tests of refused echoes, which
// expect it repeated.
const std::vector<std::string> SetUpLines = {
    "FILL 1C005830 00000001\n", "FILL 1C005104 BFFFFFFC\n", "FILL 1C00510C 00480001\n", "FILL 1C005110 00000001\n",
    "FILL 1C00510C 00000000\n", "FILL 1C005110 00000000\n", "FILL 1C005830 00000000\n", "FILL 1C000140 00000000\n",
    "FILL 1C000144 00A12151\n", "FILL 1C000140 030D0001\n",
};

// Each FILL of 1C000200 follows a DUMP of it and carries the lower half read there, so the ABCD
// here has to match the word set in the fixture's constructor.
const std::vector<std::string> FinishingLines = {
    "DUMP 1C000200\n", "FILL 1C000200 8000ABCD\n", "FILL 1C000208 00010000\n", "DUMP 1C000200\n",
    "FILL 1C000200 8000ABCD\n", "FILL 1C00020C 00010000\n", "DUMP 1C000200\n", "FILL 1C000200 9000ABCD\n",
};

// CRC-16/CCITT-FALSE, bit by bit: the test's own.
std::uint16_t CcittFalse(const TBytes& data)
{
    // The start value separates this CRC from the XMODEM one, which starts at zero. For
    // "123456789" the result is 0x29B1, the value the whole-run test expects in its first LOAD
    // line.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : data) {
        // The byte enters at the top, because the loop below shifts towards the high bit and folds
        // in 0x1021 whenever a set bit falls out.
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string Hex(std::uint32_t value, int digits)
{
    // Room for the eight digits of a 32-bit value and the terminating null; digits must therefore
    // not exceed eight. Shorter values are padded with zeros.
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

TBytes Concat(const std::vector<TBytes>& pieces)
{
    TBytes all;
    for (const TBytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// A kind-6 container: the binary part in one record, the text part in the pieces given.
TContainerBuilder MonitorContainer(const TBytes& binary, const std::vector<TBytes>& textPieces)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 6, .Target = 6, .VersionWord = 0x0207, .Description = "FSx"});
    // An empty binary part adds no record at all, so empty arguments give a container with nothing
    // but its header, as the empty-image test needs.
    if (!binary.empty())
        container.BinaryPart(binary);
    for (const TBytes& piece : textPieces)
        container.TextPart(std::string(piece.begin(), piece.end()));
    return container;
}

// The statuses 6 of one LOAD of size bytes: at every 512th byte, then 100.
std::vector<int> LoadProgress(std::uint32_t size)
{
    std::vector<int> values;
    // For 9 bytes this gives 0 and the closing 100; for 6000 bytes twelve values from 0, 8 (51200
    // / 6000) up to 93 (563200 / 6000), then 100. The product is taken in 64 bits, as i * 100
    // would overflow 32 bits in a large image.
    for (std::uint32_t i = 0; i < size; i += 512)
        values.push_back(static_cast<int>(std::uint64_t{i} * 100 / size));
    values.push_back(100);
    return values;
}

// Puts a motor with an FS module and the module's monitor on the fixture's line. A test either
// calls Run for the whole path from the entry on, or PrepareAtMonitor and then Step to begin at a
// chosen state without the entry.
class ModuleMonitorRunTest : public LoadRunTest {
protected:
    ModuleMonitorRunTest()
    {
        // The motor's rate differs from the 57600 baud of the whole-run test's port, so that run
        // succeeds only if the loader changes the rate for the entry.
        FMotor->SetListenBaud(19200);
        FMonitor->WatchPassThrough(*FModule, Guard);
        FMonitor->SetWord(ControlWord, 0xABCD);
        // Prepare hands this to the loader, so a test that wants another guard or none has to
        // change it before then.
        FGuard = Guard;
    }

    // The loader on a port at the monitor's rate with the monitor armed, as the entry leaves
    // them: for running the steps from the wake on, one at a time.
    void PrepareAtMonitor(const TContainerBuilder& container)
    {
        FMonitor->Arm();
        Prepare(container, MonitorBaud, vxsim::SimModuleType::Fs);
        // Set after Prepare, which builds a new port. The entry that would otherwise have set this
        // is skipped here.
        FLoader->Port().FByteWiseSend = true;
    }

    // Runs the state's step on this thread; the failure it threw, empty when none.
    std::string Step(int& state)
    {
        // Both failure types become text, and the prefix tells a port failure from a loader
        // failure. Other exceptions pass through and fail the test.
        try {
            // RunStep moves state on to the next step, so repeated calls with the same variable
            // walk through the run.
            FLoader->RunStep(state);
        } catch (const vx::TErr& e) {
            return e.Message;
        } catch (const vx::TSerErr& e) {
            return "Serial Error: " + e.Message;
        }
        return {};
    }

    std::vector<std::string> LineTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : FMonitor->Lines())
            texts.push_back(line.Text);
        return texts;
    }

    // The lines without the copies the loader sent again after an echo that came too late (on a
    // loaded machine): such a copy follows its line at once, and the loader counts each. A copy
    // it did not count stays, and so does every line when the counts differ.
    std::vector<std::string> LineTextsWithoutResends() const
    {
        const std::vector<std::string> texts = LineTexts();
        std::vector<std::string> kept;
        int dropped = 0;
        const int resends = FLoader->MonitorResends();
        for (const std::string& text : texts) {
            // With one counted resend, A A B becomes A B. This relies on the expected sequences
            // having no two equal neighbours; a genuine repeat could not be told from a resend.
            // Comparing with the last kept line also folds a line sent three times into one.
            if (dropped < resends && !kept.empty() && kept.back() == text) {
                ++dropped;
                continue;
            }
            kept.push_back(text);
        }
        // Fewer copies found than counted means the lines do not fit the loader's account, so the
        // full list is returned and the comparison shows it.
        return dropped == resends ? kept : texts;
    }

    // The order of these three matters: the module is fitted to the motor, so FMotor has to be
    // initialised before FModule. FLine belongs to the base class and exists already.
    std::shared_ptr<vxsim::TSimMotor> FMotor = FLine->Motor();
    std::shared_ptr<vxsim::TSimModule> FModule = vxsim::TSimModule::Fit(*FMotor, vxsim::SimModuleType::Fs, 0);
    std::shared_ptr<vxsim::TSimRomMonitor> FMonitor = vxsim::TSimRomMonitor::Install(*FLine);
};

TEST_F(ModuleMonitorRunTest, AWholeRunEntersThePassThroughLoadsBothPartsAndCallsTheProgrammer)
{
    const TBytes binary = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The text part in two records, the first longer than 4096 bytes.
    const std::vector<TBytes> pieces = {BlockData(5000, 3), BlockData(1000, 9)};
    const TBytes text = Concat(pieces);
    // The port opens at 57600 baud, neither the motor's rate nor the monitor's, so the run has to
    // make both changes itself.
    Run(MonitorContainer(binary, pieces), 57600, vxsim::SimModuleType::Fs);

    EXPECT_EQ(ErrorLog(), std::vector<std::string>{});
    EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{8, 0, FLoader->RunId()}}));

    // The entry: three module command register writes at the motor's rate.
    std::vector<vxsim::TSimFrame> writes;
    for (const auto& frame : FLine->Frames())
        if (frame.Command == 0x83)
            writes.push_back(frame);
    ASSERT_EQ(writes.size(), 3u);
    // After the three command bytes, each value is followed by its complement, as in 08 F7, up to
    // the closing AA AA.
    const TBytes first = {0x83, 0x83, 0x83, 0xFF, 0x00, 0x08, 0xF7, 0x02, 0xFD, 0x00, 0xFF, 0x00, 0xFF,
                          0x00, 0xFF, 0x5A, 0xA5, 0xA5, 0x5A, 0x00, 0xFF, 0x04, 0xFB, 0xAA, 0xAA};
    EXPECT_EQ(writes[0].Bytes, first);
    // Only the tail tells the three writes apart here: the last value is 04 in the first, 02 in
    // the second and 01 in the third.
    EXPECT_EQ(TBytes(writes[1].Bytes.end() - 4, writes[1].Bytes.end()), (TBytes{0x02, 0xFD, 0xAA, 0xAA}));
    EXPECT_EQ(TBytes(writes[2].Bytes.end() - 4, writes[2].Bytes.end()), (TBytes{0x01, 0xFE, 0xAA, 0xAA}));
    for (const auto& frame : writes)
        EXPECT_EQ(frame.Baud, 19200);
    EXPECT_EQ(FModule->RawWrites().size(), 3u);
    EXPECT_EQ(ValuesOf(FStatuses, 12), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    // The monitor: the wake, the set-up, the two LOADs, the parameter block, the CALL and the
    // finishing writes, exactly.
    std::vector<std::string> expected = {"*#\r"};
    expected.insert(expected.end(), SetUpLines.begin(), SetUpLines.end());
    expected.push_back("LOAD 80000000 00000009 29B1\n");
    // Both text records go out as a single LOAD: 5000 + 1000 = 6000 bytes, 0x1770, with one CRC
    // over the joined data.
    expected.push_back("LOAD 00008000 00001770 " + Hex(CcittFalse(text), 4) + "\n");
    // The parameter block, written word by word from 00017F00, the address the CALL passes on. The
    // words at 00017F14 and 00017F18 repeat the address and length of the binary LOAD, so they
    // change with the test data.
    for (const char* fill :
         {"FILL 00017F00 FFFFFFFF\n", "FILL 00017F04 00017F0C\n", "FILL 00017F08 00000000\n", "FILL 00017F0C 00010000\n",
          "FILL 00017F10 00000000\n", "FILL 00017F14 80000000\n", "FILL 00017F18 00000009\n", "FILL 00017F1C 00000002\n",
          "FILL 00017F20 00000000\n"})
        expected.push_back(fill);
    expected.push_back("CALL 00008000 00017F00\n");
    expected.insert(expected.end(), FinishingLines.begin(), FinishingLines.end());
    EXPECT_EQ(LineTextsWithoutResends(), expected);
    EXPECT_EQ(FMonitor->IgnoredBytes(), 0u) << "nothing at another rate once the monitor listens";

    const auto loads = FMonitor->Loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[0].Complete && loads[0].CrcHolds);
    EXPECT_TRUE(loads[1].Complete && loads[1].CrcHolds);
    EXPECT_EQ(FMonitor->Memory(0x80000000, binary.size()), binary);
    EXPECT_EQ(FMonitor->Memory(0x8000, text.size()), text);
    // The upper half comes from the last finishing write; the lower half is still the one set
    // before the run.
    EXPECT_EQ(FMonitor->Word(ControlWord), 0x9000ABCDu);

    // The two LOADs report one after the other, each starting again at 0: first 0 and 100 for the
    // 9 bytes, then the series for the 6000.
    std::vector<int> progress = LoadProgress(9);
    for (int value : LoadProgress(6000))
        progress.push_back(value);
    EXPECT_EQ(ValuesOf(FStatuses, 6), progress);
    EXPECT_EQ(ValuesOf(FStatuses, 14), (std::vector<int>{25, 50, 75, 100}));

    // Command lines go out a byte at a time with 1 ms pauses; summed, so that a late read of
    // the simulator's does not decide.
    std::int64_t spreadUs = 0;
    std::int64_t leastUs = 0;
    for (const auto& line : FMonitor->Lines()) {
        spreadUs += line.LastUs - line.FirstUs;
        // A line of n bytes has n - 1 pauses, so the wake's three bytes should spread over at
        // least 2000 microseconds.
        leastUs += static_cast<std::int64_t>(line.Text.size() - 1) * 1000;
    }
    // Half the sum is enough, since a late read can shorten the spread seen; lines sent in one
    // piece would still stay far below it.
    EXPECT_GE(spreadUs, leastUs / 2);
    EXPECT_FALSE(FLoader->Port().FByteWiseSend);
    EXPECT_EQ(FLoader->Port().FQueueSize, 64000);
    EXPECT_EQ(FLoader->Port().GetBaudRate(), MonitorBaud);
}

TEST_F(ModuleMonitorRunTest, WithoutAGuardNothingIsSent)
{
    FGuard.reset();
    Run(MonitorContainer({1, 2, 3}, {{4, 5, 6}}), 19200, vxsim::SimModuleType::Fs);

    EXPECT_EQ(ErrorLog(), std::vector<std::string>{"Pass-through guard not set"});
    // The failure is the only status, so no entry progress was reported before the guard was
    // looked at.
    EXPECT_EQ(StatusCodes(), std::vector<int>{9});
    EXPECT_EQ(FinalStatuses()[0].Value, 6);
    EXPECT_TRUE(FLine->RawBytes().empty());
}

TEST_F(ModuleMonitorRunTest, ThreeRefusedFillEchoesEndTheRunWithItsLine)
{
    // A negative count keeps the echoes wrong for all three tries; a count of 2, used further
    // down, lets the third one pass.
    FMonitor->SetFaults({.WrongFillEchoes = -1});
    Run(MonitorContainer({1, 2, 3}, {{4, 5, 6}}), 19200, vxsim::SimModuleType::Fs);

    EXPECT_EQ(ErrorLog(), std::vector<std::string>{"Monitor error: FILL refused"});
    EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{9, 6, FLoader->RunId()}}));
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"*#\r", SetUpLines[0], SetUpLines[0], SetUpLines[0]}))
        << "three tries, no second attempt";
    // The first sending is not a resend, so three tries count as two.
    EXPECT_EQ(FLoader->MonitorResends(), 2);
}

TEST_F(ModuleMonitorRunTest, ByteWiseSendingIsOnForCommandLinesAndOffForTheLoadData)
{
    PrepareAtMonitor(MonitorContainer(BlockData(1500, 1), {BlockData(700, 2)}));
    // One entry for each state from 8 to 14: wake, set-up, binary LOAD, text LOAD, parameter
    // block, CALL and finishing writes. Each value is the mode left behind by that step, so the
    // LOADs leave it off and the parameter block has to turn it on again.
    const std::vector<bool> byteWiseAfter = {true, true, false, false, true, true, false};
    int state = 8;
    for (bool expected : byteWiseAfter) {
        // Step changes state, so the number is kept for the failure messages.
        const int ran = state;
        ASSERT_EQ(Step(state), "") << "state " << ran;
        EXPECT_EQ(FLoader->Port().FByteWiseSend, expected) << "after state " << ran;
    }
    EXPECT_EQ(state, 15);
    // State 15 only closes the run: it leads to state 4, and the last status posted is 8.
    EXPECT_EQ(Step(state), "");
    EXPECT_EQ(state, 4);
    Drain();
    EXPECT_EQ(StatusCodes().back(), 8);
}

TEST_F(ModuleMonitorRunTest, RefusedEchoesAndAnswersAroundTheLoadData)
{
    const TBytes binary = BlockData(2000, 5);
    // State picks the step under test: 9 sends the set-up lines, 10 the binary LOAD.
    struct TCase {
        const char* Name;
        vxsim::TSimMonitorFaults Faults;
        int State;
        std::string Error;
        // The data the monitor got of the binary part (-1: all of it).
        int DataReceived;
    } cases[] = {
        {"two FILX echoes, then FILL", {.WrongFillEchoes = 2}, 9, "", 0},
        {"LOAD echo with its 1st letter changed", {.WrongLoadLetter = 0}, 10, "Monitor error: LOAD refused", 0},
        {"LOAD echo with its 2nd letter changed", {.WrongLoadLetter = 1}, 10, "Monitor error: LOAD refused", 0},
        {"LOAD echo with its 3rd letter changed", {.WrongLoadLetter = 2}, 10, "Monitor error: LOAD refused", 0},
        {"LOAD echo with its 4th letter changed", {.WrongLoadLetter = 3}, 10, "Monitor error: LOAD refused", 0},
        {"a byte during the data", {.ByteDuringLoad = true}, 10, "Monitor error: answer during LOAD", 1},
        {"'?' after the data", {.QuestionAfterLoad = true}, 10, "Monitor error: '?' after LOAD", -1},
        {"no fault", {}, 10, "", -1},
    };
    for (const TCase& c : cases) {
        // The previous case's loader goes before the monitor is replaced, and the new monitor
        // starts without the lines, loads and faults of the case before.
        FLoader.reset();
        FMonitor = vxsim::TSimRomMonitor::Install(*FLine);
        FMonitor->SetFaults(c.Faults);
        PrepareAtMonitor(MonitorContainer(binary, {{1}}));
        int state = c.State;
        EXPECT_EQ(Step(state), c.Error) << c.Name;
        const auto lines = LineTexts();
        if (c.State == 9) {
            // Two refused sendings of the first line and the ten set-up lines make twelve.
            ASSERT_EQ(lines.size(), 12u) << c.Name;
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), std::vector<std::string>(3, SetUpLines[0]));
            // The third copy is the accepted one, so the regular sequence starts at index 2.
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), SetUpLines) << c.Name;
            continue;
        }
        // 0x7D0 is the 2000 bytes of the binary part. Exactly one line is expected in every case,
        // so a refused LOAD is not sent again, unlike a refused FILL.
        EXPECT_EQ(lines, std::vector<std::string>{"LOAD 80000000 000007D0 " + Hex(CcittFalse(binary), 4) + "\n"}) << c.Name;
        const auto loads = FMonitor->Loads();
        ASSERT_EQ(loads.size(), 1u) << c.Name;
        if (c.DataReceived < 0) {
            EXPECT_EQ(loads[0].Data, binary) << c.Name << ": whole and in order";
        } else if (c.DataReceived == 0) {
            EXPECT_TRUE(loads[0].Data.empty()) << c.Name << ": nothing after a refused echo";
        } else {
            // The loader notices the stray byte only while sending, so the exact length is open:
            // some data has arrived, but not the whole part.
            EXPECT_GE(loads[0].Data.size(), static_cast<std::size_t>(c.DataReceived)) << c.Name;
            EXPECT_LT(loads[0].Data.size(), binary.size()) << c.Name << ": the data stops";
        }
    }
}

TEST_F(ModuleMonitorRunTest, AnEmptyImageFailsBeforeItsLoadLine)
{
    PrepareAtMonitor(MonitorContainer({}, {}));
    int state = 10;
    EXPECT_EQ(Step(state), "Monitor error: empty image") << "a container without parts";
    // The check comes before the line is sent, so the monitor sees nothing of the failed step.
    EXPECT_TRUE(LineTexts().empty());

    // A retried attempt after the first one took the parts.
    PrepareAtMonitor(MonitorContainer({1, 2, 3}, {{4}}));
    state = 10;
    ASSERT_EQ(Step(state), "");
    // Setting the state back by hand plays the retry on the same loader, whose binary part the
    // first pass has used up.
    state = 10;
    EXPECT_EQ(Step(state), "Monitor error: empty image") << "the parts were consumed";
    // Still the one LOAD of the first pass; the second failed before sending another.
    EXPECT_EQ(FMonitor->Loads().size(), 1u);
}

TEST_F(ModuleMonitorRunTest, TheCallPostsTheProgrammersProgressAndItsOkFinishesTheRun)
{
    // 0x1000 of 0x4000 gives 25. The second line has a total of 0, which is taken as 1, so it
    // gives 4096 * 100 = 409600.
    FMonitor->SetCallScript({{"# Flash programmer\r\n", 0},
                             {"% 00001000/00004000\r\n", 10},
                             {"% 00001000/00000000\r\n", 10},
                             {"* OK *\r\n", 10}});
    PrepareAtMonitor(MonitorContainer({1}, {{2}}));
    int state = 13;
    // The three steps are states 13, 14 and 15: the CALL, the finishing writes and the end of the
    // run.
    ASSERT_EQ(Step(state), "");
    ASSERT_EQ(Step(state), "");
    ASSERT_EQ(Step(state), "");
    EXPECT_EQ(state, 4);
    Drain();
    EXPECT_EQ(ValuesOf(FStatuses, 14), (std::vector<int>{25, 409600}));
    EXPECT_EQ(StatusCodes().back(), 8);
    std::vector<std::string> expected = {"CALL 00008000 00017F00\n"};
    expected.insert(expected.end(), FinishingLines.begin(), FinishingLines.end());
    EXPECT_EQ(LineTextsWithoutResends(), expected);
}

TEST_F(ModuleMonitorRunTest, WithoutOkTheCallEndsAfterItsSilenceAndTheRunFailsAfterTheFinishingWrites)
{
    FMonitor->SetFaults({.NoOk = true});
    PrepareAtMonitor(MonitorContainer({1}, {{2}}));
    int state = 13;
    const auto start = std::chrono::steady_clock::now();
    // The missing OK is no failure of this step; it is held back until the finishing writes are
    // out, and the next step reports it.
    ASSERT_EQ(Step(state), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "200 silent polls of 50 ms";
    EXPECT_EQ(Step(state), "Monitor error: programming not confirmed");
    EXPECT_FALSE(FLoader->Port().FByteWiseSend);
    std::vector<std::string> expected = {"CALL 00008000 00017F00\n"};
    expected.insert(expected.end(), FinishingLines.begin(), FinishingLines.end());
    // The finishing writes are the same as after a confirmed CALL, so the failure leaves none of
    // them out.
    EXPECT_EQ(LineTextsWithoutResends(), expected);
    Drain();
    EXPECT_EQ(ValuesOf(FStatuses, 14), (std::vector<int>{25, 50, 75, 100}));
}

} // namespace
