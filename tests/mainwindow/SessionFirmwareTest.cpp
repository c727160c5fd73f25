// The main window's ways into the firmware update dialog, against a simulated motor whose
// firmware enters its simulated boot loader.
#include "ContainerBuilder.h"
#include "StringLibraryBuilder.h"
#include "SessionKit.h"
#include "SimBootLoader.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "mainwindow/ConnHelp.h"
#include "mainwindow/ConnectingSplash.h"
#include "platform/WindowMessages.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "update/BootEntry.h"
#include "update/gui/FirmwareUpdate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

#include <algorithm>

using namespace vxtest;

namespace {

// Takes the window's ways into the firmware update dialog, from the two menu items, a motor found
// in its boot loader and the connection help, and also checks the dialog's texts. The fixture puts
// a firmware container into a folder of its own and names that folder in the environment before
// the window starts. A handler in Modal.Answers then plays the user while the dialog is up. During
// that time the link is paused and the loader has the port. Afterwards the link resumes, and the
// bytes logged by the simulated boot loader show in which order this happened.
constexpr std::uint32_t NewFirmware = 0x00D3;
// Goes out when the link is paused for the dialog, so its absence from the log shows that the link
// kept running.
const std::vector<std::uint8_t> StopFrame = {0x54, 0x54, 0x54, 0xFF, 0x00, 0xAA, 0xAA};
const std::vector<std::uint8_t> EnterBoot = {0x56, 0x56, 0x56, 0xFF, 0x00, 0xAA, 0xAA};

// Joins the logged chunks into one run of bytes, so that a frame split over two chunks is still
// found.
std::vector<std::uint8_t> Wire(const vxsim::TSimBootLoader& boot)
{
    std::vector<std::uint8_t> all;
    for (const auto& chunk : boot.WireLog())
        all.insert(all.end(), chunk.Bytes.begin(), chunk.Bytes.end());
    return all;
}

// Gives the position counted from the start of bytes, not from the search start, or -1 if there is
// no match. In {1, 2, 3} the pair {2, 3} is at 1, and with from = 2 it is not found. A start past
// the end is cut to the size and also gives -1.
std::ptrdiff_t Find(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& what, std::size_t from = 0)
{
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())), bytes.end(),
                                what.begin(), what.end());
    return at == bytes.end() ? -1 : at - bytes.begin();
}

class FirmwareSessionTest : public TSessionFixture {
protected:
    FirmwareSessionTest()
    {
        // These two are globals and outlive a test, so the state of an earlier boot entry has to
        // be cleared before the window is made.
        vx::BootPhase = vx::bpUndecided;
        vx::BootTries = 0;
        TContainerBuilder container;
        container.Header({.LoaderKind = 0, .Target = 0, .VersionWord = 0x0085, .Description = "Motor firmware"});
        container.Erase(3);
        container.CheckedFlashBlock(0x010000, std::vector<std::uint8_t>(256, 0x11));
        // The members are built before the constructor body runs, so the folder and the
        // environment variables already exist here.
        container.WriteTo(ProgramDir / "motor.vaf");
    }

    int Showings() const { return static_cast<int>(std::count(Modal.Shown.begin(), Modal.Shown.end(), "frmUpdate")); }

