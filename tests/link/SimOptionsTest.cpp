// vxsim's options for a tester: registers set after the presets, a program and a password in the
// program module. Each case is parsed as vxsim parses its command line; a refusal must name the
// bad item, an accepted motor must answer with what was asked, before and after a restart.
#include "SimOptions.h"
#include "SimProgramModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using vxsim::TSimFrame;
using vxsim::TSimMotor;

// Runs each case through the same two steps as a command line: ParseSimOptions either returns
// options or throws, and BuildSimMotor applies accepted ones to the fixture's motor. The fixture
// writes the image files that the arguments refer to, then talks to the motor by frames at a clock
// the test moves. A refused case ends after its message is checked. An accepted case reads its
// registers, looks into the program module when it has one to check, restarts the motor and reads
// the registers again.
constexpr int SimOptionsAddress = 1;
// Added to the clock after the reset command, so that the second round of reads falls after the
// restart silence.
constexpr std::int64_t RestartDoneUs = 3000000;

// A small stored program: the length word, a program block of four code bytes, the end tag.
const std::vector<std::uint8_t> StoredImage{12, 0, 0xA1, 4, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0xAF};

// Mask picks the bits that matter when the rest of a register is not under test; Tolerance allows
// for a value with noise. The difference is taken after masking.
struct TExpectedRead {
    int Register;
    std::int32_t Value;
    std::uint32_t Mask = 0xFFFFFFFFu;
    int Tolerance = 0;
};

// A case is either a refusal, with Refusal set and nothing else checked, or an acceptance.
// Accepted and Refused build the two kinds, so that no case mixes them.
struct TSimOptionsCase {
    const char* Name;
    // After --pty; "{image}", "{bad-image}" and "{missing}" stand for files of the fixture.
    std::vector<std::string> Args;
    // What the refusal names; empty when the options are accepted.
    std::string Refusal;
    std::vector<TExpectedRead> Reads;
    // With this false and Password empty, the program module is not looked at, whether or not the
    // motor has one.
    bool HoldsProgram = false;
    std::string Password;
};

TSimOptionsCase Accepted(const char* name, std::vector<std::string> args, std::vector<TExpectedRead> reads,
                         bool holdsProgram = false, std::string password = {})
{
    return {name, std::move(args), {}, std::move(reads), holdsProgram, std::move(password)};
}

TSimOptionsCase Refused(const char* name, std::vector<std::string> args, std::string refusal)
{
    return {name, std::move(args), std::move(refusal), {}, false, {}};
}

