// The firmware dialog without a run: its list, tips, release notes, the questions before a
// start, the error-log box and the pass-through guard setting.
#include "FirmwareUpdateFixture.h"

#include "platform/qt/SettingsStore.h"
#include "update/VoxLoad.h"

#include <QCheckBox>
#include <QLabel>
#include <QFileInfo>
#include <QStatusBar>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

using namespace vxtest;

// The low four bits of these words hold the minor number: 5 is listed as 2.05 and 0xA as 2.10. The
// Beta word is the word of 2.10 with 0x2000 added.
constexpr std::uint32_t Vox1500v205 = 0x00048085;
constexpr std::uint32_t Vox1500v210 = 0x0004808A;
constexpr std::uint32_t Vox1500v210Beta = 0x0004A08A;

TContainerBuilder BigServoFile(std::uint32_t word)
{
    // The builder itself is returned, not finished bytes, so a test can still change the file, as
    // the one for the damaged file does with WrongCrc.
    TContainerBuilder container;
    container.Header({.LoaderKind = 2, .Target = 0, .VersionWord = word, .Description = "Vox1500",
                      .WideVersion = true});
    container.CheckedFlashBlock(0, {1, 2, 3, 4});
    return container;
}

std::vector<std::string> Column(const QTreeWidget& list, int column)
{
    // The texts come in the order of the rows, so a comparison with this result checks the sorting
    // as well.
    std::vector<std::string> texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.push_back(list.topLevelItem(i)->text(column).toStdString());
    return texts;
}

TEST_F(FirmwareUpdateTest, ListsTheNewestFileOfTheFamilyOrAllOfThemWithTips)
{
    // The file names run against the expected order, with the newest version in the last name, so
    // a list sorted by name would fail.
    Write("a205.vaf", BigServoFile(Vox1500v205));
    Write("b210beta.vaf", BigServoFile(Vox1500v210Beta));
    const std::string newest = Write("c210.vaf", BigServoFile(Vox1500v210));
    FDialog->FMotorFamily = 22;
    Show();

    QTreeWidget& list = *FDialog->lvFiles;
    // One row remains of three files: the Beta with the same number gives way to the release.
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Vox1500"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2.10"}));
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"VOX1500"}));
    EXPECT_EQ(list.columnWidth(0), 200);
    EXPECT_EQ(list.columnWidth(1), 70);
    EXPECT_EQ(list.columnWidth(2), 195);
    // The time is formatted with the locale of the machine, as the tip is expected to do, so the
    // test does not depend on one regional setting.
    const QString when = QLocale().toString(QFileInfo(QString::fromStdString(newest)).lastModified(), QLocale::ShortFormat);
    EXPECT_EQ(FDialog->lvFilesInfoTip(0), "c210.vaf  -  " + when.toStdString() + "   ");
    EXPECT_EQ(list.topLevelItem(0)->toolTip(1).toStdString(), FDialog->lvFilesInfoTip(0));

    // The full list has the newest version first, with the Beta below the release of the same
    // number. The third column is 180 wide now, down from 195.
    FDialog->cbShowAll->click();
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2.10", "2.10 Beta", "2.05"}));
    EXPECT_EQ(list.columnWidth(2), 180);
    // The second click must restore both the filter and the width.
    FDialog->cbShowAll->click();
    EXPECT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.columnWidth(2), 195);
}

