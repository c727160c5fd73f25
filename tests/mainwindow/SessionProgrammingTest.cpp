// The program editor in the window: docked at the start step, switched with the family, its
// flags asked by the close question, "Go online again" and the link, and its texts and the
// palette's from the window's language library.
#include "SessionKit.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"

#include "plov/CatalogueTables.h"
#include "plov/PlovWareTexts.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareInfo.h"
#include "plov/gui/PlovWareSelectCommand.h"
#include "plov/gui/PlovWareSetup.h"
#include "plov/gui/ProgrammingForms.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageTargets.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <filesystem>

using namespace vxtest;

namespace {

// Runs the session tests against a window built with its real programming forms. A test sets up
// the line and any settings first, then calls Start, because what the window finds at start
// decides its family, texts and flags. Answers to message boxes go into Boxes, and those for modal
// dialogs into Modal, before the step that raises them.
class ProgrammingSessionTest : public TSessionFixture {
protected:
    ProgrammingSessionTest() : FFormerFolder(std::filesystem::current_path()) { RealForms = true; }
    // Close runs in this body because the members below still exist here: the temporary data
    // folder and both environment values stay in force until the window has gone.
    ~ProgrammingSessionTest() override
    {
        // The language load makes the program folder the current one.
        Close();
        // The error_code overload keeps a failed folder change from throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::current_path(FFormerFolder, error);
    }
    vx::TPlovWare& Editor() { return Programming->Editor(); }
    vx::TPlovWareSelectCommand& Palette() { return Programming->Palette(); }

    // Declared before DataHome, whose initializer reads its path. Members are destroyed in reverse
    // order, so the environment override ends before the folder object does.
    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    // The program folder is taken from the path of the default language library, so the language
    // load works on the folder that holds it.
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};

private:
    std::filesystem::path FFormerFolder;
};

// Counts over the whole application, whether shown or hidden and whatever the parent. The cast
// also accepts classes derived from T, and each match adds 1 through the bool.
template <class T>
int LiveWidgetsOfType()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<T*>(widget) != nullptr;
    return count;
}

// Walks the QObject parent chain. An object counts as being under itself; a null object or a null
// ancestor gives false, because the loop ends before a null could be compared.
bool ObjectIsUnder(const QObject* object, const QObject* ancestor)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

TEST_F(ProgrammingSessionTest, StartUpDocksTheEditorAndTheFamilySwitchReachesIt)
{
    SilentOn(1);
    Start();
    ASSERT_NE(Window->gbPlov, nullptr);
    EXPECT_EQ(Window->gbPlov->title(), "VOX00-Zek Programming sheet");
    EXPECT_EQ(Window->gbPlov->parentWidget(), Window->tsPlov);
    EXPECT_EQ(Editor().parentWidget(), Window->gbPlov);
    EXPECT_FALSE(Editor().isHidden());
    // One instance of each in the whole application: a second editor or palette left over from the
    // docking would show up here.
    EXPECT_EQ(LiveWidgetsOfType<vx::TPlovWare>(), 1);
    EXPECT_EQ(LiveWidgetsOfType<vx::TPlovWareSelectCommand>(), 1);
    // The editor fills the group's client area.
    Window->gbPlov->resize(700, 450);
    // Applies the layout at once. Without this the new size might still be waiting for the event
    // loop when the geometries are compared.
    Window->gbPlov->layout()->activate();
    EXPECT_EQ(Editor().geometry(), Window->gbPlov->contentsRect());

    ASSERT_EQ(Window->FMotorFamily, 0);
    // Compares the data pointers, not the contents: the list has to view the very table of the
    // family. Family 0 uses table A, and after the switch family 17 uses table D.
    EXPECT_EQ(Editor().ParmList()->Registers().data(), vx::RegisterTableA().data());
    Window->SwitchMotorFamily(17);
    EXPECT_EQ(Editor().MotorFamily(), 17);
    ASSERT_EQ(Editor().ParmList(), &Editor().Program().Catalogue());
    EXPECT_EQ(Editor().ParmList()->Registers().data(), vx::RegisterTableD().data());
    // The new-program face offers only "Relative + absolute".
    EXPECT_TRUE(Editor().EndlessRelativeBtn()->isHidden());
    EXPECT_TRUE(Editor().EndlessRelLabel()->isHidden());
    EXPECT_FALSE(Editor().RelAbsBtn()->isHidden());
    // Going back to family 0 must undo the hiding, so the button cannot depend on the family at
    // start alone.
    Window->SwitchMotorFamily(0);
    EXPECT_FALSE(Editor().EndlessRelativeBtn()->isHidden());
}

