/*
 * Drives the setup dialog through its real controls and follows three paths: the auto-start box to
 * and from the settings store, a program's setup record to and from the controls, and language
 * texts into captions. XDG_CONFIG_HOME points at a temporary directory for the life of the
 * fixture, so a value outlives one dialog but not its test. Create has to come first, as Dialog
 * starts out empty. Steps for a dialog opened by an editor command are queued before the command,
 * which runs the dialog to its end; message boxes are recorded instead of shown.
 */
#include "DialogDriver.h"
#include "EditorFixture.h"
#include "ScopedEnv.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include "plov/PlovWareTexts.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/PlovWareSetup.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "ui/SessionPeers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

namespace vxtest {
namespace {

// Answers OK at once, so a warning raised by a click cannot hold up the test. The three vectors
// grow together: one index describes one box.
class TSetupWarningBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon icon, vx::TBoxButtons) override
    {
        Shown.push_back(text);
        Captions.push_back(caption);
        Icons.push_back(icon);
        return vx::brOk;
    }
    std::vector<std::string> Shown;
    std::vector<std::string> Captions;
    std::vector<vx::TBoxIcon> Icons;
};

const char* const SetupWarning = "Program needs to be transfered\nPlease press the 'Transfer & Start' -button\n"
                                 "on the eZek/ZEK-Programming -tab. ";

class ProgramSetupDialog : public EditorTest {
protected:
    std::unique_ptr<vx::TSettingsStore> Store() const
    {
        return std::make_unique<vx::TSettingsStore>("Software\\Halvex\\Veltrix");
    }
    void Seed(int value)
    {
        Store()->WriteInt(vx::TPlovWareSetup::AutoStartValue, value);
        Store()->Flush();
    }
    // Builds a dialog from the settings as they stand and hands it to the editor. A second call in
    // a test replaces the first dialog and so plays a restart of the program.
    vx::TPlovWareSetup& Create()
    {
        Dialog = std::make_unique<vx::TPlovWareSetup>(Boxes, *Store());
        Editor->SetSetupDialog(Dialog.get());
        return *Dialog;
    }
    int Stored() const
    {
        // Stays -1 if ReadInt writes nothing, which tells a missing value from a stored 0 or 1.
        int value = -1;
        Store()->ReadInt(vx::TPlovWareSetup::AutoStartValue, value);
        return value;
    }

    // The order matters: Xdg is initialised from Config, and members die in reverse, so the dialog
    // goes before the boxes it was given and the variable before the directory it names.
    TTempDir Config;
    TScopedEnv Xdg{"XDG_CONFIG_HOME", Config.Str()};
    TSetupWarningBoxes Boxes;
    std::unique_ptr<vx::TPlovWareSetup> Dialog;
};

// The three dialogs find an empty store, a stored 0 and a stored text. The first and the third
// fall back to a checked box and write 1 themselves.
TEST_F(ProgramSetupDialog, StartAfterTransferComesFromTheSettings)
{
    Create();
    EXPECT_TRUE(Dialog->ZekAutoStart()->isChecked()) << "first start";
    EXPECT_EQ(Stored(), 1) << "written at once";
    EXPECT_TRUE(Dialog->AutoStart());

    Seed(0);
    Create();
    EXPECT_FALSE(Dialog->ZekAutoStart()->isChecked());
    EXPECT_FALSE(Dialog->AutoStart()) << "as read, before any showing";
    EXPECT_EQ(Editor->AutoStartAfterTransfer(), std::optional<bool>(false));

    Store()->WriteText(vx::TPlovWareSetup::AutoStartValue, "not a number");
    Create();
    EXPECT_TRUE(Dialog->ZekAutoStart()->isChecked());
    EXPECT_EQ(Stored(), 1);

    // Closing keeps what the box says.
    RunDialog(*Dialog, [this] { Dialog->ZekAutoStart()->click(); }, Dialog->CancelBtn());
    EXPECT_FALSE(Dialog->AutoStart());
    // With the dialog destroyed the editor answers nullopt, which is not the same as a box that is
    // off.
    Dialog.reset();
    EXPECT_EQ(Editor->AutoStartAfterTransfer(), std::nullopt);
}

