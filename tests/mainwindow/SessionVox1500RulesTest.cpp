// The program against simulated Vox1500, WZ501K6 and Vox3000 motors on COM1: the sample time
// and the entry limits of the motion rows, the option sets of the hardware function setups, the
// rotary table, the motor commands and the status panel, as the motor answers them.
#include "LampPictures.h"
#include "SessionKit.h"
#include "SimModules.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "params/ParamBitLamps3.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlCombo3.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlRadioGroup2.h"
#include "platform/WindowMessages.h"
#include "tables/FamilyTables.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace vxtest;

namespace {

// Family numbers as MotorFor takes them and as Window->FMotorFamily reports them after the
// connect. They are not the model numbers of SelectMotorModel: model 24 there ends up as family
// 38.
constexpr int Vox1500Family = 22;
constexpr int Vox3000Family = 38;
constexpr int Wz501Family = 102;

// One register write the motor received: its register, width and value.
struct TVoxWrite {
    // Width is the byte count the frame carried, so the same value written as 2 and as 4 bytes
    // compares unequal. Value is signed: WritesSince extends the sign of a 2-byte value.
    int Reg;
    int Width;
    std::int32_t Value;
    bool operator==(const TVoxWrite&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so a write
// reads "5 := 25560 (4)" instead of a dump of bytes. It has to stay in the namespace of TVoxWrite.
void PrintTo(const TVoxWrite& w, std::ostream* out) { *out << w.Reg << " := " << w.Value << " (" << w.Width << ")"; }

// A test calls MotorFor, seeds further registers, then calls Online, so that the initial reads
// already meet the seeded values. To check what an action sent, it takes a Mark, acts, waits for
// Idle and compares WritesSince of that mark.
class VoxSession : public TSessionFixture {
protected:
    // The close has to happen here: the body of this destructor runs while Line, Motor and Module
    // still exist, whereas the base class destructor runs after they are gone.
    ~VoxSession() override { Close(); }

    // The motor of the family on COM1, its registers seeded before the program starts.
    vxsim::TSimMotor& MotorFor(int family, int module = 0, bool absEncoder = false)
    {
        // Line and Motor are set anew on each call, so a test may run several sessions in a row.
        // The returned reference lives as long as Motor holds the simulated motor.
        Line = &MotorOn(1, family);
        Motor = Line->Motor();
        Module = FitBigServoOptions(*Motor, family, module, absEncoder);
        return *Motor;
    }
    // The program started against it, once the initial reads are through.
    void Online(int family)
    {
        // A failed assertion returns from this helper only. Callers therefore wrap it in
        // ASSERT_NO_FATAL_FAILURE, or the test would go on without a connected window.
        Start();
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == family; }, 60000)) << Window->FMotorFamily;
        ASSERT_TRUE(Idle());
    }
    bool Idle()
    {
        // Both conditions are needed: the state says that the link is serving its queue, the empty
        // queue that nothing is left to send. Checks that something was not written mean little
        // before this returns true.
        return WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); }, 30000);
    }

    // Adds a non-fatal failure and returns null when no row has this register and caption, so the
    // report names the row. The caption matters because several rows can share a register, such as
    // 28, 36 or 39.
    vx::CParamControl* Control(int reg, const char* caption) const
    {
        vx::CParamControl* control = Window->FindControlByRegisterAndCaption(reg, caption);
        if (!control)
            ADD_FAILURE() << "no " << caption << " on register " << reg;
        return control;
    }
    vx::CParamControlEdit* Edit(int reg, const char* caption) const
    {
        // Null also when the row exists but is not an edit row; in that case no failure has been
        // recorded.
        return dynamic_cast<vx::CParamControlEdit*>(Control(reg, caption));
    }
    std::string Shown(int reg, const char* caption) const
    {
        const vx::CParamControlEdit* edit = Edit(reg, caption);
        // The "?" stands for a missing row and matches none of the expected texts. Inside
        // WaitShown a missing row records a failure at each poll, not just once.
        return edit ? edit->ValueLabel()->text().trimmed().toStdString() : "?";
    }
    // Waits until the row shows the text; false when it never does.
    bool WaitShown(int reg, const char* caption, const std::string& text)
    {
        return WaitUntil([&] { return Shown(reg, caption) == text; }, 30000);
    }
    // A typed entry confirmed with Enter; the status code it gave.
    int Enter(int reg, const char* caption, const char* text)
    {
        vx::CParamControlEdit* edit = Edit(reg, caption);
        if (!edit || !edit->Entry())
            return -1;
        const TStatusHeld held(*Window);
        // LastStatusCode is static and would still hold the code of an earlier entry. Presetting
        // -1 makes a result of -1 mean that no status arrived, or, from the return above, that the
        // row has no entry field.
        vx::TfrmVeltrix::LastStatusCode = -1;
        edit->Entry()->setText(text);
        edit->EntryConfirmed();
        // The status comes as a message to the window.
        Drain();
        return vx::TfrmVeltrix::LastStatusCode;
    }
    void Choose(int reg, const char* caption, const char* item)
    {
        auto* combo = dynamic_cast<vx::CParamControlCombo*>(Control(reg, caption));
        ASSERT_NE(combo, nullptr) << caption;
        // The text has to match the item exactly, including case. A failed assertion leaves only
        // this helper, so the caller carries on and its own waits fail as well.
        const int index = combo->ComboBox()->findText(item);
        ASSERT_GE(index, 0) << caption << " has no " << item;
        combo->ComboChange(index);
        Drain();
    }
    // A read of the register, as a click on a row's caption asks for one.
    void ReadAgain(int reg, int width = 4)
    {
        // This only queues the read and returns before the answer. The caller has to wait for the
        // effect it expects, or for Idle when it expects none. Registers 37, 42 and 236 are read
        // with width 2 in these tests.
        Window->SessionQueue().QueueReadRegister(Window->FMotorAddress, reg, -1, false, width);
    }

    // The register writes the motor received since the mark.
    std::vector<TVoxWrite> WritesSince(std::size_t mark, std::optional<int> only = std::nullopt) const
    {
        // Params holds the register at index 1, the byte count at 2 and the value from 3 on, low
        // byte first. The bytes D8 63 00 00 with count 4 give 0x63D8 = 25560. Frames of another
        // command, or shorter than their count says, are skipped.
        std::vector<TVoxWrite> out;
        const auto frames = Line->Frames();
        for (std::size_t i = mark; i < frames.size(); ++i) {
            const auto& p = frames[i].Params;
            if (frames[i].Command != 'R' || p.size() < 3 || p.size() < 3u + p[2])
                continue;
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < p[2] && b < 4; ++b)
                v |= static_cast<std::uint32_t>(p[3 + b]) << (8 * b);
            std::int32_t value = static_cast<std::int32_t>(v);
            // Two bytes FF FF have to read as -1, not 65535, so the sign is extended from bit 15.
            // A 4-byte value gets its sign from the cast above.
            if (p[2] == 2)
                value = static_cast<std::int16_t>(v);
            // The link sends a frame again when the answer comes late: one write, not two.
            const TVoxWrite write{p[1], p[2], value};
            // A frame is dropped as a repeat only if it equals the last write kept and its bytes
            // equal those of the frame directly before it. A read in between makes it count again.
            // Index i - 1 is reached only with out non-empty, so i is then at least mark + 1.
            if ((!only || *only == p[1]) && (out.empty() || !(out.back() == write) || frames[i].Bytes != frames[i - 1].Bytes))
                out.push_back(write);
        }
        return out;
    }
    // The mark is a count of frames, not of writes, so reads move it too. It belongs to the
    // current Line and means nothing after another MotorFor.
    std::size_t Mark() const { return Line->Frames().size(); }

    // The control a row of the family's status list built: the page and test lists come first.
    vx::CParamControl* StatusRow(int row) const
    {
        // Controls are numbered through the page list, the test list and the status list in turn.
        // With 100 page rows and 20 test rows, status row 25 would be control 145. The offsets
        // depend on the family, so the window has to be online first.
        const vx::ParamListDirectory* lists = vx::FamilyParamLists(Window->FMotorFamily);
        return Window->Control(lists->Pages().RowCount + lists->Test().RowCount + row);
    }
    void ClickLamp(vx::CParamBitLamps3& lamps, int bit)
    {
        // Sends press and release to the same point, the centre of the lamp of this bit. The
        // release carries NoButton as its held buttons, because Qt reports the state after the
        // event. sendEvent delivers at once, so events on the stack are enough.
        QWidget* image = lamps.Image();
        const QPointF local(LampRect(lamps, bit).center());
        const QPointF global(image->mapToGlobal(local));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &release);
    }

    // Not owned: it points to the line that MotorOn returned and is null before MotorFor. After
    // Lines.clear() it must not be used until MotorFor has set it again.
    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimModule> Module;
};