TEST_F(FirmwareUpdateTest, ADamagedFileIsNamedOnceAndTheGoodOnesAreListed)
{
    Write("a205.vaf", BigServoFile(Vox1500v205));
    // The damaged file has version 2.10 like the good one, so if it were listed, a second row with
    // 2.10 would appear.
    Write("b_damaged.vaf", BigServoFile(Vox1500v210).WrongCrc());
    Write("c210.vaf", BigServoFile(Vox1500v210));
    // This name goes on after .vaf. The file must be neither listed nor reported as damaged,
    // although it is no firmware container.
    Write("c210.vaf.sig", TContainerBuilder().Append(std::vector<std::uint8_t>(64, 0x5A)));
    FDialog->FMotorFamily = 22;
    FDialog->cbShowAll->setChecked(true);
    FDialog->lblStatus->setText("Done");  // left from an earlier run
    Show();

    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"error in .vaf file:b_damaged.vaf"}));
    EXPECT_EQ(Column(*FDialog->lvFiles, 1), (std::vector<std::string>{"2.10", "2.05"}));
    EXPECT_EQ(StatusLabel(), "");

    // Without a selection the start has to end before a loader is created, which the check for
    // nullptr confirms.
    FDialog->lvFiles->clearSelection();
    FDialog->btnStartClick();
    EXPECT_EQ(StatusLabel(), "No file chosen: choose a firmware file in the list");
    EXPECT_EQ(FDialog->Loader(), nullptr);
}

TEST_F(FirmwareUpdateTest, ReleaseNotesOpenTheirWindowOrSayWhyNot)
{
    Write("a.vaf", MotorFile(0x0085).ReleaseNotes("Fixes the brake"));
    Show();
    FDialog->cbShowAll->click();
    FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(0));
    FDialog->btnViewRelNotesClick();
    EXPECT_EQ(FModalTexts, (std::vector<std::string>{"Fixes the brake"}));
    EXPECT_TRUE(FPrompts.empty());

    // The file is replaced while its row stays in the list. The new result shows that the click
    // reads the notes from the disk and does not rely on what was listed.
    Write("a.vaf", MotorFile(0x0085));
    FDialog->btnViewRelNotesClick();
    ASSERT_EQ(FPrompts.size(), 1u);
    EXPECT_EQ(FPrompts[0].Text, "Sorry, this firmware file doesn't contain any release notes");
    EXPECT_EQ(FPrompts[0].Caption, "Info");

    // The row now stands for a file that is gone, and that must be told apart from a file without
    // notes.
    std::filesystem::remove(FProgram / "a.vaf");
    FDialog->btnViewRelNotesClick();
    ASSERT_EQ(FPrompts.size(), 2u);
    EXPECT_EQ(FPrompts[1].Text, "Error reading the file");
    EXPECT_EQ(FPrompts[1].Caption, "Error!");
    // The count is still 1, so neither of the two refusals opened a window for notes.
    EXPECT_EQ(FModalTexts.size(), 1u);
}

// One combination of module and motor file with the result CheckVersionJump must give: 1 leads to
// a question, 0 does not.
struct SVersionCase {
    const char* Name;
    int ModuleType;
    // Major number times 100 plus minor number: 210 stands for 2.10.
    int ModuleVersion;
    std::uint32_t FileWord;
    int Class;
};

