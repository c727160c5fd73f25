// vxsim's big-servo presets as a program: what the identification and the tables read of them,
// read over its pseudo-terminal as the program's link reads it.
#include "E2eKit.h"
#include "ScopedEnv.h"
#include "link/MotorFraming.h"
#include "link/SerCom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace vxtest;

// The same number must name the environment variable and the port: VELTRIX_COM9 is what leads port
// 9 to the simulator.
constexpr int VxsimPresetsComPort = 9;

// One simulator start and one register read. Args go to vxsim unchanged, and Expected is the whole
// 4-byte value.
struct TVxsimRegisterCase {
    const char* Name;
    std::vector<std::string> Args;
    int Register;
    std::uint32_t Expected;
};

// Has to stay in the namespace of its type, because GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const TVxsimRegisterCase& c, std::ostream* os)
{
    *os << c.Name;
}

class E2eVxsimPresets : public ::testing::TestWithParam<TVxsimRegisterCase> {};

// Each case starts a simulator of its own, so options such as --set in one case cannot colour the
// reading of another.
TEST_P(E2eVxsimPresets, TheRegisterReadsAsTheFamilyReportsIt)
{
    const TVxsimRegisterCase& c = GetParam();
    TWholeProgram run(BuiltPrograms());
    ASSERT_TRUE(run.StartSim(c.Args)) << run.Output();
    // The simulator must be running before its pseudo-terminal path can be used, and the mapping
    // must stand before the port is opened.
    TScopedEnv mapping("VELTRIX_COM" + std::to_string(VxsimPresetsComPort), run.SlavePath());
    vx::TSerCom port(VxsimPresetsComPort, 19200, 8192, 0);
    port.Open();
    vx::TMotorFraming frames(port);
    // The cast makes the comparison unsigned: 0x80000001 would be a negative number as a signed
    // 32-bit value.
    EXPECT_EQ(static_cast<std::uint32_t>(frames.ReadRegister(1, c.Register, 4)), c.Expected) << run.Output();
}

// The identity rows follow a pattern: the family shifted left by 14, plus 0x8A or 0x8B. For family
// 46 that is 0xB8000 + 0x8A = 0x000B808A. Register 105 combines two options: the module gives the
// low part (1, 2 or 3 here) and --abs-encoder sets the top bit, so module 50 with the encoder
// reads 0x80000001. The two --set rows start vxsim with the same list and read one register each,
// which shows that both entries of the list take effect and that 30 replaces the preset's 16. Case
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BigServos, E2eVxsimPresets,
    ::testing::Values(
        TVxsimRegisterCase{"identity_46", {"--family", "46"}, 1, 0x000B808Au},
        TVxsimRegisterCase{"model_46", {"--family", "46"}, 203, 16},
        TVxsimRegisterCase{"serial_46", {"--family", "46", "--serial", "4711"}, 204, 4711},
        TVxsimRegisterCase{"identity_70", {"--family", "70"}, 1, 0x0011808Au},
        TVxsimRegisterCase{"model_70", {"--family", "70"}, 203, 40},
        TVxsimRegisterCase{"identity_94", {"--family", "94"}, 1, 0x0017808Bu},
        TVxsimRegisterCase{"model_94", {"--family", "94"}, 203, 46},
        TVxsimRegisterCase{"model_6", {"--family", "6"}, 203, 14},
        TVxsimRegisterCase{"identity_22", {"--family", "22"}, 1, 0x0005808Bu},
        TVxsimRegisterCase{"model_22", {"--family", "22"}, 203, 18},
        TVxsimRegisterCase{"identity_102", {"--family", "102"}, 1, 0x0019808Bu},
        TVxsimRegisterCase{"model_102", {"--family", "102"}, 203, 48},
        TVxsimRegisterCase{"identity_110", {"--family", "110"}, 1, 0x001B808Bu},
        TVxsimRegisterCase{"model_110", {"--family", "110"}, 203, 50},
        TVxsimRegisterCase{"identity_38", {"--family", "38"}, 1, 0x0009808Bu},
        TVxsimRegisterCase{"model_38", {"--family", "38"}, 203, 24},
        TVxsimRegisterCase{"identity_118", {"--family", "118"}, 1, 0x001D808Bu},
        TVxsimRegisterCase{"model_118", {"--family", "118"}, 203, 52},
        TVxsimRegisterCase{"identity_126", {"--family", "126"}, 1, 0x001F808Bu},
        TVxsimRegisterCase{"model_126", {"--family", "126"}, 203, 54},
        TVxsimRegisterCase{"no_module_38", {"--family", "38"}, 105, 0},
        TVxsimRegisterCase{"version_126", {"--family", "126"}, 205, 0x0120},
        TVxsimRegisterCase{"model_14", {"--family", "14"}, 203, 12},
        TVxsimRegisterCase{"no_module_46", {"--family", "46"}, 105, 0},
        TVxsimRegisterCase{"b41_abs_encoder_46", {"--family", "46", "--module", "50", "--abs-encoder"}, 105, 0x80000001u},
        TVxsimRegisterCase{"px_14", {"--family", "14", "--module", "51"}, 105, 2},
        TVxsimRegisterCase{"fastio_6", {"--family", "6", "--module", "fastio"}, 105, 3},
        TVxsimRegisterCase{"abs_encoder_6", {"--family", "6", "--abs-encoder"}, 105, 0x80000000u},
        TVxsimRegisterCase{"divider_46", {"--family", "46"}, 157, 1},
        TVxsimRegisterCase{"in_position_94", {"--family", "94"}, 35, 0x10},
        TVxsimRegisterCase{"set_model_46", {"--family", "46", "--set", "203=30,36=0x8000"}, 203, 30},
        TVxsimRegisterCase{"set_brake_bits_46", {"--family", "46", "--set", "203=30,36=0x8000"}, 36, 0x8000}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