    // The dialog as the user works it: shown, the first row started, Exit after "Done" (and,
    // with a boot loader given, once it has taken the start command: the simulated line reads
    // a byte at the rate the port has when it reads it, and Exit sets the link's rate again).
    void AnswerWithARun(std::shared_ptr<vxsim::TSimBootLoader> boot = nullptr)
    {
        // The handler holds its own reference to the boot loader, which keeps the simulation alive
        // until the dialog has run.
        Modal.Answers["frmUpdate"] = [this, boot](QDialog& dialog) {
            auto& update = static_cast<vx::TfrmUpdate&>(dialog);
            FPausedWhileShown = Window->Link()->Paused();
            update.show();
            // A dialog that starts by itself has its loader once it is shown. Choosing a row and
            // pressing Start is for the other case, as it would begin a second run.
            if (!update.Loader() && update.lvFiles->topLevelItemCount() > 0) {
                update.lvFiles->setCurrentItem(update.lvFiles->topLevelItem(0));
                update.btnStart->click();
            }
            FAutoStarted = update.Loader() != nullptr && update.FAutoStart;
            EXPECT_TRUE(WaitUntil([&] { return update.lblStatus->text() == "Done"; }, 60000))
                << update.lblStatus->text().toStdString() << " / " << update.lblLoadVersion->text().toStdString();
            if (boot)
                EXPECT_TRUE(WaitUntil([&] { return boot->Started(); }, 30000)) << "the start command";
            update.btnExit->click();
            update.hide();
            return dialog.result();
        };
    }

    // The folders stand before the variables that name them. Members are destroyed in reverse
    // order, so the variables go before the folders they point to.
    TTempDir ProgramDir;
    TTempDir DataHome;
    TScopedEnv FProgramEnv{"VELTRIX_PROGRAM_DIR", ProgramDir.Str()};
    TScopedEnv FDataEnv{"XDG_DATA_HOME", DataHome.Str()};
    // Noted inside the handler, because the link is running again by the time the test can look.
    bool FPausedWhileShown = false;
    bool FAutoStarted = false;
};

TEST_F(FirmwareSessionTest, UpdateFirmwareWritesTheMotorAndTheSessionComesBackWithTheNewFirmware)
{
    vxsim::TSimLine& line = MotorOn(1);
    Start();
    ASSERT_TRUE(WaitOnline());
    // Installed once the motor is online, so the session first meets it with its ordinary firmware
    // and the boot loader comes in through the update.
    auto boot = vxsim::TSimBootLoader::InstallInFirmware(line, 0, 19200);
    // The simulation reports this version after the start command. It differs from the 0x0085 in
    // the container, so the version awaited below comes from the motor and not from the file.
    boot->SetFirmwareAfterStart(NewFirmware);

    // First the No: the question appears, but the dialog stays away and the link is not paused.
    Boxes.Answer = vx::brNo;
    Window->UpdateFirmware1->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Starting a firmware update will erase\nthe old firmware.\nDo you want to proceed?");
    EXPECT_EQ(Boxes.Shown[0].Icon, vx::TBoxIcon::Warning);
    EXPECT_EQ(Showings(), 0);
    EXPECT_FALSE(Window->Link()->Paused());
    EXPECT_EQ(Find(Wire(*boot), StopFrame), -1) << "nothing paused";

    Boxes.Answer = vx::brYes;
    AnswerWithARun(boot);
    Window->UpdateFirmware1->trigger();
    EXPECT_EQ(Showings(), 1);
    EXPECT_TRUE(FPausedWhileShown);
    EXPECT_TRUE(Window->FirmwareDialog().FUpdated);
    EXPECT_EQ(Window->FirmwareDialog().ComPort(), 1);
    const std::vector<std::uint8_t> wire = Wire(*boot);
    const std::ptrdiff_t stop = Find(wire, StopFrame);
    ASSERT_GE(stop, 0) << "the stop frame of the paused link";
    // The search begins at the stop frame, so an entry sequence sent before the pause would not
    // count. The loader may use the port only after the link has let go of it.
    EXPECT_GT(Find(wire, EnterBoot, static_cast<std::size_t>(stop)), stop) << "then the loader on the same port";
    EXPECT_TRUE(boot->Started());

    // 19200 and the address "All", then the motor with its new firmware.
    EXPECT_TRUE(WaitUntil([&] { return Window->FFirmwareVersion == static_cast<int>(NewFirmware); }, 30000));
    EXPECT_EQ(Window->SelectedBaudRate(), 19200);
    EXPECT_EQ(Window->tbAddress->currentIndex(), 0);
    EXPECT_FALSE(Window->Link()->Paused());
}

