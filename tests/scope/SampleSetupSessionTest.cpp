// The sample setup dialog in the program's session: created after the main window and plugged
// in as the program does it, loaded at the start, switched with the motor family, saved at the
// end, and its texts from a language library.
#include "SessionKit.h"
#include "StringLibraryBuilder.h"
#include "platform/Windows1252.h"
#include "plov/PlovVOXParmList.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/SampleSetupStore.h"
#include "scope/gui/SampleSetup.h"
#include "scope/gui/Scope.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

#include <filesystem>
#include <functional>

using namespace vxtest;
using vx::SSampleSetup;
using vx::TfrmSampleSetup;

namespace {

// Builds the text a channel box should show for a register: its number, " - " and the catalogue's
// name for it, decoded from Windows-1252 so that it compares with the Qt text. The motor type is
// set first because the name is looked up for that family.
QString SessionItemOf(int family, int reg)
{
    vx::CPlovVOXParmList catalogue;
    catalogue.SetMotorType(family);
    return QString::fromStdString(vx::DecodeWindows1252(std::to_string(reg) + " - " +
                                                        catalogue.GetRegisterName(static_cast<std::uint16_t>(reg))));
}

// Whatever the start reads (a stored record, the language setting, the program folder) has to be
// in place before StartWithDialog. Scope and Dialog are plain pointers to objects that go with the
// window, so the fixture never deletes them.
class SampleSetupSession : public TSessionFixture {
protected:
    // The body runs before the members are destroyed, so the session closes while its data folder
    // and environment variable still exist. A test may already have called Close itself, so Close
    // has to bear a second call.
    ~SampleSetupSession() override { Close(); }

    // The window with the dialog and its stand-in wired in, then the start step.
    void StartWithDialog(const std::function<void()>& beforeDialog = {})
    {
        SilentOn(1);
        Create();
        // The hook has to run between Create and the scope's creation: FDialogTexts is passed to
        // TfrmScope::Create just below, so a callback set by then is the one the dialog's texts
        // are chained to.
        if (beforeDialog)
            beforeDialog();
        Scope = vx::TfrmScope::Create(*Window, Boxes, Window->FDialogTexts);
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.Scope = Scope;
        // The peers have to be known before StartUp, which is the step after which the dialog is
        // expected to be ready.
        Window->SetPeers(peers);
        Window->StartUp("");
        Dialog = vx::frmSampleSetup;
        ASSERT_NE(Dialog, nullptr);
        ASSERT_EQ(Dialog, Scope->SampleSetup());
    }
    // Writes a record to the session's settings. It is meant for use before StartWithDialog,
    // because the dialog loads its record at the start.
    void Store(const SSampleSetup& setup)
    {
        vx::SaveSampleSetup(*Settings(), setup);
    }
    // Where the program would look for its language libraries.
    void ProgramFolder(const std::string& folder)
    {
        // The guard goes into Mappings and not into a local, as a local would end with this
        // function, before the program looks for its libraries.
        Mappings.push_back(std::make_unique<TScopedEnv>("VELTRIX_PROGRAM_DIR", folder));
    }

    // Data is declared before DataHome because members are initialised in that order and DataHome
    // takes its path from Data.
    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    vx::TfrmScope* Scope = nullptr;  // the window's child
    TfrmSampleSetup* Dialog = nullptr;
    std::filesystem::path FormerFolder = std::filesystem::current_path();

