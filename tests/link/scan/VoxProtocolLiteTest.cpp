// The scan's port: register reads of every type, the identification of motors and modules,
// and the texts of the scan's grid.
#include "ScanFixture.h"

#include "link/VoxProtocolLite.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>

using vx::VoxProtocolLite;
using vxtest::TScanLine;

namespace {

constexpr int Com = 9;

// What an operation threw, as one word.
std::string Failure(const std::function<void()>& operation)
{
    // TSerErr is caught ahead of vx::Exception, so its code is reported even if it is one of those
    // too. Code 3 is what the tests below see when a reply does not come in full.
    try {
        operation();
    } catch (const vx::TSerErr& e) {
        return "TSerErr " + std::to_string(e.Code);
    } catch (const vx::Exception& e) {
        return e.what();
    } catch (int code) {
        return "int " + std::to_string(code);
    }
    return "none";
}

int CountFrames(const TScanLine& line, std::uint8_t command)
{
    int n = 0;
    for (const auto& frame : line.Line->Frames())
        n += frame.Command == command;
    return n;
}

// The line is declared before the port, and the port is opened in the constructor body, when the
// mapping to the pseudo-terminal is already in place.
class VoxProtocolLiteOnPty : public ::testing::Test {
protected:
    VoxProtocolLiteOnPty() { FLite.Open(); }
    TScanLine FLine{Com};
    VoxProtocolLite FLite{Com, 19200};
};

} // namespace