// The parameter is the motor family, so each test of this class runs once per family in the
// instantiation below.
class VoxSampleTime : public VoxSession, public testing::WithParamInterface<int> {};

std::string VoxFamilyName(const testing::TestParamInfo<int>& info)
{
    // GoogleTest wants unique names of letters, digits and underscores here. Family 22 gives the
    // suffix "Family22".
    return "Family" + std::to_string(info.param);
}

// The motion scales of every control of registers 121 to 206, which the sample time leaves alone.
std::map<int, double> FilterAndInfoScales(const vx::TfrmVeltrix& window)
{
    // Keyed by control index and not by register, since one register can have several controls.
    // Two such maps compare equal only while the window keeps the same list of controls.
    std::map<int, double> scales;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl* control = window.Control(i);
        if (control->Register() >= 121 && control->Register() <= 206)
            scales[i] = control->GetScale();
    }
    return scales;
}

} // namespace

// The initial reads bring 157 = 2 before 236: the divider holds across the base period.
TEST_P(VoxSampleTime, TheDividerAndTheBasePeriodScaleTheMotionRows)
{
    vxsim::TSimMotor& motor = MotorFor(GetParam());
    motor.SetRegister(157, 2);
    motor.SetRegister(236, 0);
    motor.SetRegister(39, 0);
    motor.SetRegister(65, 12780);
    motor.SetRegister(73, 1600);
    motor.SetRegister(11, 1000);
    ASSERT_NO_FATAL_FAILURE(Online(GetParam()));
    // Taken after the initial reads, so it already holds whatever the start itself set. The
    // comparison at the end covers the changes of period, divider and resolution made below.
    const std::map<int, double> untouched = FilterAndInfoScales(*Window);

    // A raw velocity counts per sample, so a longer sample time makes the same number a lower
    // speed. The 12780 that means 4500 RPM at divider 1 means 2250 RPM at divider 2.
    EXPECT_TRUE(WaitShown(65, "Velocity 1 (V1)", "2250")) << Shown(65, "Velocity 1 (V1)");
    EXPECT_EQ(Shown(73, "Acceleration 1 (A1)"), "108338");
    // The factor widens the raw limit with the divider: 2 × 12780 = 25560, which at divider 2 is
    // again 4500 RPM. That is why 4500 is taken below and 4501 refused.
    EXPECT_DOUBLE_EQ(Edit(5, "Max velocity")->LimitFactor(), 2);

    std::size_t mark = Mark();
    EXPECT_EQ(Enter(5, "Max velocity", "4500"), vx::stClear);
    EXPECT_TRUE(WaitUntil([&] { return motor.Register(5) == 25560; }, 20000)) << motor.Register(5);
    EXPECT_EQ(Enter(5, "Max velocity", "4501"), vx::stAboveMax);
    // The raw limits of "Error deceleration" hold: 1600 is a quarter of the RPM/s² it was.
    EXPECT_EQ(Enter(32, "Error deceleration", "200000"), vx::stAboveMax);
    // Acceleration falls with the square of the sample time. The 1600 that would be about 433353
    // RPM/s² at divider 1 is 108338.3 at divider 2, the same figure row 73 shows for its 1600.
    EXPECT_EQ(Edit(32, "Error deceleration")->LimitText(), "108338.3");
    ASSERT_TRUE(Idle());
    // One write for two entries: the refused 4501 sent nothing. The Idle above makes sure that a
    // late write would already be among the frames.
    EXPECT_EQ(WritesSince(mark, 5), (std::vector<TVoxWrite>{{5, 4, 25560}}));
    EXPECT_TRUE(WritesSince(mark, 32).empty());

    // 1 ms internal cycle time: the sample time follows the motor's echo.
    auto* cycle = dynamic_cast<vx::CParamControlCheckBox*>(Control(236, "Use 1ms internal cycle time"));
    ASSERT_NE(cycle, nullptr);
    cycle->CheckClick(true);
    EXPECT_TRUE(WaitUntil([&] { return Window->FSampleTime == 0.002; }, 20000)) << Window->FSampleTime;
    // The write reaches the motor through the protocol thread's queue, after the window's change.
    EXPECT_TRUE(WaitUntil([&] { return (motor.Register(236) & 0x2000) == 0x2000; }, 20000))
        << std::hex << motor.Register(236);
    // The base period drops from 1.3 ms to 1 ms while the divider stays 2, so the same raw value
    // shows 2250 × 1.3 = 2925 RPM.
    EXPECT_EQ(Shown(65, "Velocity 1 (V1)"), "2925");
    EXPECT_TRUE(WaitShown(11, "Actual velocity", "229")) << Shown(11, "Actual velocity");

    // Divider 1, read again through the row's caption.
    motor.SetRegister(157, 1);
    Edit(157, "OutLoopDiv")->CaptionLabel()->clicked();
    // Halving the sample time from 2 ms to 1 ms doubles the shown speed from 229 to 458. Going
    // back to 1.3 ms below divides it by 1.3, which gives 352.
    EXPECT_TRUE(WaitShown(11, "Actual velocity", "458")) << Shown(11, "Actual velocity");

    // 8000 counts at 1.3 ms: the resolution alone does not rescale; the next 157 does.
    cycle->CheckClick(false);
    EXPECT_TRUE(WaitShown(11, "Actual velocity", "352")) << Shown(11, "Actual velocity");
    Choose(39, "Motor resolution", "8000 Counts/rev.");
    EXPECT_TRUE(WaitUntil([&] { return (motor.Register(39) & 0x200000) != 0; }, 20000));
    // Without this wait the unchanged 352 could merely mean that the echo of register 39 had not
    // arrived yet.
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(11, "Actual velocity"), "352");
    Edit(157, "OutLoopDiv")->CaptionLabel()->clicked();
    EXPECT_TRUE(WaitShown(11, "Actual velocity", "361")) << Shown(11, "Actual velocity");

    // A divider of 5 gives the limit factors 5 and 25, again at the next 236; 0 counts as 1.
    motor.SetRegister(157, 5);
    ReadAgain(157);
    EXPECT_TRUE(WaitUntil([&] { return Edit(5, "Max velocity")->LimitFactor() == 5; }, 20000));
    // Velocity limits grow with the divider and acceleration limits with its square: 5 and 5 × 5 =
    // 25.
    EXPECT_DOUBLE_EQ(Edit(6, "Acceleration")->LimitFactor(), 25);
    cycle->CheckClick(true);
    EXPECT_TRUE(WaitUntil([&] { return Window->FSampleTime == 0.005; }, 20000)) << Window->FSampleTime;
    EXPECT_DOUBLE_EQ(Edit(5, "Max velocity")->LimitFactor(), 5);
    EXPECT_DOUBLE_EQ(Edit(6, "Acceleration")->LimitFactor(), 25);
    motor.SetRegister(157, 0);
    ReadAgain(157);
    EXPECT_TRUE(WaitUntil([&] { return Window->FSampleTime == 0.001; }, 20000)) << Window->FSampleTime;
    EXPECT_DOUBLE_EQ(Edit(5, "Max velocity")->LimitFactor(), 1);

    // The scales go to the first control of each register; filter and info rows keep theirs.
    const auto& bound33 = Window->RegisterControls(33);
    ASSERT_GE(bound33.size(), 2u);
    // At 1 ms and 8000 counts f is 60 / 8 = 7.5. Register 11 uses a sixteenth of that, 0.46875, so
    // its 1000 is 468.75 RPM here and about 361 RPM at 1.3 ms.
    const double f = 60 / (0.001 * 8000);
    EXPECT_DOUBLE_EQ(bound33[0]->GetScale(), f);
    EXPECT_NE(bound33[1]->GetScale(), f);
    EXPECT_DOUBLE_EQ(Window->FindControlByRegister(11)->GetScale(), f * 0.0625);
    EXPECT_EQ(Window->FindControlByRegister(11), Control(11, "Actual velocity"));
    EXPECT_EQ(FilterAndInfoScales(*Window), untouched);
}