TEST_F(ProgrammingSessionTest, ClosingAsksOnlyForAModifiedProgram)
{
    SilentOn(1);
    Start();
    // The program itself is still empty, so the flag alone has to bring up the question.
    Editor().State().SetModified(true);
    Boxes.Answer = vx::brCancel;
    EXPECT_FALSE(Window->FormCloseQuery());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2091));
    EXPECT_EQ(Boxes.Shown[0].Caption, Window->MsgText(2092));
    Editor().State().SetModified(false);
    EXPECT_TRUE(Window->FormCloseQuery());
    // The count is still 1 from the first query, which shows that the second one asked nothing.
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

TEST_F(ProgrammingSessionTest, AnEditAsksOnCloseAndSaveInMotorOffersTheTransfer)
{
    SilentOn(1);
    Start();
    std::vector<int> events;
    // Set after Start, so events raised while the window was being built are not in the list that
    // is compared as a whole below.
    Editor().SetEventSink([&](vx::TPlovEvent event, int, int) { events.push_back(event); });
    Editor().Program().SetProgramMode(vx::pmRelativeAbsolute);
    Editor().Program().SetRemark(0, "cut me");
    Editor().Program().SetRemark(1, "kept");
    // Row 1 stays filled, so a program remains to be transferred later. SetModified is not called
    // before the close query: the flag has to come from the edits.
    Editor().CutToClip(0);
    Boxes.Answer = vx::brCancel;
    EXPECT_FALSE(Window->FormCloseQuery());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2091));

    // Drops the close question, so that index 0 below is the first box raised by the save.
    Boxes.Shown.clear();
    Boxes.Answer = vx::brYes;
    // A precondition: the offer under test concerns a program that has not been transferred yet.
    ASSERT_FALSE(Editor().ProgramTransferred());
    Window->Saveinmotor1Click();
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2021));
    EXPECT_NE(Editor().State().Code(), nullptr);
    // Comparing the whole vector checks that the transfer was raised once and that no other event
    // came with it.
    EXPECT_EQ(events, std::vector<int>{vx::peTransfer});
    Editor().State().SetModified(false);
}

TEST_F(ProgrammingSessionTest, TheEditorAsksThroughTheWindowsBoxes)
{
    SilentOn(1);
    Start();
    Editor().Program().SetProgramMode(vx::pmRelativeAbsolute);
    Editor().Program().SetRemark(0, "kept");
    // The remark makes the program non-empty and the flag makes it unsaved. Answering No must then
    // leave the remark in place, which the last check sees as a program that is not empty.
    Editor().State().SetModified(true);
    Boxes.Answer = vx::brNo;
    Editor().DoProgramCommand(vx::pcNew);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Editor().State().Text(vx::txNewUnsaved));
    EXPECT_FALSE(Editor().ProgramIsEmpty());
}

TEST_F(ProgrammingSessionTest, GoOnlineAgainAsksForAnEmptyButModifiedProgram)
{
    SilentOn(1);
    Start();
    ASSERT_TRUE(Editor().ProgramIsEmpty());
    // With an empty, unmodified program the button asks nothing. The second click differs from
    // this one just by the flag, so the flag is what brings the message.
    Window->Button1Click();
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
    Editor().State().SetModified(true);
    Window->Button1Click();
    EXPECT_EQ(Modal.MsgDialTexts.size(), 1u);
}