TEST_F(ProgramSetupDialog, StepperFamiliesHideTheFirstCaptionAndTheDedicatedOutputs)
{
    Create();
    Editor->SetMotorType(17);
    QRadioButton* first = Dialog->TransferSettings()->Button(0);
    EXPECT_EQ(first->text(), "");
    // isVisibleTo asks whether the box would show if the dialog did; isVisible would be false here
    // whatever the layout, as the dialog is not open.
    EXPECT_FALSE(Dialog->DedOutBox()->isVisibleTo(Dialog.get()));
    EXPECT_FALSE(Dialog->DebounceChkBox()->isVisibleTo(Dialog.get()));
    // The box below moves up into the place of the hidden one. The heights that follow are worked
    // out from the controls above them, not from fixed totals.
    EXPECT_EQ(Dialog->SkipInitializationChkBox()->y(), Dialog->DebounceChkBox()->y());
    const int settingsBottom = Dialog->SettingsGroup()->y() + Dialog->SettingsGroup()->height();
    EXPECT_EQ(Dialog->TransferSettings()->y(), settingsBottom + 7);
    EXPECT_EQ(Dialog->height(), Dialog->TransferSettings()->y() + Dialog->TransferSettings()->height() + 7);
    // The setting without a caption can still be chosen.
    first->click();
    vx::ProgramSetup setup;
    // Starts at 2, so the 0 expected below must have been written by ReadSetup.
    setup.TransferSetting = 2;
    Dialog->ReadSetup(setup);
    EXPECT_EQ(setup.TransferSetting, 0u);

    Editor->SetMotorType(14);
    EXPECT_EQ(first->text(), "Program + Source + Remarks");
    EXPECT_TRUE(Dialog->DedOutBox()->isVisibleTo(Dialog.get()));
    EXPECT_EQ(Dialog->height(), Dialog->DedOutBox()->y() + Dialog->DedOutBox()->height() + 47);
    const QCheckBox* autoStart = Dialog->ZekAutoStart();
    EXPECT_EQ(Dialog->SettingsGroup()->height(), autoStart->y() + autoStart->height() + 7);
}

TEST_F(ProgramSetupDialog, AnOutputBoxWarnsOncePerShowing)
{
    Create();
    vx::ProgramSetup setup;
    setup.InPositionOnOutput1 = 1;
    Dialog->LoadSetup(setup);
    EXPECT_TRUE(Boxes.Shown.empty()) << "set from the program, not clicked";
    RunDialog(*Dialog, [this] {
        Dialog->Out1ChkBox()->click();
        Dialog->Out2ChkBox()->click();
        Dialog->Out1ChkBox()->click();
    }, Dialog->CancelBtn());
    // Three clicks on two boxes, one warning: the limit holds for both boxes together. The next
    // showing lifts it, and the count goes from 1 to 2.
    EXPECT_EQ(Boxes.Shown, std::vector<std::string>{SetupWarning});
    EXPECT_EQ(Boxes.Captions, std::vector<std::string>{""});
    EXPECT_EQ(Boxes.Icons, std::vector<vx::TBoxIcon>{vx::TBoxIcon::Warning});
    RunDialog(*Dialog, [this] { Dialog->Out2ChkBox()->click(); }, Dialog->CancelBtn());
    EXPECT_EQ(Boxes.Shown.size(), 2u);
}