// At divider 1 the motion rows take the table's 4500 RPM either way and nothing beyond.
TEST_P(VoxSampleTime, TheEntryLimitsTake4500RpmAtDividerOne)
{
    vxsim::TSimMotor& motor = MotorFor(GetParam());
    motor.SetRegister(157, 1);
    motor.SetRegister(236, 0);
    motor.SetRegister(39, 0);
    ASSERT_NO_FATAL_FAILURE(Online(GetParam()));
    for (const auto& [reg, caption] : {std::pair{5, "Max velocity"}, std::pair{65, "Velocity 1 (V1)"}}) {
        SCOPED_TRACE(caption);
        for (const auto& [text, raw] : {std::pair{"4500", 12780}, std::pair{"-4500", -12780}}) {
            EXPECT_EQ(Enter(reg, caption, text), vx::stClear) << text;
            // The init captures copy reg and raw, because not every compiler lets a lambda capture
            // structured bindings by reference.
            EXPECT_TRUE(WaitUntil([&, r = reg, v = raw] { return motor.Register(r) == v; }, 20000)) << text;
        }
        ASSERT_TRUE(Idle());
        const std::size_t mark = Mark();
        // At 2.84 raw units per RPM, 4501 would be about 12783, just beyond the 12780 that 4500
        // gives. The mark is taken after Idle so that the two accepted entries are not counted.
        EXPECT_EQ(Enter(reg, caption, "4501"), vx::stAboveMax);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(WritesSince(mark, reg).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Families, VoxSampleTime, testing::Values(Vox1500Family, Wz501Family, Vox3000Family),
                         VoxFamilyName);

namespace {

class VoxOptionSets : public VoxSession {
protected:
    std::vector<std::string> FirstItems() const
    {
        std::vector<std::string> first;
        // Registers 93 to 104 are the twelve input selections, which is why WaitFirstItems
        // compares with twelve equal texts. The lookup bypasses Control, so a row not yet built
        // gives "?" without recording a failure at each poll.
        for (int reg = 93; reg <= 104; ++reg) {
            const auto* combo =
                dynamic_cast<vx::CParamControlCombo3*>(Window->FindControlByRegisterAndCaption(reg, "Input selection"));
            first.push_back(combo && combo->ComboBox()->count() ? combo->ComboBox()->itemText(0).toStdString() : "?");
        }
        return first;
    }
    bool WaitFirstItems(const char* item)
    {
        return WaitUntil([&] { return FirstItems() == std::vector<std::string>(12, item); }, 30000);
    }
};

} // namespace

TEST_F(VoxOptionSets, WithoutAModuleTheListsOfferTheSecondSet)
{
    MotorFor(Vox1500Family);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    EXPECT_TRUE(WaitFirstItems("---")) << testing::PrintToString(FirstItems());

    // The motor goes away and a Vox3000 without a module answers: its new lists forget the old.
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    // The family is changed while the motor is silent and the window knows it is offline. The new
    // identity is thus met only by a fresh connect, which builds the lists anew.
    vxsim::ApplyPreset(*Motor, Vox3000Family);
    Motor->ClearFault();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == Vox3000Family; }, 60000));
    EXPECT_TRUE(WaitFirstItems("---")) << testing::PrintToString(FirstItems());
}

