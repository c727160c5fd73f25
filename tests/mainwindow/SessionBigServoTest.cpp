// The program against simulated big servos (Vox400, Vox402, Vox800 and the WZ motors on their
// tables) on COM1 at 19200 baud: identity, the controls after the initial reads, the status
// polls, an entry written in the motor's counts, the built-in I/O module, the absolute encoder,
// the rotary table, the motor lost and found, and two families on one bus.
#include "LampPictures.h"
#include "SessionKit.h"
#include "SimModules.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "params/ParamBitLamps3.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlPage.h"
#include "tables/FamilyTables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <map>
#include <set>

using namespace vxtest;

namespace {

constexpr std::int32_t BigServoSessionSerial = 271828;
constexpr int BigServoReadCommand = 'P';

// What the window shows of a family's motor.
struct TBigServoCase {
    int Family;
    // The identity line up to the serial number: model, firmware of the identity word.
    const char* Identity;
    int ModelCode;
    int Controls;
    // "Max velocity" 1000 RPM in the motor's counts per sample (1.3 ms, divider 1).
    int MaxVelocity1000;
};

void PrintTo(const TBigServoCase& c, std::ostream* os)
{
    *os << "family " << c.Family;
}

std::string BigServoCaseName(const testing::TestParamInfo<TBigServoCase>& info)
{
    return "Family" + std::to_string(info.param.Family);
}

// Vox400 and Vox402: 8192 counts a revolution; Vox800: 8000 without an absolute encoder.
const TBigServoCase BigServoTableCases[] = {
    {14, "GVOX400 ( 2.10,SN: 271828)", 12, 369, 2840},
    {46, "GVOX402 ( 2.10,SN: 271828)", 16, 369, 2840},
    {6, "GVOX800 ( 2.11,SN: 271828)", 14, 367, 2773},
};

// The status list's polls without a module: the read-only rows below 256.
const std::set<int> BigServoStatusPolls = {2,   10,  11,  16,  18,  20,  21,  24,  25,  27,  29, 35,
                                           106, 113, 163, 169, 170, 198, 218, 220, 223, 225, 226};

bool BigServoShown(const vx::CParamControl* control)
{
    const auto widgets = control->OwnedWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* w) { return w->isVisibleTo(control->Parent()); });
}

class BigServoSession : public TSessionFixture {
protected:
    // The window asks its editor at the close: it goes before the editor does.
    ~BigServoSession() override { Close(); }

    // A big servo of the family on COM1, as vxsim builds it: the preset, its program module,
    // the built-in module and the absolute encoder asked for.
    vxsim::TSimMotor& MotorOfFamily(int family, int module = 0, bool absEncoder = false)
    {
        Line = &MotorOn(1, family);
        Motor = Line->Motor();
        Prepare(*Motor, family, module, absEncoder);
        return *Motor;
    }

    static void Prepare(vxsim::TSimMotor& motor, int family, int module, bool absEncoder)
    {
        motor.SetRegister(204, BigServoSessionSerial);
        vxsim::TSimProgramModule::Install(motor, family);
        FitBigServoOptions(motor, family, module, absEncoder);
    }

    // Starts the window and waits until it has found the motor and built the family's pages.
    bool StartAndFind(int family)
    {
        Start();
        return WaitOnline() && WaitUntil([&] { return Found(family); }, 30000);
    }

    bool Found(int family) const
    {
        return Window->FOnline && Window->FMotorFamily == family && Window->FSerialNumber == BigServoSessionSerial &&
               Window->ControlCount() > 0;
    }

    // The registers read from the start of the record until each status poll came three times.
    std::set<int> RegistersPolled()
    {
        Line->ClearRecord();
        std::map<int, int> reads;
        WaitUntil(
            [&] {
                reads.clear();
                for (const vxsim::TSimFrame& frame : Line->Frames())
                    if (frame.Command == BigServoReadCommand && frame.Params.size() >= 2)
                        ++reads[frame.Params[1]];
                return std::all_of(BigServoStatusPolls.begin(), BigServoStatusPolls.end(),
                                   [&](int reg) { return reads[reg] >= 3; });
            },
            60000);
        std::set<int> polled;
        for (const auto& [reg, count] : reads)
            if (count > 0)
                polled.insert(reg);
        return polled;
    }