TEST_F(VoxProtocolLiteOnPty, ReadsARegisterAsEachType)
{
    vxtest::MakeSmallServo(FLine.Motor(), 17, 1, 0);
    FLine.Motor().SetRegister(40, static_cast<std::int32_t>(0x8234ABCD));
    // 0x8234ABCD has the top bit set in both the whole word and its low half, so a wrong sign
    // treatment shows: rtU16 gives 43981, rtS16 gives -21555. The unlisted type 7 gives 0, with no
    // error.
    struct {
        int Type;
        int Expected;
    } const cases[] = {
        {VoxProtocolLite::rtU8, 0xCD},
        {VoxProtocolLite::rtU16, 0xABCD},
        {VoxProtocolLite::rtS16, static_cast<std::int16_t>(0xABCD)},
        {VoxProtocolLite::rt32, static_cast<int>(0x8234ABCD)},
        {7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FLite.ReadRegister(17, 40, c.Type), c.Expected) << "type " << c.Type;
    // The request is the register protocol's read frame.
    const auto frames = FLine.Line->Frames();
    ASSERT_FALSE(frames.empty());
    // After the three 'P' come the address and its complement (17 and 0xEE), the register and its
    // complement (40 and 0xD7), then two 0xAA. The type is absent, as it merely decides how the
    // answer is read.
    const std::vector<std::uint8_t> request = {'P', 'P', 'P', 17, 0xEE, 40, 0xD7, 0xAA, 0xAA};
    EXPECT_EQ(frames.back().Bytes, request);
}

TEST_F(VoxProtocolLiteOnPty, ReplyLengthsAndWrongBytes)
{
    vxtest::MakeSmallServo(FLine.Motor(), 17, 1, 0);
    FLine.Motor().SetRegister(40, 0x1234);

    // Fewer than four data bytes never fill the 19 bytes awaited first.
    FLine.Motor().SetReadLength(2);
    EXPECT_EQ(Failure([&] { FLite.ReadRegister(17, 40, VoxProtocolLite::rtU16); }), "TSerErr 3");
    // Surplus data pairs are read over.
    FLine.Motor().SetReadLength(6);
    EXPECT_EQ(FLite.ReadRegister(17, 40, VoxProtocolLite::rtU16), 0x1234);
    FLine.Motor().SetReadLength(4);

    FLine.Motor().SetFault({vxsim::TSimFault::WrongRegister, true});
    EXPECT_EQ(Failure([&] { FLite.ReadRegister(17, 40, VoxProtocolLite::rtU16); }), VoxProtocolLite::MismatchText);
    // Bytes of the refused reply may still be waiting, and the next read would take them for its
    // own answer.
    FLite.PurgeInput();
    FLine.Motor().SetFault({vxsim::TSimFault::Silence});
    EXPECT_EQ(Failure([&] { FLite.ReadRegister(17, 40, VoxProtocolLite::rtU16); }), "TSerErr 3");
}

TEST_F(VoxProtocolLiteOnPty, IdentifiesFamiliesAndModules)
{
    struct TCase {
        const char* Name;
        std::function<void(vxsim::TSimMotor&)> Setup;
        int Family;
        std::string FamilyName;
        bool ModuleValid;
        int ModuleType;
        std::string ModuleFirmware;
        bool StatusQueried;
    };
    // In these cases the module type comes from register 168 for family 17 and from register 105
    // otherwise, with the '_' query when 105 holds 0. Types 52 and 53 take their version from the
    // information block, type 4 from the status byte, where 0x1A reads as v1.10. The motor is
    // shared between rounds, so what one Setup leaves behind is still there in the next.
    const TCase cases[] = {
        {"small servo, no module",
         [](auto& m) { vxtest::MakeSmallServo(m, 17, 1, 0x25); }, 0, "Vox50-141", true, 0, "N/A", true},
        {"small servo, module through register 105",
         [](auto& m) { vxtest::MakeSmallServo(m, 17, 1, 0x25); m.SetRegister(105, 0x43); }, 0, "Vox50-141", true, 57,
         "N/A", false},
        {"small servo with a Zek module",
         [](auto& m) { vxtest::MakeSmallServo(m, 17, 1, 0x25); vxsim::FitModuleStatus(m, {4, 0x1A, 9, 9}); }, 0,
         "Vox50-141", true, 4, "v1.10", true},
        {"big servo with an Ethernet module",
         [](auto& m) {
             vxsim::SetScanIdentity(m, {14, 17, 12, 1, 0x0085});
             m.SetRegister(105, 0);
             // '5' is byte 53, the module type. The status byte 0x33 would read as v3.03, but a
             // type 53 module is shown with the information block's 0x0C02: low byte 2, next byte
             // 12, v2.12.
             vxsim::FitModuleStatus(m, {'5', 0x33});
             vxsim::FitInfoBlock(m, 0x0C02);
         },
         14, "Vox400", true, 53, "v2.12", true},
        {"stepper of family 17 with an Ethernet module",
         [](auto& m) { vxtest::MakeStepperWithEthernet(m, 17, 1, 0x0503); }, 17, "DUL85", true, 52, "v3.05", false},
        {"stepper of family 17 without a module",
         [](auto& m) { vxtest::MakeStepperWithEthernet(m, 17, 1, 0); m.SetRegister(168, 0); }, 17, "DUL85", false, 0,
         "N/A", false},
        {"stepper whose model code is outside the lists",
         [](auto& m) {
             vxsim::SetScanIdentity(m, {1, 17, 99, 1, 0x0031});
             m.SetRegister(105, 0);
             vxsim::FitModuleStatus(m, {0});
         },
         1, "DUL75", true, 0, "N/A", true},
        {"module status refused",
         [](auto& m) {
             vxtest::MakeSmallServo(m, 17, 1, 0x25);
             m.SetCommandHandler('_', [](vxsim::TSimMotor&, const vxsim::TSimFrame&) {
                 return std::optional<std::vector<std::uint8_t>>(
                     vxsim::TSimReplyBuilder('_').Pair(1).Pair(0).EndSync().Take());
             });
         },
         0, "Vox50-141", false, 0, "N/A", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FLine.Line->ClearRecord();
        c.Setup(FLine.Motor());
        VoxProtocolLite lite(Com, 19200);
        // FLite gives the port up before the new object opens it. The new object starts without
        // the family or module found in the previous round.
        FLite.Close();
        lite.Open();
        lite.Identify(17);
        EXPECT_EQ(lite.GetFamily(), c.Family);
        EXPECT_EQ(lite.GetFamilyName(), c.FamilyName);
        EXPECT_EQ(lite.FModuleValid, c.ModuleValid);
        EXPECT_EQ(lite.ModuleType(), c.ModuleType);
        EXPECT_EQ(lite.GetModuleFirmwareText(), c.ModuleFirmware);
        EXPECT_EQ(CountFrames(FLine, '_') > 0, c.StatusQueried);
    }
}

TEST_F(VoxProtocolLiteOnPty, IdentityWordDecodesToTheFamilyAndVersion)
{
    vxsim::SetScanIdentity(FLine.Motor(), {6, 17, 14, 1, 0x208B});
    FLine.Motor().ClearFault();
    FLine.Motor().SetRegister(105, 1);
    FLite.Identify(17);
    // Family 6 shifted left by 14 is 0x18000, and 0x208B below it makes 0x1A08B. Bit 0x2000 is the
    // beta flag and is dropped from the version, leaving 0x008B.
    EXPECT_EQ(FLite.FIdentity, 0x1A08Bu);
    EXPECT_EQ(FLite.GetFamily(), 6);
    EXPECT_EQ(FLite.GetFirmwareVersion(), 0x008B);
    EXPECT_TRUE(FLite.IsBeta());
    EXPECT_EQ(FLite.ModuleType(), 50);

    // An identity word with a family code no table knows.
    FLine.Motor().SetRegister(1, (10 << 14) | 0x40);
    FLite.Identify(17);
    EXPECT_EQ(FLite.GetFamily(), 10);
    EXPECT_EQ(FLite.GetFamilyName(), "");
}

TEST_F(VoxProtocolLiteOnPty, AnInformationBlockThatNeverComesEndsAtItsDeadline)
{
    // The module is announced, but 0x86 gets no answer.
    vxtest::MakeStepperWithEthernet(FLine.Motor(), 17, 1, 0x0503);
    FLine.Motor().SetCommandHandler(0x86, [](vxsim::TSimMotor&, const vxsim::TSimFrame&) {
        return std::optional<std::vector<std::uint8_t>>();
    });
    FLite.Identify(17);
    EXPECT_TRUE(FLite.FModuleValid);
    EXPECT_EQ(FLite.GetModuleFirmwareText(), "v0.00");
    // One silent attempt costs a read time-out (about 200 ms): the 5 s deadline allows some
    // twenty-five, far from the 300 attempts (a minute) it would otherwise take.
    const int attempts = CountFrames(FLine, 0x86);
    // Wide limits around 5 s / 200 ms = 25: ten leaves room for a slow machine, thirty still
    // proves that the deadline stopped the attempts.
    EXPECT_GE(attempts, 10);
    EXPECT_LE(attempts, 30);
}

TEST(VoxProtocolLiteTexts, FirmwareVersionTexts)
{
    // Two layouts occur. Families 0, 1 and 17 split the low byte into nibbles, so 0x00D2 is
    // v13.02. Families 6, 14 and 126 start the major part at bit 6: 0x0FCA >> 6 is 63, with 10
    // below it. The beta mark comes from the argument and not from the word, and an unknown family
    // gives an empty text.
    struct {
        int Family;
        std::uint16_t Word;
        bool Beta;
        const char* Text;
    } const cases[] = {
        {0, 0x0025, false, "v2.05"},   {0, 0x00D2, false, "v13.02"},  {1, 0x4031, true, "v3.01 beta"},
        {17, 0x40FF, false, "v15.15"}, {6, 0x008B, false, "v2.11"},   {126, 0x0FCA, true, "v63.10 beta"},
        {14, 0x0045, false, "v1.05"},  {10, 0x0045, false, ""},        {2, 0x0045, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::ScanMotorFirmwareText(c.Family, c.Word, c.Beta), c.Text) << c.Family << " " << c.Word;

    EXPECT_EQ(vx::ScanModuleFirmwareText(3, 0x29, 0), "v2.09");
    EXPECT_EQ(vx::ScanModuleFirmwareText(8, 0x2B, 0), "v2.11");
    EXPECT_EQ(vx::ScanModuleFirmwareText(56, 0, 0x0A0B), "v11.10");
    // Types 56 and 52 use the third argument, with the low byte as the major part; the 0xFF above
    // the second byte of 0xFF07FF is ignored.
    EXPECT_EQ(vx::ScanModuleFirmwareText(52, 0, 0xFF07FF), "v255.07");
    EXPECT_EQ(vx::ScanModuleFirmwareText(50, 0x29, 0x0A0B), "N/A");
    EXPECT_EQ(vx::ScanModuleFirmwareText(0, 0, 0), "N/A");
}

TEST(VoxProtocolLiteTexts, NameTables)
{
    EXPECT_EQ(vx::ScanFamilyName(54), "Vox4500");
    EXPECT_EQ(vx::ScanFamilyName(126), "WZ505K3");
    EXPECT_EQ(vx::ScanFamilyName(2), "");
    EXPECT_EQ(vx::ScanModelName(22), "Vox1500 -D5/D6");
    EXPECT_EQ(vx::ScanModelName(55), "WZ505K3xxxxP");
    EXPECT_EQ(vx::ScanModelName(102), "RUK513");
    EXPECT_EQ(vx::ScanModelName(19), "");
    EXPECT_EQ(vx::ScanModuleName(7), "VOX00-Zek");
    EXPECT_EQ(vx::ScanModuleName(57), "VOX00-B42");
    EXPECT_EQ(vx::ScanModuleName(9), "");
    // The suffix brings its own " + ", so it can be appended to a model name as it is; type 0 adds
    // nothing.
    EXPECT_EQ(vx::ScanFastModuleSuffix(1), " + VOX00-Rx (Not supported)");
    EXPECT_EQ(vx::ScanFastModuleSuffix(55), " + VOX00-EPx");
    EXPECT_EQ(vx::ScanFastModuleSuffix(0), "");
}