TEST_F(VoxOptionSets, TheFastIoModulesTakeTheFirstSet)
{
    for (const int module : {50, 57}) {
        SCOPED_TRACE("module " + std::to_string(module));
        MotorFor(Vox1500Family, module);
        ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
        EXPECT_EQ(Window->FModuleType, module);
        EXPECT_TRUE(WaitFirstItems("Input 1")) << testing::PrintToString(FirstItems());
        // The window closes before its line is removed, and both containers are emptied so that
        // the next pass can set up COM1 again. Close runs once more in the destructor and so has
        // to bear a second call.
        Close();
        Lines.clear();
        Mappings.clear();
    }
}

// The second set's items take the language texts of the first set's items of the same value.
TEST_F(VoxOptionSets, TheSecondSetShowsTheLibrarysTextsOfItsItems)
{
    MotorFor(Vox1500Family);
    Create();
    // The texts have to be in place after Create and before StartUp, so this test does not use
    // Online. Ids outside the range give an empty text, and the first item is still expected to
    // show "---".
    Window->SetTextSources(
        [](int id) { return id >= 30293 && id <= 30305 ? "text " + std::to_string(id) : std::string(); }, nullptr);
    Window->StartUp("");
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == Vox1500Family; }, 60000));
    ASSERT_TRUE(WaitFirstItems("---")) << testing::PrintToString(FirstItems());
    const auto* combo = dynamic_cast<vx::CParamControlCombo3*>(Window->FindControlByRegisterAndCaption(93, "Input selection"));
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->ComboBox()->count(), 2);
    EXPECT_EQ(combo->ComboBox()->itemText(1).toStdString(), "text 30299");
}