TEST_F(FirmwareSessionTest, ThePopupItemDoesWhatTheMenuItemDoes)
{
    SilentOn(1);
    Start();
    Boxes.Answer = vx::brNo;
    Window->Firmwareupdate1->trigger();
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    Boxes.Answer = vx::brYes;
    Window->Firmwareupdate1->trigger();
    EXPECT_EQ(Showings(), 1);
    // The question comes once per trigger, so two are counted although the dialog was shown once.
    EXPECT_EQ(Boxes.Shown.size(), 2u);
}

TEST_F(FirmwareSessionTest, TheConnectingWindowClosesWhileTheDialogHasTheLine)
{
    SilentOn(1);
    Start();
    // SendMessage returns after the message is handled, so the splash can be checked without
    // draining the queue.
    vx::SendMessage(Window->Window(), vx::WM_VX_CONNECTSTATE, 0, vx::cnSearching);
    ASSERT_TRUE(Window->FSplash->isVisible());
    // Starts as true, so the check below fails if the handler never runs.
    bool splashWhileShown = true;
    Modal.Answers["frmUpdate"] = [&](QDialog&) {
        splashWhileShown = Window->FSplash->isVisible();
        return 0;
    };
    Boxes.Answer = vx::brYes;
    Window->UpdateFirmware1->trigger();
    EXPECT_EQ(Showings(), 1);
    EXPECT_FALSE(splashWhileShown);
    // Afterwards the search may show it again.
    EXPECT_FALSE(Window->FSplash->FSuppressed);
}

TEST_F(FirmwareSessionTest, AMotorInItsBootLoaderOpensTheDialogAndStartsTheFirstRow)
{
    vxsim::TSimLine& line = MotorOn(1);
    auto motor = line.Motor();
    // Boot state 1, family index 1 (VOX400, family 14), serial 4321.
    motor->SetRegister(1, static_cast<std::int32_t>(0xC0000000u | (1u << 20) | 4321u));
    TContainerBuilder vox400;
    vox400.Header({.LoaderKind = 2, .Target = 0, .VersionWord = 1u << 17 | 0x8000u | 0x52,
                   .Description = "VOX400 firmware", .WideVersion = true});
    vox400.Erase(3);
    vox400.CheckedFlashBlock(0x010000, std::vector<std::uint8_t>(256, 0x22));
    vox400.WriteTo(ProgramDir / "vox400.vaf");
    Modal.Answers["Form2"] = [](QDialog& dialog) { return static_cast<int>(QDialog::Accepted); };
    Start();
    // Ticked beforehand to show that the window clears it when it opens the dialog for a known
    // family.
    Window->FirmwareDialog().cbShowAll->setChecked(true);
    std::shared_ptr<vxsim::TSimBootLoader> boot;
    bool rows = false;
    Modal.Answers["frmUpdate"] = [&](QDialog& dialog) {
        auto& update = static_cast<vx::TfrmUpdate&>(dialog);
        EXPECT_FALSE(update.cbShowAll->isChecked());
        EXPECT_EQ(update.FMotorFamily, 14);
        // The boot loader must be on the line before show, because showing the dialog starts the
        // run.
        boot = vxsim::TSimBootLoader::Install(line, 2, 19200);
        boot->SetModelCode(12); // a VOX400 model
        update.show();
        // The folder holds two containers. One row means that the list was narrowed to the motor's
        // family.
        rows = update.lvFiles->topLevelItemCount() == 1;
        // No row was chosen and Start was not pressed, so a loader at this point comes from the
        // dialog itself.
        FAutoStarted = update.Loader() != nullptr;
        EXPECT_TRUE(WaitUntil([&] { return update.lblStatus->text() == "Done"; }, 60000));
        update.btnExit->click();
        update.hide();
        return dialog.result();
    };
    ASSERT_TRUE(WaitUntil([&] { return Showings() == 1; }, 30000));
    EXPECT_TRUE(rows);
    EXPECT_TRUE(FAutoStarted);
    // The pointer is filled inside the handler, so it is checked before it is used.
    ASSERT_TRUE(boot);
    EXPECT_TRUE(WaitUntil([&] { return boot->Started(); }, 10000));
}

