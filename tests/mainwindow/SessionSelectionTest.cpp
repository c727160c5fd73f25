// The motor and module selection dialog as the session's selection: the model the window
// selected is preset in it, and its Apply turns into the window's model.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "mainwindow/MotorModels.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "mainwindow/dialogs/MotorModuleSelection.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <map>

using namespace vxtest;

namespace {

class SelectionSessionTest : public TSessionFixture {};

TEST_F(SelectionSessionTest, ThePresetModelIsShownAndApplyChoosesAnother)
{
    SilentOn(1);
    Start();
    ASSERT_NE(Window->SelectionPeer(), nullptr);
    vx::TfrmMotorModuleSelection& dialog = Window->SelectionPeer()->Dialog();
    // Family 0 starts with model 3.
    ASSERT_EQ(Window->FModelCode, 3);
    EXPECT_EQ(vx::SelectableModels[static_cast<std::size_t>(dialog.ComboBox1->currentIndex())], 3);

    Modal.Answers["frmMotorModuleSelection"] = [](QDialog& shown) {
        auto& selection = static_cast<vx::TfrmMotorModuleSelection&>(shown);
        selection.ComboBox1->setCurrentIndex(4);  // model 12
        selection.ComboBox1Change();
        selection.Button1Click();
        return selection.result();
    };
    Window->Motorconfigurator1->trigger();
    EXPECT_EQ(Modal.Shown, (std::vector<std::string>{"frmMotorModuleSelection"}));
    EXPECT_EQ(Window->FModelCode, 12);
}

} // namespace

// Once the small servo is lost, the user prepares big servos offline through the dialog's own
// list and button: each Apply takes the window to the chosen family with that model's offline
// values, and the link stays paused, so the motor that answers again is not taken back.
TEST_F(SelectionSessionTest, ALostSmallServoGivesWayToTheBigServosChosenOffline)
{
    vxsim::TSimLine& line = MotorOn(1);
    Start();
    ASSERT_TRUE(WaitOnline());
    line.Motor()->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));

    struct TChoice {
        int Item, Model, Family;
    };
    const TChoice choices[] = {{6, 16, 46}, {8, 14, 6}, {4, 12, 14}, {7, 17, 46}};
    for (const TChoice& choice : choices) {
        SCOPED_TRACE("model " + std::to_string(choice.Model));
        Modal.Answers["frmMotorModuleSelection"] = [&](QDialog& shown) {
            auto& selection = static_cast<vx::TfrmMotorModuleSelection&>(shown);
            selection.ComboBox1->setCurrentIndex(choice.Item);
            emit selection.ComboBox1->activated(choice.Item);
            selection.Button1->click();
            return selection.result();
        };
        Window->Motorconfigurator1->trigger();
        ASSERT_EQ(Window->FModelCode, choice.Model);
        ASSERT_EQ(Window->FMotorFamily, choice.Family);
        // "Max velocity" and "Zero search position" take the model's offline values.
        std::map<int, std::int32_t> defaults;
        for (const auto& [reg, value] : vx::OfflineDefaults(choice.Family, choice.Model))
            defaults[reg] = value;
        for (const int reg : {5, 38}) {
            ASSERT_EQ(defaults.count(reg), 1u) << reg;
            const vx::CParamControl* control = Window->FindControlByRegister(reg);
            ASSERT_NE(control, nullptr) << reg;
            EXPECT_TRUE(WaitUntil([&] { return control->StoredValue() == defaults[reg]; }, 20000)) << reg;
        }
    }
    const std::size_t framesBefore = line.Frames().size();
    line.Motor()->ClearFault();
    WaitUntil([] { return false; }, 3000);
    EXPECT_FALSE(Window->FOnline);
    EXPECT_EQ(line.Frames().size(), framesBefore);
    EXPECT_EQ(Window->FMotorFamily, 46);
}