namespace {

class VoxRotaryTable : public VoxSession {
protected:
    vx::CParamControlEdit* Limit(int reg) const
    {
        // The caption is needed because registers 28 and 30 each have a second row, "Rotary table
        // pos. min" and "Rotary table pos. max".
        return Edit(reg, reg == 28 ? "Position/Rot. table -Min." : "Position/Rot. table -Max.");
    }
    bool LimitsEnabled() const { return Limit(28)->Entry()->isEnabled() && Limit(30)->Entry()->isEnabled(); }
    // Not the negation of LimitsEnabled: with only one of the two fields enabled both functions
    // return false, so either check fails on a half-done change. RotaryRowsShown and
    // RotaryRowsHidden relate in the same way.
    bool LimitsDisabled() const { return !Limit(28)->Entry()->isEnabled() && !Limit(30)->Entry()->isEnabled(); }
    bool RotaryRowsShown() const
    {
        // The found rows are used without a null check, so all four have to exist: call this only
        // after Online with a family that has them.
        for (const auto& [reg, caption] : {std::pair{28, "Rotary table pos. min"}, std::pair{30, "Rotary table pos. max"},
                                           std::pair{25, "Rotary position"}, std::pair{27, "Rotation counts"}})
            if (Window->FindControlByRegisterAndCaption(reg, caption)->Visibility() != 0x1FFFFFFFu)
                return false;
        return true;
    }
    bool RotaryRowsHidden() const
    {
        for (const auto& [reg, caption] : {std::pair{28, "Rotary table pos. min"}, std::pair{30, "Rotary table pos. max"},
                                           std::pair{25, "Rotary position"}, std::pair{27, "Rotation counts"}})
            if (Window->FindControlByRegisterAndCaption(reg, caption)->Visibility() != 0)
                return false;
        return true;
    }
};

} // namespace

TEST_F(VoxRotaryTable, TheSelectionGreysTheLimitsAndItsClearResetsThemOnce)
{
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family);
    motor.SetRegister(39, 0);
    // Non-zero limits, so that the reset to 0 further down is a visible change in the motor and in
    // the rows.
    motor.SetRegister(28, 500);
    motor.SetRegister(30, 900);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    ASSERT_TRUE(LimitsEnabled());
    // Drops boxes shown during the start; from here on the count of boxes belongs to the selection
    // changes alone.
    Boxes.Shown.clear();

    Choose(39, "Rotary table selection", "Shortest path");
    EXPECT_TRUE(LimitsDisabled()) << "at once";
    EXPECT_TRUE(Window->FUnsavedInMotor);
    // The motor's echo brings the rows and the warning list up to date.
    EXPECT_TRUE(WaitUntil([&] { return RotaryRowsShown(); }, 20000));
    EXPECT_TRUE(Window->FWarnings[0]) << "Save in flash is required";
    // The selection sits in bits 24 to 26 of register 39, where "Shortest path" is 3. The unsigned
    // cast keeps the shift free of sign bits.
    EXPECT_EQ((static_cast<std::uint32_t>(motor.Register(39)) >> 24) & 7u, 3u);
    ASSERT_TRUE(Idle());

    std::size_t mark = Mark();
    Choose(39, "Rotary table selection", "No selection");
    ASSERT_TRUE(WaitUntil([&] { return Boxes.Shown.size() == 1; }, 20000));
    ASSERT_TRUE(Idle());
    std::vector<TVoxWrite> limits;
    for (const TVoxWrite& w : WritesSince(mark))
        if (w.Reg == 28 || w.Reg == 30)
            limits.push_back(w);
    // Each limit is cleared exactly once, 28 before 30. The check of register 39 below shows that
    // the clear does not send the selection a second time.
    EXPECT_EQ(limits, (std::vector<TVoxWrite>{{28, 4, 0}, {30, 4, 0}}));
    EXPECT_EQ(WritesSince(mark, 39).size(), 1u);
    EXPECT_EQ(motor.Register(28), 0);
    EXPECT_EQ(motor.Register(30), 0);
    EXPECT_EQ(Limit(28)->GetValue(), 0);
    EXPECT_EQ(Limit(30)->GetValue(), 0);
    EXPECT_TRUE(LimitsEnabled());
    EXPECT_TRUE(RotaryRowsHidden());
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2013));

    // A further value without a rotary table writes nothing.
    mark = Mark();
    ReadAgain(39);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(WritesSince(mark).empty());
    EXPECT_EQ(Boxes.Shown.size(), 1u);

    // A rotary table seen, the motor lost, another big servo chosen offline: no box, no clear.
    Choose(39, "Rotary table selection", "Shortest path");
    ASSERT_TRUE(WaitUntil([&] { return RotaryRowsShown(); }, 20000));
    ASSERT_TRUE(Idle());
    motor.SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    Window->SelectMotorModel(24);  // VOX3000
    // The defaults arrive as posted messages, so the family and the count of boxes can be judged
    // only after Drain.
    Window->PostOfflineDefaults(24);
    Drain();
    EXPECT_EQ(Window->FMotorFamily, Vox3000Family);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