    const vx::CParamControl* Captioned(const char* caption) const { return Window->FindControlByCaption(caption); }
    bool CaptionShown(const char* caption) const
    {
        const vx::CParamControl* control = Captioned(caption);
        return control != nullptr && BigServoShown(control);
    }
    // The control of a row of the status list.
    vx::CParamControl* StatusRow(int row) const
    {
        const vx::ParamListDirectory* lists = vx::FamilyParamLists(Window->FMotorFamily);
        int index = 0;
        for (const vx::TParamList* list : {&lists->Pages(), &lists->Test()})
            for (int i = 0; i < list->RowCount; ++i)
                index += vx::MakesControl(list->FirstRow[i][vx::colControlCode].Int);
        for (int i = 0; i < row; ++i)
            index += vx::MakesControl(lists->Status().FirstRow[i][vx::colControlCode].Int);
        return Window->Control(index);
    }
    bool IoSetupShown() const
    {
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (auto* page = dynamic_cast<vx::CParamControlPage*>(Window->Control(i)); page && page->Caption() == "I/O Setup")
                return Window->pcParams->isTabVisible(Window->pcParams->indexOf(page->Sheet()));
        return false;
    }
    std::vector<int> InputSelectionItems() const
    {
        std::vector<int> items;
        for (int reg = 93; reg <= 104; ++reg) {
            auto* combo = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByRegisterAndCaption(reg, "Input selection"));
            items.push_back(combo && combo->ComboBox() ? combo->ComboBox()->count() : -1);
        }
        return items;
    }

    // Every control stands for a row of the family's table, in the switch's order.
    std::vector<std::string> ControlsNotOfTable(int family) const
    {
        const vx::ParamListDirectory* lists = vx::FamilyParamLists(family);
        std::vector<std::string> captions;
        for (const vx::TParamList* list : {&lists->Pages(), &lists->Test(), &lists->Status()})
            for (int i = 0; i < list->RowCount; ++i)
                if (vx::MakesControl(list->FirstRow[i][vx::colControlCode].Int))
                    captions.emplace_back(list->FirstRow[i][vx::colCaption].Text);
        std::vector<std::string> wrong;
        if (static_cast<int>(captions.size()) != Window->ControlCount())
            wrong.push_back(std::to_string(Window->ControlCount()) + " controls for " + std::to_string(captions.size()) + " rows");
        for (int i = 0; i < Window->ControlCount() && i < static_cast<int>(captions.size()); ++i)
            if (Window->Control(i)->Caption() != captions[static_cast<std::size_t>(i)])
                wrong.push_back(std::to_string(i) + ": " + Window->Control(i)->Caption());
        return wrong;
    }

    static void ClickLamp(vx::CParamBitLamps3& lamps, int bit)
    {
        QWidget* image = lamps.Image();
        const QPointF local(LampRect(lamps, bit).center());
        const QPointF global(image->mapToGlobal(local.toPoint()));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &release);
    }

    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    TOnlineEditor Editor;
};

class BigServoSessionTables : public BigServoSession, public testing::WithParamInterface<TBigServoCase> {};

} // namespace