TEST_F(ProgramSetupDialog, SetupCommandEditsTheProgramsSettingsAndMode)
{
    Create();
    vx::TPlovWareState& state = Editor->State();
    state.GenerateCode();
    // A real checksum must exist first, or the -1 after the edit would prove nothing.
    ASSERT_NE(state.ExpectedChecksum(), -1);
    Prompt = TScriptedPrompt({true});
    OnNextDialog(
        [this] {
            EXPECT_TRUE(Dialog->ModeBox()->isVisible());
            EXPECT_EQ(Dialog->ModeBox()->currentIndex(), 0);
            Dialog->ModeBox()->setCurrentIndex(1);
            Dialog->SkipInitializationChkBox()->click();
            Dialog->TransferSettings()->Button(2)->click();
        },
        Dialog->OKBtn());
    Editor->DoProgramCommand(vx::pcSetup);
    EXPECT_EQ(Prompt.Texts, std::vector<std::string>{state.Text(vx::txChangeProgramMode)});
    EXPECT_EQ(Program().GetProgramMode(), vx::pmEndlessRelative);
    EXPECT_EQ(state.Setup().SkipInitialization, 1);
    EXPECT_EQ(state.Setup().TransferSetting, 2u);
    EXPECT_TRUE(state.Modified());
    EXPECT_EQ(state.ExpectedChecksum(), -1);
    // Qt shows && as one ampersand; the single & marks the shortcut key. The longer caption goes
    // with a checked auto-start box.
    EXPECT_EQ(Editor->TransferButton()->text(), "&Transfer && Start");

    // Cancel changes nothing but the caption, after the box was unchecked.
    state.SetModified(false);
    OnNextDialog([this] { Dialog->ZekAutoStart()->click(); }, Dialog->CancelBtn());
    Editor->DoProgramCommand(vx::pcSetup);
    EXPECT_FALSE(state.Modified());
    EXPECT_EQ(Editor->TransferButton()->text(), "&Transfer");

    // No mode box for a program without mode.
    Program().SetProgramMode(vx::pmNone);
    OnNextDialog([this] { EXPECT_FALSE(Dialog->ModeBox()->isVisible()); }, Dialog->OKBtn());
    Editor->DoProgramCommand(vx::pcSetup);
    EXPECT_EQ(Program().GetProgramMode(), vx::pmNone);
    EXPECT_TRUE(state.Modified());
}

TEST_F(ProgramSetupDialog, ImageReaderReloadsTheControls)
{
    Create();
    vx::ProgramSetup setup;
    setup.InputFilter = 1;
    setup.TransferSetting = 1;
    setup.ErrorOnOutput2 = 1;
    Editor->ReloadSetupControls(setup);
    EXPECT_TRUE(Dialog->DebounceChkBox()->isChecked());
    EXPECT_FALSE(Dialog->SkipInitializationChkBox()->isChecked());
    EXPECT_EQ(Dialog->TransferSettings()->ItemIndex(), 1);
    EXPECT_FALSE(Dialog->Out1ChkBox()->isChecked());
    EXPECT_TRUE(Dialog->Out2ChkBox()->isChecked());
    // Starts from defaults, so equality with the whole record shows that the controls carried the
    // three values set above and brought in no others.
    vx::ProgramSetup back;
    Dialog->ReadSetup(back);
    EXPECT_EQ(back, setup);
}

TEST_F(ProgramSetupDialog, LanguageTextsReachTheDialog)
{
    Create();
    vx::TLanguageTargets targets;
    Dialog->RegisterTexts(targets);
    TTempDir folder;
    std::string error;
    // The library holds two ids. The title of the outputs group, checked below, is not among them
    // and keeps its English text.
    ASSERT_TRUE(BuildStringLibrary(folder / "QZ_S.dll", {{1214, "Nach Transfer starten"}, {1200, "Einstellung"}},
                                   error))
        << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((folder / "QZ_S.dll").string()));
    targets.Apply(library);
    EXPECT_EQ(Dialog->ZekAutoStart()->text(), "Nach Transfer starten");
    EXPECT_EQ(Dialog->windowTitle(), "Einstellung");
    EXPECT_EQ(Dialog->DedOutBox()->title(), "Dedicated outputs:");

    vx::TLanguageLibrary english;
    ASSERT_TRUE(english.Open(VX_DEFAULT_LANGUAGE_DLL));
    targets.Apply(english);
    EXPECT_EQ(Dialog->ZekAutoStart()->text(), "Start program after transfer");
    EXPECT_EQ(Dialog->Out1ChkBox()->text(), "Enable \"in position\" on output 1");
    // Shown without a modal run this time; that too counts as a showing, so the click warns once.
    Dialog->show();
    Dialog->Out1ChkBox()->click();
    Dialog->hide();
    EXPECT_EQ(Boxes.Shown, std::vector<std::string>{SetupWarning});
}

} // namespace
} // namespace vxtest