namespace {

class VoxCommands : public VoxSession {
protected:
    void SetUp() override
    {
        vxsim::TSimMotor& motor = MotorFor(Vox1500Family);
        motor.SetRegister(35, 0x10);  // in position
        // When this fails in SetUp, GoogleTest does not run the test body, so the tests can rely
        // on an idle, connected window.
        ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    }
    // The command's writes, once the queue has sent them.
    std::vector<TVoxWrite> Run(const std::function<void()>& command)
    {
        // The wait before the mark keeps earlier writes out of the result. Drain then delivers
        // messages the command posted, which may queue writes, and the second wait lets those go
        // out. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(Idle());
        const std::size_t mark = Mark();
        command();
        Drain();
        EXPECT_TRUE(Idle());
        return WritesSince(mark);
    }
};

} // namespace

TEST_F(VoxCommands, TheTestsTabSetsPositionModeAndRunsBetweenTheTestPositions)
{
    EXPECT_EQ(Run([&] { Window->btnSetPositionMode->click(); }),
              (std::vector<TVoxWrite>{{2, 2, 2}, {37, 2, 2}}));
    EXPECT_EQ(Window->FindControlByRegisterAndCaption(49, "Position 1 (P1)")->Register(), 49);
    EXPECT_EQ(Window->FindControlByRegisterAndCaption(51, "Position 2 (P2)")->Register(), 51);
    EXPECT_TRUE(WaitUntil([&] { return Window->btnStartStop->isEnabled(); }, 20000));
    const std::size_t mark = Mark();
    Window->btnStartStop->click();
    // Four writes cover two full rounds, 1, 2, 1, 2. The loop below checks every write up to the
    // stop, so a skipped or doubled position shows up as well.
    ASSERT_TRUE(WaitUntil([&] { return WritesSince(mark, 43).size() >= 4; }, 30000));
    Window->btnStartStop->click();
    const std::vector<TVoxWrite> runs = WritesSince(mark, 43);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], (TVoxWrite{43, 2, i % 2 == 0 ? 1 : 2})) << i;
}

TEST_F(VoxCommands, ClearErrorsAsksBeforeItClearsALatchedError)
{
    EXPECT_EQ(Run([&] { Window->Clearerrors1Click(); }), (std::vector<TVoxWrite>{{35, 4, 0}}));
    Motor->SetRegister(35, 0x80);
    // The command goes by the status the window holds, so the polled error has to reach
    // FErrorStatus first. With no error latched the write was 0; with one latched and Yes answered
    // it is 0x4000.
    ASSERT_TRUE(WaitUntil([&] { return (Window->FErrorStatus & 0x80) != 0; }, 20000));
    Boxes.Answer = vx::brYes;
    EXPECT_EQ(Run([&] { Window->Clearerrors1Click(); }), (std::vector<TVoxWrite>{{35, 4, 0x4000}}));
}

TEST_F(VoxCommands, AStartupModeClickWithChangeActualModeSetsBoth)
{
    auto* startup = dynamic_cast<vx::CParamControlRadioGroup2*>(Control(37, "Startup mode"));
    ASSERT_NE(startup, nullptr);
    startup->ActualModeBox()->setChecked(true);
    int velocity = -1;
    for (std::size_t i = 0; i < startup->Buttons().size(); ++i)
        if (startup->Buttons()[i]->text() == "Velocity")
            velocity = static_cast<int>(i);
    // Stops the test when no button has this text, before -1 could be used as an index.
    ASSERT_GE(velocity, 0);
    // The box ticked above adds the write of register 2 after that of 37. Both go out 4 bytes wide
    // here, unlike the 2-byte writes of the position mode button.
    EXPECT_EQ(Run([&] { startup->RadioMouseUp(velocity, QPoint(1, 1)); }),
              (std::vector<TVoxWrite>{{37, 4, 1}, {2, 4, 1}}));
}

TEST_F(VoxCommands, TheWarningsFollowTheSCurveTheModuleAndTheHomeMode)
{
    Motor->SetRegister(2, 1);
    ReadAgain(2);
    ASSERT_TRUE(WaitUntil([&] { return Window->FLastMode == 1; }, 20000));
    auto* sCurve = dynamic_cast<vx::CParamControlCombo*>(Control(156, "S-Curve"));
    ASSERT_NE(sCurve, nullptr);
    // Picks an item that differs from the current one and is not item 0: from 1 it goes to 2, from
    // anything else to 1. Warning 7 then holds in mode 1 and goes when mode 0 is read.
    sCurve->ComboChange(sCurve->ComboBox()->currentIndex() == 1 ? 2 : 1);
    EXPECT_TRUE(WaitUntil([&] { return Window->FWarnings[7]; }, 20000));
    Motor->SetRegister(2, 0);
    ReadAgain(2);
    EXPECT_TRUE(WaitUntil([&] { return !Window->FWarnings[7]; }, 20000));
}

namespace {

class VoxStatusPanel : public VoxSession {};

} // namespace

