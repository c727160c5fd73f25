// The motor and module selection dialog as the session's selection: the model the window
// selected is preset in it, and its Apply turns into the window's model.
#include "SessionKit.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "mainwindow/dialogs/MotorModuleSelection.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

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
