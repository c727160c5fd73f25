// Whole loader runs of loader kind 8: the module behind a simulated motor takes the header and
// module records as block frames over the motor protocol, at the one rate the motor listens at.
#include "LoadRunFixture.h"

#include "SimModulePeer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace vxtest;

// The fixture puts this into register 1 before a run. A register 1 that reads 0 ends the run
// before any block is sent.
constexpr std::int32_t IdentityWord = 0x00012345;
constexpr std::uint16_t HeaderWord = 0xBEEF;
constexpr std::size_t HeaderPayload = 110;
const std::string Failed = "Serial Error: Communication error";

// A kind-8 header whose payload carries HeaderWord at offset 108, then module records of
// varied lengths (some over one block, one of none).
TContainerBuilder ModuleContainer(int modules, std::vector<TBytes>& payloads)
{
    // The 110 bytes end right after HeaderWord, which fills offsets 108 and 109 with its low byte
    // first: 0xEF, then 0xBE.
    TBytes header(HeaderPayload, 0);
    header[0] = 0x10;
    header[2] = 'M';
    header[108] = static_cast<std::uint8_t>(HeaderWord);
    header[109] = static_cast<std::uint8_t>(HeaderWord >> 8);
    TContainerBuilder container;
    container.Record(vx::rtHeader, 8 | (1u << 16), header);
    for (int i = 0; i < modules; ++i) {
        // The order of the tests matters: i 31 meets both conditions and gets 300 bytes. A length
        // of 300 needs three blocks (128, 128 and 44 bytes), 128 fills one block exactly, and the
        // remaining lengths of 40 to 99 bytes need padding.
        const std::size_t length = i % 7 == 3 ? 300 : i % 5 == 1 ? 128 : 40 + static_cast<std::size_t>(i % 60);
        // The seed is cut to one byte, so record 256 starts again with the seed of record 0. The
        // payloads are kept for the caller, who works out the expected blocks from them.
        payloads.push_back(BlockData(length, static_cast<std::uint8_t>(i)));
        container.ModuleBlock(payloads.back());
    }
    return container;
}

// Keeps the order on the line, so the result can be compared with an expected sequence of rates or
// commands.
std::vector<vxsim::TSimFrame> FramesWith(const vxsim::TSimLine& line, std::uint8_t command)
{
    std::vector<vxsim::TSimFrame> found;
    for (auto& frame : line.Frames())
        if (frame.Command == command)
            found.push_back(frame);
    return found;
}

std::vector<int> RatesOf(const std::vector<vxsim::TSimFrame>& frames)
{
    std::vector<int> rates;
    for (const auto& frame : frames)
        rates.push_back(frame.Baud);
    return rates;
}

class MotorPathRunTest : public LoadRunTest {
protected:
    // The members below are already initialised when this body runs, so FMotor can be used here.
    MotorPathRunTest()
    {
        FMotor->SetRegister(1, IdentityWord);
        FPeer = vxsim::TSimModulePeer::Install(*FMotor);
    }

    // Taken from the base fixture's FLine, which exists before the members of this class are
    // initialised. FPeer is installed on this same motor.
    std::shared_ptr<vxsim::TSimMotor> FMotor = FLine->Motor();
    std::shared_ptr<vxsim::TSimModulePeer> FPeer;
};

TEST_F(MotorPathRunTest, FindsTheMotorsRateAndSendsTheHeaderAndEveryModuleRecordInBlocks)
{
    std::vector<TBytes> payloads;
    // The run is given 9600, yet the search frames checked below begin at 19200, as they do in the
    // last test, which gives 19200.
    Run(ModuleContainer(300, payloads), 9600);

    EXPECT_EQ(ErrorLog(), std::vector<std::string>{});
    EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{8, 0, FLoader->RunId()}}));
    EXPECT_EQ(RatesOf(FramesWith(*FLine, 'U')), (std::vector<int>{19200, 38400, 57600, 115200}));
    // The search stops at the rate that got an answer. A single read follows at that same rate,
    // and the blocks come after it.
    const auto reads = FramesWith(*FLine, 'P');
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Params, (TBytes{255, 1}));
    EXPECT_EQ(reads[0].Baud, 115200);

    const auto blocks = FPeer->Blocks();
    ASSERT_FALSE(blocks.empty());
    // The expected header block is built by two fills: zeros up to byte 15, then 0xFF up to byte
    // 127. Swapping the two calls would give another block. Of the container's header payload,
    // HeaderWord is carried over at offset 2, low byte first.
    TBytes header = {0x2B, 0x01, static_cast<std::uint8_t>(HeaderWord), static_cast<std::uint8_t>(HeaderWord >> 8)};
    header.resize(16, 0x00);
    header.resize(128, 0xFF);
    EXPECT_EQ(blocks[0].Command, vxsim::TSimModulePeer::HeaderCommand);
    EXPECT_EQ(blocks[0].Number, 0);
    EXPECT_EQ(blocks[0].Data, header);

    // Block 0 was the header, so the records start at 1. This index runs on over all records,
    // while the block number starts again at 0 for each record.
    std::size_t next = 1;
    for (std::size_t r = 0; r < payloads.size(); ++r) {
        const TBytes& payload = payloads[r];
        // A 300-byte record gives offsets 0, 128 and 256 with numbers 0, 1 and 2. A 128-byte
        // record gives one block, because offset 128 is no longer below its size, so no block of
        // pure padding is expected.
        for (std::size_t offset = 0, number = 0; offset < payload.size(); offset += 128, ++number, ++next) {
            ASSERT_LT(next, blocks.size()) << "record " << r;
            TBytes expected(payload.begin() + static_cast<long>(offset),
                            payload.begin() + static_cast<long>(std::min(payload.size(), offset + 128)));
            expected.resize(128, 0xFF);
            EXPECT_EQ(blocks[next].Command, vxsim::TSimModulePeer::ModuleCommand) << "record " << r;
            EXPECT_EQ(blocks[next].Number, static_cast<int>(number)) << "record " << r;
            EXPECT_EQ(blocks[next].Data, expected) << "record " << r << " block " << number;
        }
    }
    EXPECT_EQ(next, blocks.size()) << "no block beyond the records";

    // One value before the first record, one after each of the 300 records out of 301 with the
    // header counted, and a closing 100. The division rounds down: k 1 to 3 give 0 again, k 4
    // gives 1 and k 300 gives 99, so 100 appears just once, at the end.
    std::vector<int> progress = {0};
    for (int k = 1; k <= 300; ++k)
        progress.push_back(k * 100 / 301);
    progress.push_back(100);
    EXPECT_EQ(ValuesOf(FStatuses, 6), progress);
    EXPECT_EQ(StatusCodes().back(), 8);
    // The longer wait for blocks works through this factor, which has to be back at 1 when the run
    // ends, after a failure too.
    EXPECT_EQ(FLoader->Port().FTimeoutFactor, 1);
}