TEST_F(VoxStatusPanel, ThePollListHoldsTheStatusRegistersAtTheirWidths)
{
    MotorFor(Vox1500Family);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    std::map<int, int> polled;
    for (const vx::TPollEntryInfo& entry : Window->Link()->PollList())
        if (entry.RegisterRead)
            polled[entry.Register] = entry.Width;
    std::map<int, int> expected = {{2, 2}, {106, 2}, {113, 2}};
    for (const int reg : {10, 11, 16, 18, 20, 21, 24, 25, 27, 29, 35, 163, 169, 170, 198, 218, 220, 223, 225, 226})
        expected[reg] = 4;
    // Comparing whole maps catches a missing register, an extra one and a wrong width alike. A
    // register polled twice would appear once, with the width of its last entry.
    EXPECT_EQ(polled, expected);
    EXPECT_TRUE(Window->StartcsvLog1->isVisible()) << "the serial number offers the data logger";

    // Sets bits 20 and 21, hence two lines in the list. The predicate clears its vector each time
    // since it may run often, and the sort makes the order of the list irrelevant.
    Motor->SetRegister(35, 0x00300000);
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitUntil([&] {
        lines.clear();
        for (const std::string& line : dynamic_cast<vx::CParamControlBitStrView*>(Control(35, "Error List"))->List().Lines())
            lines.push_back(line);
        return lines.size() == 2;
    }, 20000)) << testing::PrintToString(lines);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"MODBUS Com. Error", "PWM Locked"}));
}

TEST_F(VoxStatusPanel, TheFastIoModulesOutputLampWritesRegister113)
{
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family, 50);
    motor.SetRegister(113, 0x05);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    EXPECT_EQ(Window->FModuleType, 50);
    ASSERT_TRUE(WaitUntil([&] { return Window->FindControlByCaption("Extended Inputs")->Visibility() == 0x57FFFFFFu; }, 20000));
    EXPECT_EQ(Window->FindControlByCaption("Analogue input AIN2")->Visibility(), 0xFE00FFu);
    auto* outputs = dynamic_cast<vx::CParamBitLamps3*>(StatusRow(25));
    ASSERT_NE(outputs, nullptr);
    // The click works on the field's present value, so 0x05 has to be shown first.
    ASSERT_TRUE(WaitUntil([&] { return outputs->GetFieldValue() == 0x05u; }, 20000));
    const std::size_t mark = Mark();
    ClickLamp(*outputs, 2);
    ASSERT_TRUE(WaitUntil([&] { return motor.Register(113) == 0x01; }, 20000));
    ASSERT_TRUE(Idle());
    // Lamp 2 has the value 4, so 0x05 becomes 0x01. The click sends two writes, first the old
    // value and then the new one, both 4 bytes wide although the register is polled with 2.
    EXPECT_EQ(WritesSince(mark, 113), (std::vector<TVoxWrite>{{113, 4, 0x05}, {113, 4, 0x01}}));
}

TEST_F(VoxStatusPanel, TheBusVoltageWarningNeedsMoreThan1000Volts)
{
    TScopedEnv programDir{"VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family);
    // 1125 is the last raw value without the warning and 1126 the first with it.
    motor.SetRegister(198, 1125);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    const std::string warning = Window->MsgText(2012);
    // With an empty text the comparison at the end would also hold for an empty status bar, so the
    // message has to exist. The program directory is set before the start for that reason.
    ASSERT_FALSE(warning.empty());
    EXPECT_TRUE(Window->stbInfo->currentMessage().isEmpty());
    motor.SetRegister(198, 1126);
    EXPECT_TRUE(WaitUntil([&] { return Window->stbInfo->currentMessage().toStdString() == warning; }, 20000));
}

TEST_F(VoxStatusPanel, AnAbsoluteEncoderReadsItsPositionAndResetsThroughTheOffset)
{
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family, 0, true);
    motor.SetRegister(236, 0);
    motor.SetRegister(226, 123456);
    // Differs from the value in register 226, so the write after the reset shows which of the two
    // positions was used.
    motor.SetRegister(10, 777);
    motor.SetRegister(36, 0x2);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    ASSERT_TRUE(Window->Link()->FAbsEncoder);
    EXPECT_EQ(Control(236, "Enable position backup at powerloss")->Visibility(), 0x33003005u);
    // Every value of register 10 asks for register 226 once.
    std::size_t mark = Mark();
    // Counts read frames, command 'P', for register 226. It captures mark by reference, so it is
    // meant for use before mark is set again below.
    auto reads226 = [&] {
        int n = 0;
        const auto frames = Line->Frames();
        for (std::size_t i = mark; i < frames.size(); ++i)
            n += frames[i].Command == 'P' && frames[i].Params.size() > 1 && frames[i].Params[1] == 226;
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return reads226() >= 3; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return Control(226, "P_ABSENC")->GetValue() == 123456; }, 20000));

    Boxes.Answer = vx::brOk;
    std::vector<TVoxWrite> writes = [&] {
        EXPECT_TRUE(Idle());
        const std::size_t at = Mark();
        Window->Resetposition1Click();
        Drain();
        EXPECT_TRUE(Idle());
        return WritesSince(at);
    }();
    // Without position backup the reset writes the negated absolute position to register 225 and
    // nothing else.
    EXPECT_EQ(writes, (std::vector<TVoxWrite>{{225, 4, -123456}}));

    motor.SetRegister(236, 0x80);
    ReadAgain(236, 2);
    // The window has to know of the backup before the reset, since that flag decides which
    // registers the reset writes. The position has to be shown as 4000 for the same reason.
    ASSERT_TRUE(WaitUntil([&] { return Window->FPositionBackup; }, 20000));
    motor.SetRegister(10, 4000);
    ASSERT_TRUE(WaitUntil([&] { return Window->FindControlByRegister(10)->GetValue() == 4000; }, 20000));
    ASSERT_TRUE(Idle());
    mark = Mark();
    Window->Resetposition1Click();
    Drain();
    ASSERT_TRUE(Idle());
    std::vector<TVoxWrite> reset;
    for (const TVoxWrite& w : WritesSince(mark))
        if (w.Reg == 4 || w.Reg == 36 || w.Reg == 3)
            reset.push_back(w);
    // The offset -4000 goes to register 4 first, then register 36 gets its old 0x2 plus 0x140,
    // where 0x100 applies the offset, and last register 3 gets 0.
    EXPECT_EQ(reset, (std::vector<TVoxWrite>{{4, 4, -4000}, {36, 4, 0x142}, {3, 4, 0}}));

}

