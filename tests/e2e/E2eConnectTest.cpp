// The program and its simulated motor as a newcomer starts them (scripts/run): every family
// preset is identified, its register image read and its status polled, with sound frames and
// no write the program was not asked for; and vxsim refuses bad options.
#include "E2eKit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace vxtest;

class E2eConnect : public ::testing::TestWithParam<TConnectCase> {};

// Starts the simulator before the program, waits until ConnectDone accepts the frame log or the
// time is up, then judges a single copy of that log.
TEST_P(E2eConnect, TheProgramIdentifiesTheMotorReadsItsImageAndPollsIt)
{
    const TConnectCase& c = GetParam();
    TWholeProgram run(BuiltPrograms());
    ASSERT_TRUE(run.StartSim({"--family", std::to_string(c.Family)})) << run.Output();
    run.StartProgram();
    const bool done = run.WaitForLog([&](const auto& log) { return ConnectDone(log, c); }, ConnectBoundMs);
    const auto log = run.Log().Entries();
    // Not an ASSERT: after a timeout the checks below still run and show which frames were wrong
    // and which process died.
    EXPECT_TRUE(done) << log.size() << " log lines\n" << run.Output();
    EXPECT_EQ(ConnectFaults(log, c), "");
    EXPECT_TRUE(run.Program()->Running()) << run.Output();
    EXPECT_TRUE(run.Sim()->Running()) << run.Output();
}

INSTANTIATE_TEST_SUITE_P(Presets, E2eConnect, ::testing::ValuesIn(ConnectCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TBadOptionCase {
    const char* Name;
    std::vector<std::string> Args;
};

// GoogleTest finds this overload by argument type and shows the case by its name; without it a
// failure would print the raw bytes of the struct.
void PrintTo(const TBadOptionCase& c, std::ostream* os)
{
    *os << c.Name;
}

class E2eBadOptions : public ::testing::TestWithParam<TBadOptionCase> {};

TEST_P(E2eBadOptions, VxsimRefusesWithOneLineAndExitCode2)
{
    TTempDir dir;
    const auto output = dir / "out";
    TChildProcess sim(BuiltPrograms().Vxsim, GetParam().Args, {}, output.string());
    // The exit code and the complete output exist only once the process has ended, so the test
    // stops here if it has not.
    ASSERT_TRUE(sim.WaitForExit(20000));
    EXPECT_EQ(sim.ExitCode(), 2);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    const std::string message = text.str();
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(message.rfind("vxsim: ", 0), 0u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

// Each command line is meant to hold a single fault. All but the last carry --pty, so that a
// missing line is not what gets them refused; no_line leaves it out for that very reason.
INSTANTIATE_TEST_SUITE_P(
    Options, E2eBadOptions,
    ::testing::Values(TBadOptionCase{"unknown_option", {"--pty", "--colour", "red"}},
                      TBadOptionCase{"unknown_family", {"--pty", "--family", "5"}},
                      TBadOptionCase{"family_not_a_number", {"--pty", "--family", "6x"}},
                      TBadOptionCase{"unknown_module", {"--pty", "--module", "warp-drive"}},
                      TBadOptionCase{"missing_value", {"--pty", "--serial"}},
                      TBadOptionCase{"abs_encoder_on_a_stepper", {"--pty", "--family", "17", "--abs-encoder"}},
                      TBadOptionCase{"no_line", {"--family", "0"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