// GoogleTest finds this by argument lookup and prints the case name instead of its own rendering
// of the struct.
void PrintTo(const TSimOptionsCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SimOptions : public testing::TestWithParam<TSimOptionsCase> {
protected:
    void SetUp() override
    {
        // The folder carries the case name, so cases run at the same time do not overwrite or
        // remove each other's files.
        Folder = std::filesystem::path(testing::TempDir()) / ("vxsim_options_" + std::string(GetParam().Name));
        std::filesystem::create_directories(Folder);
        Write("image.dmp", StoredImage);
        // Dropping the last byte removes the end tag 0xAF and leaves the length word at 12 for 11
        // bytes. No file is written for "{missing}", so that path leads nowhere.
        std::vector<std::uint8_t> truncated(StoredImage.begin(), StoredImage.end() - 1);
        Write("bad-image.dmp", truncated);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps image bytes from being changed as line ends on platforms that
        // translate them.
        std::ofstream out(Folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> args{"--pty"};
        // The argument is taken by copy because it may be replaced. Only an argument that is
        // exactly a placeholder is, so a placeholder inside a longer text stays as it is.
        for (std::string arg : GetParam().Args) {
            for (const char* file : {"image", "bad-image", "missing"})
                if (arg == "{" + std::string(file) + "}")
                    arg = (Folder / (std::string(file) + ".dmp")).string();
            args.push_back(arg);
        }
        return args;
    }

    // An empty result means that the motor gave no reply, for instance while it restarts.
    std::vector<std::uint8_t> Reply(std::uint8_t command, std::vector<std::uint8_t> params)
    {
        TSimFrame frame;
        frame.Command = command;
        frame.Params = std::move(params);
        const auto replies = Motor.HandleFrame(frame, NowUs);
        return replies.empty() ? std::vector<std::uint8_t>{} : replies[0].Bytes;
    }

    std::optional<std::int32_t> Read(int reg)
    {
        const auto b = Reply('P', {SimOptionsAddress, static_cast<std::uint8_t>(reg)});
        // Three header bytes and seven pairs make 17, which covers the last value byte at offset
        // 15. A shorter reply, such as a three-byte acknowledgement, counts as no value.
        if (b.size() < 17)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(b[9 + 2 * i]) << (8 * i);
        return static_cast<std::int32_t>(value);
    }

    // What a memory read (0x93) of the program module returns of its first bytes.
    std::vector<std::uint8_t> ProgramRead(std::size_t count)
    {
        const auto b = Reply(0x93, {SimOptionsAddress, 3, static_cast<std::uint8_t>(count), 0, 0});
        std::vector<std::uint8_t> bytes;
        // The first two parameters of the reply are not data, so memory starts at offset 3 + 2 * 2
        // = 7. The size check ends the loop on a short reply, which then yields fewer bytes than
        // asked for.
        for (std::size_t i = 0; i < count && 3 + 2 * (2 + i) < b.size(); ++i)
            bytes.push_back(b[3 + 2 * (2 + i)]);
        return bytes;
    }

    void ExpectReads(const char* when)
    {
        for (const TExpectedRead& r : GetParam().Reads) {
            const auto value = Read(r.Register);
            ASSERT_TRUE(value.has_value()) << when << ": register " << r.Register << " unanswered";
            // Both sides become unsigned before masking and 64 bits wide after it, so -1 compares
            // as 4294967295 with itself and the subtraction cannot overflow.
            const auto masked = static_cast<std::int64_t>(static_cast<std::uint32_t>(*value) & r.Mask);
            const auto expected = static_cast<std::int64_t>(static_cast<std::uint32_t>(r.Value) & r.Mask);
            EXPECT_LE(std::llabs(masked - expected), r.Tolerance) << when << ": register " << r.Register << " reads "
                                                                   << *value;
        }
    }

    std::filesystem::path Folder;
    TSimMotor Motor{SimOptionsAddress, 0};
    std::int64_t NowUs = 1000000;
};

TEST_P(SimOptions, TheMotorAnswersWithWhatWasSetOrTheRefusalNamesTheBadItem)
{
    const TSimOptionsCase& c = GetParam();
    // Stays empty when parsing throws, which is how the two outcomes are told apart below. An
    // exception of another type is not caught here and fails the test.
    std::optional<vxsim::TSimOptions> options;
    std::string refusal;
    try {
        options = vxsim::ParseSimOptions(Arguments());
    } catch (const vxsim::TSimBadOption& e) {
        refusal = e.what();
    }
    if (!c.Refusal.empty()) {
        EXPECT_FALSE(options.has_value()) << "accepted";
        EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << refusal;
        return;
    }
    ASSERT_TRUE(options.has_value()) << refusal;
    const auto program = vxsim::BuildSimMotor(Motor, *options);
    ExpectReads("built");
    if (c.HoldsProgram || !c.Password.empty()) {
        ASSERT_NE(program, nullptr);
        // Memory looks into the module directly, past the password, so a protected program must
        // still be there in full. Without a program the same 12 bytes are zeros.
        EXPECT_EQ(program->Memory(0, StoredImage.size()), c.HoldsProgram ? StoredImage : std::vector<std::uint8_t>(12, 0));
        const std::vector<std::uint8_t> none(StoredImage.size(), 0);
        // Over the link a password hides the program: the read is answered, but with zeros in
        // place of the image.
        const bool readable = c.HoldsProgram && c.Password.empty();
        EXPECT_EQ(ProgramRead(StoredImage.size()), readable ? StoredImage : none);
        EXPECT_EQ(program->Password(), c.Password);
    }
    // A restart comes back with the same motor.
    Reply('W', {SimOptionsAddress});
    NowUs += RestartDoneUs;
    ExpectReads("restarted");
}

const std::string NotANumber = "is not a number from -2147483648 to 0xFFFFFFFF";
// The flag is bit 4 (0x10) of register 237 on the servo and bit 8 (0x100) of register 25 on the
// stepper. The cases use it as mask and as value, so the other bits of the register are free.
constexpr std::uint32_t ServoProtectedBit = 1u << 4;
constexpr std::uint32_t StepperProtectedBit = 1u << 8;

// Some cases pin down finer rules. Registers are compared as numbers, so 36 and 0x24 count as set
// twice. Values may use the signed or the unsigned 32-bit range: 0xFFFFFFFF reads back as -1,
// while 0x100000000 and -2147483649 are each one step too far. In set_wins_over_the_password_flag
// register 237 reads 0, yet the module keeps its password.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimOptions,
    testing::Values(
        Accepted("unknown_model_code", {"--family", "46", "--set", "203=30"}, {{203, 30}, {1, 0x000B808A}}),
        Accepted("brake_bits_hex", {"--family", "46", "--set", "0x24=0x8000"}, {{36, 0x8000}}),
        Accepted("supply_with_its_noise", {"--family", "6", "--set", "198=300,203=99"},
                 {{198, 300, 0xFFFFFFFFu, 1}, {203, 99}}),
        Accepted("negative_decimal_and_hex", {"--set", "163=-5", "--set", "20=-0x10"}, {{163, -5}, {20, -16}}),
        Accepted("all_32_bits", {"--set", "20=0xFFFFFFFF,21=-2147483648"},
                 {{20, -1}, {21, static_cast<std::int32_t>(0x80000000u)}}),
        Accepted("after_the_module", {"--family", "46", "--module", "51", "--set", "105=0"}, {{105, 0}}),
        Accepted("dul85_short_identity", {"--family", "17", "--set", "1=0x4050"}, {{1, 0x4050}}),
        Accepted("program_big_servo", {"--family", "6", "--program", "{image}"}, {{237, 0, ServoProtectedBit}}, true),
        Accepted("program_small_servo_module", {"--module", "4", "--program", "{image}"}, {}, true),
        Accepted("protected_big_servo", {"--family", "6", "--program", "{image}", "--password", "secret"},
                 {{237, static_cast<std::int32_t>(ServoProtectedBit), ServoProtectedBit}}, true, "secret"),
        Accepted("protected_stepper", {"--family", "17", "--password", "abc", "--program", "{image}"},
                 {{25, static_cast<std::int32_t>(StepperProtectedBit), StepperProtectedBit}}, true, "abc"),
        Accepted("set_wins_over_the_password_flag", {"--family", "6", "--password", "secret", "--set", "237=0"},
                 {{237, 0}}, false, "secret"),
        Refused("no_equals", {"--set", "36"}, "\"36\" is not REG=VALUE"),
        Refused("register_past_255", {"--set", "256=1"}, "register \"256\" in \"256=1\""),
        Refused("register_not_a_number", {"--set", "x=1"}, "register \"x\" in \"x=1\""),
        Refused("value_past_32_bits", {"--set", "36=0x100000000"}, "value \"0x100000000\" of register 36 " + NotANumber),
        Refused("value_below_32_bits", {"--set", "36=-2147483649"}, "value \"-2147483649\" of register 36"),
        Refused("value_with_trailing_text", {"--set", "5=1,36=12abc"}, "value \"12abc\" of register 36"),
        Refused("value_with_two_signs", {"--set", "36=--5"}, "value \"--5\" of register 36"),
        Refused("value_missing", {"--set", "36="}, "value \"\" of register 36"),
        Refused("empty_item", {"--set", "36=1,,5=2"}, "an empty item in \"36=1,,5=2\""),
        Refused("set_twice", {"--set", "36=1", "--set", "0x24=2"}, "register 36 is set twice"),
        Refused("live_position", {"--set", "10=5"}, "register 10 is the motor's actual position"),
        Refused("set_without_value", {"--set"}, "--set needs a value"),
        Refused("program_missing", {"--family", "6", "--program", "{missing}"}, "missing.dmp\": No such file"),
        Refused("program_not_an_image", {"--family", "6", "--program", "{bad-image}"},
                "bad-image.dmp\" is not a program image"),
        Refused("program_without_module", {"--program", "{image}"}, "--program needs a program module"),
        Refused("password_without_module", {"--password", "secret"}, "--password needs a program module"),
        Refused("password_zero", {"--family", "6", "--password", "0"}, "\"0\" means no password"),
        Refused("password_empty", {"--family", "6", "--password", ""}, "--password needs a text of 1 to 253")),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