TEST_F(FirmwareUpdateTest, VersionJumpsAcrossTheProtocolLineAreAskedAbout)
{
    // An old motor file with a new module and a new motor file with an old module both give 1;
    // 3.00 together with 9.00 gives 0. The last row repeats the numbers of the first with module
    // type 6 and is let through.
    const SVersionCase cases[] = {
        {"module 3.00, motor file 8.05", 0, 300, 0x0085, 1},
        {"module 2.10, motor file 9.00", 0, 210, 0x0090, 1},
        {"module 3.00, motor file 9.00", 0, 300, 0x0090, 0},
        {"module type 6 is never asked about", 6, 300, 0x0085, 0},
    };
    Write("m.vaf", MotorFile(0x0085));
    for (const SVersionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write("m.vaf", MotorFile(c.FileWord));
        FDialog->FModuleType = c.ModuleType;
        FDialog->FModuleVersion = c.ModuleVersion;
        FDialog->RefreshFileList();
        FDialog->cbShowAll->setChecked(true);
        // The file keeps its name from case to case, so the list has to be read again before its
        // one row stands for the new version.
        FDialog->RefreshFileList();
        ASSERT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
        FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(0));
        EXPECT_EQ(FDialog->CheckVersionJump(), c.Class);
        // Bits 4 to 11 are the major number and the low four bits the minor one: 0x0085 gives 8 *
        // 100 + 5 = 805, and 0x0090 gives 900.
        EXPECT_EQ(FDialog->FNewMotorVersion, static_cast<int>(((c.FileWord >> 4) & 0xFF) * 100 + (c.FileWord & 0xF)));
    }

    // No ends the click before anything else; Yes paints the status bar and goes on.
    Write("m.vaf", MotorFile(0x0085));
    FDialog->FModuleType = 0;
    FDialog->FModuleVersion = 300;
    FDialog->RefreshFileList();
    FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(0));
    // The prepared answers to the prompts that follow; false stands for No here.
    FAnswers = {false};
    FDialog->btnStartClick();
    ASSERT_EQ(FPrompts.size(), 1u);
    EXPECT_EQ(FPrompts[0].Kind, vx::TPromptKind::YesNo);
    EXPECT_EQ(FPrompts[0].Text, FDialog->FTexts[17]);
    EXPECT_EQ(FPrompts[0].Caption, "Firmware mismatch");
    EXPECT_TRUE(FDialog->sbInfo->currentMessage().isEmpty());
    EXPECT_EQ(FDialog->Loader(), nullptr);

    // Yes leads on to a real run, so a boot loader has to be on the line before the click.
    FBoot = vxsim::TSimBootLoader::Install(*FLine, 0, 57600);
    FAnswers = {true};
    FDialog->btnStartClick();
    EXPECT_EQ(FDialog->sbInfo->currentMessage().toStdString(), "Remember to update the module firmware");
    EXPECT_EQ(FDialog->sbInfo->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(FPrompts.size(), 2u) << "the file suits the motor: no hardware question";
    EXPECT_NE(FDialog->Loader(), nullptr);
    // Ends the run that the Yes has started, so that it does not go on after the checks.
    FDialog->btnAbortClick();
}

TEST_F(FirmwareUpdateTest, HardwareMatchOfModuleFilesWithoutAKnownModule)
{
    // As long as the module is unknown, a file for target 3 does not match, while targets 2 and 5
    // do.
    const std::pair<int, bool> cases[] = {{3, false}, {2, true}, {5, true}};
    for (const auto& [target, suits] : cases) {
        SCOPED_TRACE(target);
        Write("module.vaf", MotorFile(0x0210, 1, target));
        FDialog->cbShowAll->setChecked(true);
        FDialog->RefreshFileList();
        ASSERT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
        FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(0));
        EXPECT_EQ(FDialog->CheckHardwareMatch(), suits);
        EXPECT_EQ(FDialog->FSelectedTarget, target);
    }
    // The refusal asks OK/Cancel; Cancel sends nothing. The motor firmware suits the module file.
    FDialog->FMotorVersion = 950;
    Write("module.vaf", MotorFile(0x0210, 1, 3));
    FDialog->RefreshFileList();
    FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(0));
    FAnswers = {false};
    FDialog->btnStartClick();
    // The motor version set above keeps the version question away, so the single prompt is the one
    // about the hardware.
    ASSERT_EQ(FPrompts.size(), 1u);
    EXPECT_EQ(FPrompts[0].Kind, vx::TPromptKind::OkCancel);
    EXPECT_EQ(FPrompts[0].Text, "Hardware and firmware doesnt match, are you sure?");
    EXPECT_EQ(FDialog->Loader(), nullptr);
}

TEST_F(FirmwareUpdateTest, TheErrorLogBoxOrTheHardwareFlawAdvice)
{
    // The limit lies between these two lists. With 1 as the first argument, six entries bring up
    // the advice in place of the log, while five are listed; with 0, six are listed as well. An
    // empty log opens no box, so four calls leave three prompts.
    const std::vector<std::string> six = {"a", "b", "c", "d", "e", "f"};
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    FDialog->ShowErrorLog(1, six);
    FDialog->ShowErrorLog(1, five);
    FDialog->ShowErrorLog(0, six);
    FDialog->ShowErrorLog(1, {});
    ASSERT_EQ(FPrompts.size(), 3u);
    EXPECT_EQ(FPrompts[0].Text, vx::TfrmUpdate::HardwareFlawText);
    EXPECT_EQ(FPrompts[0].Caption, "Update error");
    EXPECT_EQ(FPrompts[1].Text, "The firmware update failed\nErrors:\na\nb\nc\nd\ne");
    EXPECT_EQ(FPrompts[1].Caption, FDialog->FTexts[43]);
    EXPECT_EQ(FPrompts[2].Text, "The firmware update failed\nErrors:\na\nb\nc\nd\ne\nf");
}