TEST_F(ProgrammingSessionTest, TheEditorKnowsWhenTheMotorIsIdentified)
{
    vxsim::TSimLine& line = MotorOn(1);
    line.Motor()->SetRegister(153, 3);  // Vox140
    Start();
    // Checked straight after Start, before the waits below give the link time to identify the
    // motor.
    EXPECT_FALSE(Editor().MotorConnected());
    ASSERT_TRUE(WaitOnline());
    // Waited for separately, since being online need not coincide with the editor learning of the
    // motor.
    EXPECT_TRUE(WaitUntil([&] { return Editor().MotorConnected(); }, 20000));
    // The motor stops answering but the line stays, so the window has to notice the loss by
    // itself; hence the long wait.
    line.Motor()->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    EXPECT_FALSE(Editor().MotorConnected());
    // The link's loss shows as an unknown module state with every run button off.
    EXPECT_EQ(Editor().DebugInfoLabel()->text(), "Status: Unknown");
    for (QPushButton* button : {Editor().TransferButton(), Editor().StartButton(), Editor().StopButton(),
                                Editor().PauseButton(), Editor().SingleStepButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // isVisibleTo asks whether the label would show if the editor did, so the result does not
    // depend on which page is in front.
    EXPECT_FALSE(Editor().TransferedLabel()->isVisibleTo(&Editor()));
}

TEST_F(ProgrammingSessionTest, AFamilySixMotorGivesTheEditorTheEZekFlash)
{
    // The model register names a VOX800: with no model known the window takes the default
    // model, a family-0 motor, and leaves the big servo's pages.
    MotorOn(1, 6).Motor()->SetRegister(203, 14);
    Start();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Editor().MotorFamily() == 6; }, 30000)) << Window->FMotorFamily;
    // The flash size gets its own wait, as it may reach the editor after the family does.
    EXPECT_TRUE(WaitUntil([&] { return Editor().State().FlashSize() == 64000; }, 30000))
        << Editor().State().FlashSize();
    // The information dialog shows it.
    std::string flash;
    // Runs in place of the user while the dialog is up, and copies the label out. If the dialog
    // were not shown, flash would stay empty and the final comparison would fail.
    Modal.Answers["PlovWareInfo"] = [&](QDialog& dialog) {
        flash = static_cast<vx::TPlovWareInfo&>(dialog).MaxProgramSize()->text().toStdString();
        return int(QDialog::Accepted);
    };
    Editor().DoProgramCommand(vx::pcInfo);
    EXPECT_EQ(flash, "64000 Byte");
}

TEST_F(ProgrammingSessionTest, LoadDefaultEmptiesTheProgramWithoutTheClearQuestion)
{
    SilentOn(1);
    Start();
    Window->SwitchMotorFamily(6);
    Editor().Program().SetProgramMode(vx::pmRelativeAbsolute);
    Editor().Program().SetRemark(0, "to go");
    Editor().State().SetModified(true);
    // Forgets boxes raised by the family switch, so the loop at the end looks at those of the load
    // alone.
    Boxes.Shown.clear();
    Boxes.Answer = vx::brOk;
    Window->Loaddefault1Click();
    EXPECT_TRUE(Editor().ProgramIsEmpty());
    EXPECT_EQ(Editor().Program().GetProgramMode(), vx::pmNone);
    // Other boxes may appear and are answered with OK; the one that must not is the question about
    // clearing unsaved work.
    for (const auto& shown : Boxes.Shown)
        EXPECT_NE(shown.Text, Editor().State().Text(vx::txClearUnsaved));
}

TEST_F(ProgrammingSessionTest, ClosingWritesStartAfterTransfer)
{
    Seed("Zek_AutoStart", 1);
    SilentOn(1);
    Start();
    EXPECT_TRUE(Programming->SetupDialog().ZekAutoStart()->isChecked());
    Close();
    // Starts at a value the setting does not take here, so a read that leaves it untouched cannot
    // pass for 1.
    int stored = -1;
    EXPECT_EQ(Settings()->ReadInt("Zek_AutoStart", stored), vx::TReadStatus::Ok);
    EXPECT_EQ(stored, 1) << "a run that never showed the dialog keeps the preference";

    Start();
    Programming->SetupDialog().ZekAutoStart()->setChecked(false);
    // The dialog is not shown in this test, so its close handler is called by hand. The following
    // Close must then store the unticked box as 0, where the first session kept the seeded 1.
    Programming->SetupDialog().FormClose();
    Close();
    EXPECT_EQ(Settings()->ReadInt("Zek_AutoStart", stored), vx::TReadStatus::Ok);
    EXPECT_EQ(stored, 0);
}