    // Hides the base's Close to add two things: the check that the global dialog pointer is
    // cleared, and the return to the former working folder. Dialog must not be used after it.
    void Close()
    {
        TSessionFixture::Close();
        EXPECT_EQ(vx::frmSampleSetup, nullptr) << "the dialog goes with the window";
        Scope = nullptr;
        // The error_code form reports a failure without throwing, which matters because the
        // destructor calls this too.
        std::error_code error;
        std::filesystem::current_path(FormerFolder, error);
    }
};

// Nothing is stored before the start, so the record comes from the defaults: registers 12, 20 and
// 121 and an unused fourth channel. For family 0 the count 896 is also the upper limit of the spin
// box.
TEST_F(SampleSetupSession, AFreshSettingsFolderShowsTheDefaults)
{
    StartWithDialog();
    EXPECT_TRUE(Dialog->rbTrig[vx::tkForwardBackward]->isChecked());
    EXPECT_EQ(Dialog->cbChannels[0]->currentText(), SessionItemOf(0, 12));
    EXPECT_EQ(Dialog->cbChannels[1]->currentText(), SessionItemOf(0, 20));
    EXPECT_EQ(Dialog->cbChannels[2]->currentText(), SessionItemOf(0, 121));
    EXPECT_EQ(Dialog->cbChannels[3]->currentText(), "None");
    EXPECT_EQ(Dialog->edSampleCount->text(), "896");
    EXPECT_EQ(Dialog->udSampleTime->maximum(), 896);
    EXPECT_EQ(Dialog->sbTrigPoint->value(), 0);
    EXPECT_FALSE(Dialog->sbTrigPoint->isEnabled());
}

// Counts are kept per family. The 448 set for family 0 has to survive the visit to family 1, which
// shows its own 2500, and 2500 has to stay in slot 1 after the switch back. The limit and the step
// of the spin box change with the family too.
TEST_F(SampleSetupSession, FamilySwitchesShowEachFamilysCount)
{
    StartWithDialog();
    Dialog->udSampleTime->setValue(448);
    Window->SwitchMotorFamily(1);
    EXPECT_EQ(Dialog->MotorType(), 1);
    EXPECT_EQ(Dialog->edSampleCount->text(), "2500");
    EXPECT_EQ(Dialog->udSampleTime->maximum(), 2500);
    EXPECT_EQ(Dialog->udSampleTime->singleStep(), 78);
    EXPECT_EQ(Dialog->cbChannels[1]->currentText(), "None");
    Window->SwitchMotorFamily(0);
    EXPECT_EQ(Dialog->edSampleCount->text(), "448");
    EXPECT_EQ(Dialog->udSampleTime->maximum(), 896);
    EXPECT_EQ(Dialog->udSampleTime->singleStep(), 56);
    EXPECT_EQ(Dialog->Setup().SampleCount[1], 2500);
}

TEST_F(SampleSetupSession, AVersion18RecordShowsItsOldCodesUnderTheNewOnes)
{
    SSampleSetup old = vx::DefaultSampleSetup();
    old.Version = 18;
    // Slot 2 holds the old code's register and slot 6 a different one. After the load family 6 has
    // to show 5, so a record taken over without conversion would be caught showing 20. Slot 2 ends
    // at 0, and the count 256 moves from slot 2 to family 6 in the same way.
    old.Channels[1].Register[2] = 5;
    old.Channels[1].Register[6] = 20;
    old.SampleCount[2] = 256;
    Store(old);
    StartWithDialog();
    Window->SwitchMotorFamily(6);
    EXPECT_EQ(Dialog->cbChannels[1]->currentText(), SessionItemOf(6, 5));
    EXPECT_EQ(Dialog->edSampleCount->text(), "256");
    EXPECT_EQ(Dialog->Setup().Channels[1].Register[2], 0);
    EXPECT_EQ(Dialog->Setup().Version, 19);
}

TEST_F(SampleSetupSession, TheEndOfTheSessionStoresTheRecord)
{
    StartWithDialog();
    Dialog->udSampleTime->setValue(448);
    // Nothing reads this box before the session closes, so the 4000 does not reach the record and
    // MaxDistance is stored as 5000000. The spin box change above does count.
    Dialog->edMaxDist->setText("4000");  // the controls count only when they are read
    Close();
    // Starts from Empty() because the defaults already hold register 12, and a load that filled in
    // nothing would then pass the last check.
    SSampleSetup stored = SSampleSetup::Empty();
    ASSERT_TRUE(vx::LoadSampleSetup(*Settings(), stored));
    EXPECT_EQ(stored.SampleCount[0], 448);
    EXPECT_EQ(stored.MaxDistance, 5000000);
    EXPECT_EQ(stored.Channels[0].Register[0], 12);
}

TEST_F(SampleSetupSession, TheRecordGoesFromOneProgramRunToTheNext)
{
    // Each call is a separate process that inherits XDG_DATA_HOME from this one, so all runs share
    // the fixture's folder. The error output is kept apart so that it cannot mix with the printed
    // count.
    auto run = [](const QStringList& args) {
        QProcess peer;
        peer.setProcessChannelMode(QProcess::SeparateChannels);
        peer.start(VX_SAMPLE_SETUP_SESSION_PEER, args);
        EXPECT_TRUE(peer.waitForFinished(60000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        return peer.readAllStandardOutput().trimmed().toStdString();
    };
    // The order carries the test: the first run shows the default 896, the second stores 336, and
    // the third can know 336 only from the settings.
    EXPECT_EQ(run({"show"}), "896");
    run({"set", "336"});
    EXPECT_EQ(run({"show"}), "336");
}

TEST_F(SampleSetupSession, ALanguageLibraryNamesTheCaptionAndTheChannels)
{
    TTempDir program;
    std::string error;
    ASSERT_TRUE(BuildStringLibrary(program / "QZ_DEUTSCH_1_00_000.dll",
                                   {{100, "Deutsch"}, {110, "1.00.000"}, {3607, "Abtastung"}, {3626, "Kanal"}}, error))
        << error;
    ProgramFolder(program.Str());
    {
        // The setting names the library by its text 100, "Deutsch". It is flushed, and the
        // settings object is gone, before the session starts.
        auto settings = Settings();
        settings->WriteText("Language", "Deutsch");
        settings->Flush();
    }
    // Texts another window registered before the dialog stay registered.
    std::string otherWindowsCaption;
    StartWithDialog([&] {
        // Registers the same id 3607 that the dialog uses for its caption. Both targets have to be
        // filled, which shows that the dialog adds its texts to the callback and does not replace
        // it.
        Window->FDialogTexts = [&](vx::TLanguageTargets& targets) { targets.Member(3607, &otherWindowsCaption); };
    });
    EXPECT_EQ(otherWindowsCaption, "Abtastung");
    EXPECT_EQ(Dialog->windowTitle(), "Abtastung");
    for (int c = 0; c < vx::SampleChannelCount; ++c)
        EXPECT_EQ(Dialog->ChannelLabels[c]->text(), QStringLiteral("Kanal %1").arg(c + 1));
    // The library built above has no text 3608, so the group box keeps its built-in title.
    EXPECT_EQ(Dialog->gbTrig->title(), "Trig type");
}

// The program folder is an empty one, so no library can be found there and the texts set in the
// dialog itself remain. The two blanks in "Total  sample time" are part of that text.
TEST_F(SampleSetupSession, WithoutAnyLibraryTheBuiltInTextsStay)
{
    TTempDir program;
    ProgramFolder(program.Str());
    StartWithDialog();
    EXPECT_EQ(Dialog->windowTitle(), "Sample setup");
    EXPECT_EQ(Dialog->ChannelLabels[3]->text(), "Channel 4");
    EXPECT_EQ(Dialog->Label9->text(), "Total  sample time");
}

TEST_F(SampleSetupSession, TheDefaultLibraryHoldsTheBuiltInTexts)
{
    {
    // The inner block ends the life of this dialog and of the opened library before the session
    // below creates its own.
    const TfrmSampleSetup builtIn;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL)) << library.Error();
    // Pairs each text id with the control that shows it. Id 3626 holds just the word, as the
    // dialog appends the channel number itself.
    const std::pair<int, QString> rows[] = {
        {3607, builtIn.windowTitle()},     {3608, builtIn.gbTrig->title()},    {3609, builtIn.rbTrig[0]->text()},
        {3610, builtIn.Label6->text()},    {3611, builtIn.Label5->text()},     {3612, builtIn.rbTrig[1]->text()},
        {3613, builtIn.rbTrig[2]->text()}, {3614, builtIn.rbTrig[3]->text()},  {3615, builtIn.cbEdgeTrigged->text()},
        {3616, builtIn.rbTrig[4]->text()}, {3617, builtIn.rbBitH->text()},     {3618, builtIn.rbBitL->text()},
        {3619, builtIn.GroupBox2->title()}, {3620, builtIn.Label8->text()},    {3621, builtIn.Label9->text()},
        {3622, builtIn.Label10->text()},   {3623, builtIn.Label11->text()},    {3624, builtIn.Label12->text()},
        {3625, builtIn.GroupBox3->title()}, {3626, QStringLiteral("Channel")},
    };
    for (const auto& [id, text] : rows)
        EXPECT_EQ(library.Text(id), text.toStdString()) << id;
    }

    ProgramFolder(std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string());
    StartWithDialog();
    EXPECT_EQ(Dialog->windowTitle(), "Sample setup");
    EXPECT_EQ(Dialog->ChannelLabels[0]->text(), "Channel 1");
}

} // namespace