TEST_P(BigServoSessionTables, IdentityControlsPollsEntryLostAndFound)
{
    const TBigServoCase& c = GetParam();
    MotorOfFamily(c.Family);
    // The window starts on the family's pages, the motor silent until the values are seeded.
    Seed("ComPort", 0);
    Seed("Baudrate", 1);
    Seed("LastGeneration", c.Family - 4);
    Motor->SetFault({vxsim::TSimFault::Silence});
    CreateWithEditor(Editor);
    Window->StartUp("");
    ASSERT_EQ(Window->FMotorFamily, c.Family);
    // Apart from those that change the scaling, the layout or the motor's state.
    const std::set<int> special{1,   2,   17,  19,  35,  36,  37,  39,  42,  105, 113, 155,
                                157, 198, 203, 204, 205, 206, 211, 225, 226, 236, 237};
    const std::set<int> seeded = SeedEditRegisters(*Motor, special);
    ASSERT_FALSE(seeded.empty());
    Motor->ClearFault();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Found(c.Family); }, 30000));
    EXPECT_EQ(Window->FModelCode, c.ModelCode);
    EXPECT_EQ(Window->FStatusText.rfind(c.Identity, 0), 0u) << Window->FStatusText;
    EXPECT_EQ(Window->ControlCount(), c.Controls);
    const bool allShown = WaitUntil([&] { return ControlsNotShowing(*Motor).empty(); }, 40000);
    EXPECT_TRUE(allShown) << testing::PrintToString(ControlsNotShowing(*Motor));

    // No module: the twelve input selections hold the set without the module's inputs, and
    // the rows of the module and of the absolute encoder stay hidden.
    EXPECT_EQ(InputSelectionItems(), std::vector<int>(12, 8));
    EXPECT_FALSE(IoSetupShown());
    EXPECT_FALSE(CaptionShown("Enable position backup at powerloss"));
    // The Vox800 shows its resolution only with an absolute encoder; the others always.
    EXPECT_EQ(CaptionShown("Motor resolution"), c.Family != 6);

    // Once the look for a module has given up, only the status list is read again and again.
    // (The count goes down before its last look: a round of polls lets that pass.)
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FModuleRetries == 0; }, 60000));
    RegistersPolled();
    EXPECT_EQ(RegistersPolled(), BigServoStatusPolls);

    // "Max velocity" 1000 RPM reaches register 5 in counts per sample; its controls show the echo.
    auto* velocity = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(5, "Max velocity"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(velocity->Entry(), nullptr);
    velocity->Entry()->setText("1000");
    velocity->EntryConfirmed();
    EXPECT_TRUE(WaitUntil([&] { return Motor->Register(5) == c.MaxVelocity1000; }, 20000)) << Motor->Register(5);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto& bound = Window->RegisterControls(5);
            return std::all_of(bound.begin(), bound.end(), [&](const vx::CParamControl* control) {
                return control->GetValue() == Masked(c.MaxVelocity1000, control->Mask());
            });
        },
        20000));

    // The motor goes silent: lost once, the pages stay; it answers again: found, the values back.
    const int lostBefore = Editor.Lost;
    const int foundBefore = Editor.Found;
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    const int attempts = Window->Link()->FConnectFailures;
    EXPECT_TRUE(WaitUntil([&] { return Window->Link()->FConnectFailures >= attempts + 3; }, 30000));
    EXPECT_EQ(Editor.Lost - lostBefore, 1);
    EXPECT_EQ(Window->ControlCount(), c.Controls);
    EXPECT_EQ(Window->StatusPanelText().rfind("R*** ", 0), 0u) << Window->StatusPanelText();
    Motor->SetRegister(*seeded.begin(), 7);
    Motor->ClearFault();
    ASSERT_TRUE(WaitUntil([&] { return Found(c.Family); }, 30000));
    EXPECT_EQ(Editor.Found - foundBefore, 1);
    EXPECT_EQ(Window->ControlCount(), c.Controls);
    EXPECT_TRUE(WaitUntil([&] { return ControlsNotShowing(*Motor).empty(); }, 40000)) << testing::PrintToString(ControlsNotShowing(*Motor));
}

TEST_P(BigServoSessionTables, TheBuiltInIoModuleOpensItsRowsAndItsOutputLampWrites113)
{
    const TBigServoCase& c = GetParam();
    MotorOfFamily(c.Family, vxsim::SimModuleType::B41);
    ASSERT_TRUE(StartAndFind(c.Family));
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 50; }, 20000));
    EXPECT_TRUE(IoSetupShown());
    EXPECT_TRUE(CaptionShown("Extended Inputs"));
    EXPECT_TRUE(CaptionShown("Analogue input AIN2"));
    EXPECT_FALSE(CaptionShown("Standard Inputs"));
    EXPECT_TRUE(BigServoShown(StatusRow(24)));
    EXPECT_TRUE(BigServoShown(StatusRow(25)));
    EXPECT_EQ(InputSelectionItems(), std::vector<int>(12, 13));

    auto* outputs = dynamic_cast<vx::CParamBitLamps3*>(StatusRow(25));
    ASSERT_NE(outputs, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 20000));
    ClickLamp(*outputs, 0);
    EXPECT_TRUE(WaitUntil([&] { return (Motor->Register(113) & 1) != 0; }, 20000)) << Motor->Register(113);
}

TEST_P(BigServoSessionTables, AnAbsoluteEncoderShowsThePositionBackupRow)
{
    const TBigServoCase& c = GetParam();
    MotorOfFamily(c.Family, 0, true);
    ASSERT_TRUE(StartAndFind(c.Family));
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FAbsEncoder.load(); }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return CaptionShown("Enable position backup at powerloss"); }, 20000));
    EXPECT_TRUE(CaptionShown("Motor resolution"));
}