TEST_F(ProgrammingSessionTest, TheDefaultLibraryReachesEveryEditorAndPaletteText)
{
    SilentOn(1);
    Start();
    const vx::TLanguageTargets* targets = Window->LanguageTargets();
    ASSERT_NE(targets, nullptr);
    std::vector<int> ids = {3702, 3703, 3704, 3705, 3706, 3707, 3708, 3709, 3712, 3713, 3714, 3715, 3736, 3741};
    // A negative id marks a text without a language number, and such entries are skipped.
    for (int index = 0; index < vx::PlovTextCount; ++index)
        if (vx::PlovTextLanguageId(index) >= 0)
            ids.push_back(vx::PlovTextLanguageId(index));
    // Adds 3746 to 3763. The slot is not the command number: 3750 is slot 4, yet the chosen
    // library's test below finds its text under command 1.
    for (int slot = 0; slot < 18; ++slot)
        ids.push_back(3746 + slot);
    for (int id : ids) {
        const auto& found = targets->TargetsOf(id);
        ASSERT_FALSE(found.empty()) << id;
        // Text members of the editor's table have no control.
        for (const auto& target : found) {
            if (!target.NeedsObject) {
                EXPECT_EQ(target.Kind, vx::TTextTargetKind::Member) << id;
                continue;
            }
            const QObject* object = target.Object.data();
            EXPECT_TRUE(ObjectIsUnder(object, &Editor()) || ObjectIsUnder(object, &Palette())) << id;
        }
    }

    // What the library gives comes back on the next load.
    Editor().RelAbsBtn()->setText("");
    Editor().State().Texts()[0] = "";
    Palette().SetCommandName(13, "");
    Window->LoadLanguage();
    EXPECT_EQ(Editor().RelAbsBtn()->text(), "Relative + absolute");
    EXPECT_EQ(Editor().State().Texts()[0], vx::DefaultPlovTexts()[0]);
    EXPECT_EQ(Palette().CommandName(13), "Wait for an input combination before continuing");
}

TEST_F(ProgrammingSessionTest, TheWindowsLibraryReachesTheInformationDialog)
{
    SilentOn(1);
    Start();
    const vx::TLanguageTargets* targets = Window->LanguageTargets();
    ASSERT_NE(targets, nullptr);
    for (int id = 1230; id <= 1239; ++id) {
        const auto& found = targets->TargetsOf(id);
        // Exactly one target for each of the ten ids, which also makes the access to element 0
        // valid.
        ASSERT_EQ(found.size(), 1u) << id;
        EXPECT_TRUE(ObjectIsUnder(found[0].Object.data(), &Programming->InfoDialog())) << id;
    }
    EXPECT_EQ(Programming->InfoDialog().GeneralGroup()->title(), "General Information:");
}

TEST_F(ProgrammingSessionTest, AChosenLibraryRenamesTheDockedEditorsButton)
{
    std::filesystem::create_directories(Data / "Veltrix");
    const std::filesystem::path dll = Data / "Veltrix/QZ_TESTISH_1_00_000.dll";
    std::string error;
    // The library holds just four texts. The one under 100 is the name that the Language setting
    // below selects, and 3703 and 3750 are the two translations checked at the end.
    ASSERT_TRUE(BuildStringLibrary(dll, {{100, "Testish"}, {110, "1.00.000"}, {3703, "Relativ + absolut"}, {3750, "Sprung"}},
                                   error))
        << error;
    auto store = Settings();
    store->WriteText("Language", "Testish");
    // The choice must be in the store before Start, which is when the window picks its library.
    store->Flush();
    SilentOn(1);
    Start();
    EXPECT_EQ(Window->LanguageFile(), dll.string());
    EXPECT_TRUE(ObjectIsUnder(Editor().RelAbsBtn(), Window->gbPlov));
    EXPECT_EQ(Editor().RelAbsBtn()->text(), "Relativ + absolut");
    EXPECT_EQ(Palette().CommandName(1), "Sprung");
    // What the library lacks keeps the built-in English.
    EXPECT_EQ(Editor().EndlessRelativeBtn()->text(), "Endless relative");
}

} // namespace