namespace {

// A control stands on its panel: one of its widgets is not hidden.
bool VoxShown(const vx::CParamControl* control)
{
    if (!control)
        return false;
    // isHidden is true only for a widget hidden itself, so a row on a tab page that is not
    // selected still counts as shown. A null control counts as not shown.
    for (const QWidget* widget : control->OwnedWidgets())
        if (!widget->isHidden())
            return true;
    return false;
}

} // namespace

namespace {

class VoxResetPosition : public VoxSession {
protected:
    QCheckBox* CheckBoxOf(int reg, const char* caption) const
    {
        // Returns the first check box among the row's widgets, or null when the row is missing or
        // has none.
        if (const vx::CParamControl* row = Control(reg, caption))
            for (QWidget* widget : row->OwnedWidgets())
                if (auto* box = qobject_cast<QCheckBox*>(widget))
                    return box;
        return nullptr;
    }
};

} // namespace

// The motor clears the apply bit (0x100) it was sent; a later change of another bit of register
// 36 must not send it again and move the position once more.
TEST_F(VoxResetPosition, TheNextWriteOfRegister36DoesNotResetAgain)
{
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family);
    motor.SetRegister(36, 0x2);
    const auto motion = vxsim::InstallMotion(motor, Vox1500Family, 7);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    std::size_t mark = Mark();
    Window->Resetposition1Click();
    Drain();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(WritesSince(mark, 36), (std::vector<TVoxWrite>{{36, 4, 0x142}}));
    // Only once the motor has dropped 0x100 can the next write show whether the window would send
    // the bit again from its own copy.
    ASSERT_TRUE(WaitUntil([&] { return (motor.Register(36) & 0x100) == 0; }, 20000));

    QCheckBox* brake = CheckBoxOf(36, "Disable brake");
    ASSERT_NE(brake, nullptr);
    mark = Mark();
    brake->click();
    Drain();
    ASSERT_TRUE(Idle());
    const std::vector<TVoxWrite> after = WritesSince(mark, 36);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Value & 0x100, 0) << std::hex << after[0].Value;
    // The brake bit 0x80 proves that the click got through, so the missing 0x100 is not just the
    // result of an unchanged write.
    EXPECT_NE(after[0].Value & 0x80, 0) << std::hex << after[0].Value;
}

TEST_F(VoxStatusPanel, TheProcessModuleShowsItsRowsInPlaceOfAin1)
{
    MotorFor(Vox1500Family, 51);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    EXPECT_EQ(Window->FModuleType, 51);
    // The hiding of the AIN1 row is awaited first; the rows checked after it are expected to be in
    // their final state by then.
    EXPECT_TRUE(WaitUntil([&] { return !VoxShown(Control(170, "Analogue input AIN1")); }, 20000));
    EXPECT_TRUE(VoxShown(Control(220, "Process input")));
    EXPECT_TRUE(VoxShown(Control(223, "Process output")));
    for (const int row : {22, 23})
        EXPECT_TRUE(VoxShown(StatusRow(row))) << "status row " << row;
    // Row 25 is the output lamp row that the fast I/O module uses; with module 51 it has to stay
    // hidden.
    for (const int row : {24, 25})
        EXPECT_FALSE(VoxShown(StatusRow(row))) << "status row " << row;
}

// With a fieldbus module the I/O type must be serial and no power-up homing may be set.
TEST_F(VoxStatusPanel, AModuleWarnsOfTheIoTypeAndThePowerUpHoming)
{
    vxsim::TSimMotor& motor = MotorFor(Vox1500Family, 2);
    motor.SetRegister(39, 0);
    // The homing bits that warn are in the low byte. The 0x0C00 written further down has the same
    // pattern in the high byte and must not warn.
    motor.SetRegister(42, 0x0C);
    ASSERT_NO_FATAL_FAILURE(Online(Vox1500Family));
    EXPECT_EQ(Window->FModuleType, 2);
    // The home mode is taken without a new evaluation; the startup mode's value brings one.
    ReadAgain(37, 2);
    EXPECT_TRUE(WaitUntil([&] { return Window->FWarnings[1] && Window->FWarnings[4]; }, 20000))
        << Window->FWarnings[1] << Window->FWarnings[4];

    Choose(39, "I/O Type", "Seriel Data");
    EXPECT_TRUE(WaitUntil([&] { return !Window->FWarnings[1]; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return (motor.Register(39) & 0x1F) == 9; }, 20000)) << motor.Register(39);
    motor.SetRegister(42, 0x0C00);
    // Register 42 has to be read before 37: the value of 37 starts the evaluation, which then
    // finds the new home mode.
    ReadAgain(42, 2);
    ReadAgain(37, 2);
    EXPECT_TRUE(WaitUntil([&] { return !Window->FWarnings[4]; }, 20000));
}