TEST_F(FirmwareUpdateTest, StatusTextsShowTheProgressOfTheirCodes)
{
    // Codes 6, 11, 12 and 14 put the value into their text. The others ignore it, as the 9 with
    // code 5 and the 1 with code 8 show, and code 15 has no text.
    const std::tuple<int, int, std::string> cases[] = {
        {0, 0, "Starting"}, {6, 45, "Transfering 45%"}, {11, 3, "Transfering EPP 3%"}, {12, 100, "Erasing 100%"},
        {14, 7, "Writing to flash 7%"}, {5, 9, "Erasing"}, {8, 1, "Done"}, {10, 0, "Aborted!"}, {15, 0, ""},
    };
    for (const auto& [code, value, text] : cases)
        EXPECT_EQ(FDialog->StatusText(code, value), text) << code;
}

TEST(PassThroughGuardSetting, DecimalOrHexadecimalWithinSixteenBits)
{
    // Both notations reach the same value: 0x5AA5 is 23205. 65535 is the last number that fits,
    // and larger ones are refused, not cut to sixteen bits. Zero is a value and differs from no
    // value. A sign, a leading blank, trailing letters or a prefix without digits make the text
    // invalid.
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"0x5AA5", 0x5AA5}, {"0X00ff", 0xFF}, {"23205", 23205}, {"0", 0}, {"65535", 65535},
        {"65536", std::nullopt}, {"0x10000", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt},
        {"-1", std::nullopt}, {"12ab", std::nullopt}, {" 12", std::nullopt}, {"guard", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(vx::ParsePassThroughGuard(text), value) << text;
}

TEST_F(FirmwareUpdateTest, TheGuardWrittenByHandReachesTheLoader)
{
    TTempDir config;
    // The variable must be set before the store is created, so that the store finds the temporary
    // file and not the settings of the user running the test.
    TScopedEnv home("XDG_CONFIG_HOME", config.Str());
    // An output stream does not create directories, so the path has to exist before the file is
    // opened.
    std::filesystem::create_directories(config.Path() / "Halvex");
    {
        // The inner block closes the stream at its end, so the text is in the file before the
        // store reads it.
        std::ofstream("" + (config.Path() / "Halvex" / "Veltrix.conf").string()) << "[General]\nPassThroughGuard=0x5AA5\n";
    }
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    EXPECT_EQ(vx::ReadPassThroughGuard(&store), std::optional<std::uint16_t>(0x5AA5));
    FBoot = vxsim::TSimBootLoader::Install(*FLine, 0, 57600);
    FDialog->FSettings = &store;
    Write("m.vaf", MotorFile(0x0085));
    Show();
    StartRow(0);
    ASSERT_NE(FDialog->Loader(), nullptr);
    EXPECT_EQ(FDialog->Loader()->FPassThroughGuard, std::optional<std::uint16_t>(0x5AA5));
    // The first run is ended before StartRow is called again on the same dialog.
    FDialog->btnAbortClick();

    // The second start uses the same dialog and store, so the loader without a guard shows that
    // the setting is read again for each start.
    store.DeleteValue("PassThroughGuard");
    StartRow(0);
    ASSERT_NE(FDialog->Loader(), nullptr);
    EXPECT_EQ(FDialog->Loader()->FPassThroughGuard, std::nullopt);
    FDialog->btnAbortClick();
    // As a number 5 is well within sixteen bits, so it is the stored type that leads to no value
    // here.
    store.WriteInt("PassThroughGuard", 5);
    EXPECT_EQ(vx::ReadPassThroughGuard(&store), std::nullopt) << "a typed value is not the hand-written text";
}

} // namespace