TEST_P(BigServoSessionTables, TheRotaryTableAtTheMotorAndItsSwitchingOff)
{
    const TBigServoCase& c = GetParam();
    MotorOfFamily(c.Family).SetRegister(39, 0x03000000);
    Motor->SetRegister(28, 1000);
    Motor->SetRegister(30, 2000);
    ASSERT_TRUE(StartAndFind(c.Family));
    const auto* rotaryMin = Window->FindControlByRegisterAndCaption(28, "Rotary table pos. min");
    const auto* rotaryMax = Window->FindControlByRegisterAndCaption(30, "Rotary table pos. max");
    auto* positionMin = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(28, "Position/Rot. table -Min."));
    auto* positionMax = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(30, "Position/Rot. table -Max."));
    ASSERT_TRUE(rotaryMin && rotaryMax && positionMin && positionMax);
    ASSERT_TRUE(WaitUntil([&] { return BigServoShown(rotaryMin) && BigServoShown(rotaryMax); }, 20000));
    ASSERT_NE(positionMin->Entry(), nullptr);
    EXPECT_FALSE(positionMin->Entry()->isEnabled());
    EXPECT_FALSE(positionMax->Entry()->isEnabled());

    auto* selection = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByCaption("Rotary table selection"));
    ASSERT_NE(selection, nullptr);
    QComboBox* combo = selection->ComboBox();
    const int none = combo->findText("No selection");
    ASSERT_GE(none, 0);
    const std::size_t boxesBefore = Boxes.Shown.size();
    combo->setCurrentIndex(none);
    emit combo->activated(none);
    ASSERT_TRUE(WaitUntil([&] { return (Motor->Register(39) & 0x07000000) == 0; }, 20000)) << Motor->Register(39);
    EXPECT_TRUE(WaitUntil([&] { return Motor->Register(28) == 0 && Motor->Register(30) == 0; }, 20000))
        << Motor->Register(28) << " " << Motor->Register(30);
    // Further reports of register 39 bring no second box.
    const std::size_t reads39 = Line->Frames().size();
    WaitUntil([&] { return Line->Frames().size() > reads39 + 50; }, 20000);
    std::vector<vx::TBoxIcon> boxes;
    for (std::size_t i = boxesBefore; i < Boxes.Shown.size(); ++i)
        boxes.push_back(Boxes.Shown[i].Icon);
    EXPECT_EQ(boxes, std::vector<vx::TBoxIcon>{vx::TBoxIcon::Warning});
    EXPECT_FALSE(BigServoShown(rotaryMin));
    EXPECT_TRUE(positionMin->Entry()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Families, BigServoSessionTables, testing::ValuesIn(BigServoTableCases), BigServoCaseName);

namespace {

struct TWzCase {
    int Family;
    // The table whose pages the WZ motor takes.
    int TableOf;
    const char* Identity;
};

void PrintTo(const TWzCase& c, std::ostream* os)
{
    *os << "family " << c.Family;
}

class BigServoSessionWz : public BigServoSession, public testing::WithParamInterface<TWzCase> {};

} // namespace

TEST_P(BigServoSessionWz, TheMotorIsFoundOnTheTableOfItsKind)
{
    const TWzCase& c = GetParam();
    MotorOfFamily(c.Family);
    ASSERT_TRUE(StartAndFind(c.Family));
    EXPECT_EQ(Window->FStatusText.rfind(c.Identity, 0), 0u) << Window->FStatusText;
    EXPECT_EQ(vx::FamilyParamLists(c.Family), vx::FamilyParamLists(c.TableOf));
    EXPECT_EQ(ControlsNotOfTable(c.TableOf), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Families, BigServoSessionWz,
                         testing::Values(TWzCase{70, 14, "GWZ301K6 ( 2.10,SN: 271828)"},
                                         TWzCase{94, 6, "GWZ401K6 ( 2.11,SN: 271828)"}),
                         [](const auto& info) { return "Family" + std::to_string(info.param.Family); });

// Two motors of different tables on one bus: each choice of address rebuilds the pages.
TEST_F(BigServoSession, TheAddressBoxSwitchesBetweenTwoFamiliesOnOneBus)
{
    MotorOfFamily(14);
    Motor->SetAddress(1);
    Motor->SetIgnoreBroadcast(true);
    const auto second = Line->AddMotor(2, 6);
    vxsim::ApplyPreset(*second, 6);
    Prepare(*second, 6, 0, false);
    second->SetIgnoreBroadcast(true);
    Start();
    for (const auto& [address, family] : {std::pair{1, 14}, std::pair{2, 6}, std::pair{1, 14}}) {
        SCOPED_TRACE("address " + std::to_string(address));
        Window->tbAddress->setCurrentIndex(address);
        Window->tbAddressChange();
        ASSERT_TRUE(WaitUntil([&] { return Window->Link()->Address() == address && Found(family); }, 60000))
            << Window->FMotorFamily;
        EXPECT_EQ(ControlsNotOfTable(family), std::vector<std::string>{});
    }
}