TEST_F(FirmwareSessionTest, ConnectionHelpResult102OpensTheDialogForFamily14)
{
    SilentOn(1);
    Start();
    Modal.Answers["frmConnHelp"] = [](QDialog& dialog) {
        // The result is set on the dialog and also returned, as a real run of the dialog would
        // give it in both places.
        dialog.done(102);
        return 102;
    };
    Window->miConnHelpClick();
    EXPECT_EQ(Showings(), 1);
    EXPECT_EQ(Window->FirmwareDialog().FMotorFamily, 14);
    EXPECT_TRUE(Window->FirmwareDialog().FAutoStart);
}

// The dialog's captions and texts as one list, in id order from 1400.
std::vector<std::string> DialogTexts(vx::TfrmUpdate& dialog)
{
    // Thirteen captions come first: title, Label1, three column heads, three labels and five
    // buttons. They take the ids 1400 to 1412, and a new caption has to go in at the place of its
    // id.
    std::vector<std::string> texts = {dialog.windowTitle().toStdString(), dialog.Label1->text().toStdString()};
    for (int column = 0; column < 3; ++column)
        texts.push_back(dialog.lvFiles->headerItem()->text(column).toStdString());
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.Label3, dialog.Label2, dialog.Label4})
        texts.push_back(static_cast<QLabel*>(control)->text().toStdString());
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{
             dialog.btnViewRelNotes, dialog.btnAbort, dialog.btnStart, dialog.btnExit, dialog.cbShowAll})
        texts.push_back(control->text().toStdString());
    // The 44 texts follow, text i having the id 1413 + i, so the list ends at 1456 with 57
    // entries.
    for (int i = 0; i <= 43; ++i)
        texts.push_back(dialog.FTexts[static_cast<std::size_t>(i)]);
    return texts;
}

TEST_F(FirmwareSessionTest, ALanguageLibraryReplacesEveryCaptionAndText)
{
    SilentOn(1);
    Start();
    vx::TfrmUpdate& dialog = Window->FirmwareDialog();
    // Taken before a library is applied here, since applying one overwrites these texts.
    const std::vector<std::string> builtIn = DialogTexts(dialog);

    // The default library holds the English texts the dialog is built with.
    vx::TLanguageLibrary english;
    ASSERT_TRUE(english.Open(VX_DEFAULT_LANGUAGE_DLL));
    Window->LanguageTargets()->Apply(english);
    const std::vector<std::string> fromDefault = DialogTexts(dialog);
    // Index i stands for id 1400 + i. The entries 51 to 54, ids 1451 to 1454, are left out of the
    // comparison.
    for (std::size_t i = 0; i < builtIn.size(); ++i)
        if (!(i >= 13 + 38 && i <= 13 + 41))
            EXPECT_EQ(fromDefault[i], builtIn[i]) << "id " << 1400 + i;

    std::map<unsigned, std::string> texts;
    std::vector<std::string> expected;
    // Each id gets a text of its own, such as "T1400", so two captions that were swapped would
    // show up as well as one that was missed.
    for (unsigned id = 1400; id <= 1456; ++id) {
        texts[id] = "T" + std::to_string(id);
        expected.push_back(texts[id]);
    }
    TTempDir folder;
    std::string error;
    ASSERT_TRUE(BuildStringLibrary(folder / "QZ_TEST_1_00_000.dll", texts, error)) << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((folder / "QZ_TEST_1_00_000.dll").string()));
    // Applied over the default library, so a caption that was skipped would still show its English
    // text.
    Window->LanguageTargets()->Apply(library);
    EXPECT_EQ(DialogTexts(dialog), expected);
}

} // namespace