TEST_F(MotorPathRunTest, AMissingAcknowledgementOrABadRegisterReadEndsTheRun)
{
    struct TCase {
        const char* Name;
        std::function<void(vxsim::TSimMotor&, vxsim::TSimModulePeer&)> Fault;
        bool BlocksSent;
    } cases[] = {
        {"no acknowledgement of the fifth block", [](auto&, auto& peer) { peer.SetUnansweredBlock(4); }, true},
        {"register 1 reads 0", [](auto& motor, auto&) { motor.SetRegister(1, 0); }, false},
        {"a wrong register echo", [](auto& motor, auto&) { motor.SetFault({vxsim::TSimFault::WrongRegister}); }, false},
    };
    for (const TCase& c : cases) {
        // The cases share one motor. The old loader goes first, then the register and the fault
        // left by the case before are put back, and a new peer starts with an empty block list.
        FLoader.reset();
        FStatuses.clear();
        FMotor->SetRegister(1, IdentityWord);
        FMotor->ClearFault();
        FPeer = vxsim::TSimModulePeer::Install(*FMotor);
        c.Fault(*FMotor, *FPeer);
        std::vector<TBytes> payloads;
        const auto start = std::chrono::steady_clock::now();
        Run(ModuleContainer(20, payloads), 19200);
        const auto took = std::chrono::steady_clock::now() - start;
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();

        EXPECT_EQ(ErrorLog(), std::vector<std::string>{Failed}) << c.Name;
        // Status 9 carries the loader kind as its value, here 8.
        EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{9, 8, FLoader->RunId()}})) << c.Name;
        const auto blocks = FPeer->Blocks();
        // Blocks count from 0, so the unanswered block 4 is the fifth. The peer still records it,
        // which makes 5.
        EXPECT_EQ(blocks.size(), c.BlocksSent ? 5u : 0u) << c.Name << ": nothing after the failure";
        // Forty waits of 100 ms make the 4000 ms.
        if (c.BlocksSent)
            EXPECT_GE(tookMs, 4000) << c.Name << ": the block waits 40 times the normal time-out";
        EXPECT_EQ(FLoader->Port().FTimeoutFactor, 1) << c.Name;
    }
}

TEST_F(MotorPathRunTest, AMotorSilentAtEveryRateIsSearchedUntilTheRunIsStopped)
{
    // With -1 the motor listens at no rate, so the search finds nothing and has no end of its own.
    FMotor->SetListenBaud(-1);
    std::vector<TBytes> payloads;
    // Begin returns while the loader is still at work, so the test can stop it. Finish then waits
    // for its end.
    Begin(ModuleContainer(3, payloads), 19200);
    // Round the table and back to where the search began.
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*FLine, 'U').size() >= 11; }, 60000));
    FLoader->Terminate();
    Finish();

    const auto rates = RatesOf(FramesWith(*FLine, 'U'));
    // Nine rates make a round, so entries 10 and 11 are 19200 and 38400 again. Only the first
    // eleven frames are compared, since more may go out before the stop takes effect.
    const std::vector<int> round = {19200, 38400, 57600, 115200, 230400, 460800, 921600, 2400, 9600, 19200, 38400};
    EXPECT_EQ(std::vector<int>(rates.begin(), rates.begin() + 11), round);
    EXPECT_EQ(FinalStatuses(), (std::vector<TStatus>{{10, 0, FLoader->RunId()}}));
    EXPECT_EQ(ErrorLog(), std::vector<std::string>{});
    EXPECT_TRUE(FPeer->Blocks().empty());
}

} // namespace
