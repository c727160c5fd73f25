// The program setup dialog: the TCP port entry, the WLAN option word, the language list and
// the report of the language-file check.
#include "mainwindow/dialogs/ProgramSetup.h"
#include "platform/qt/SettingsStore.h"
#include "ui/DialogPrompts.h"
#include "ui/LanguageScan.h"

#include "DialogTyping.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the setup dialog from code, typing into its port entry or calling its handlers directly,
// then reads back its getters, labels and stored setting. Retype empties the entry and types key
// by key, because setText would bypass the entry's own filter. The language test hands in a scan,
// picks an entry and reads the choice from a store kept in a temporary folder.
void Retype(vx::TfrmSetup& d, const QString& text)
{
    d.LabeledEdit1->selectAll();
    vxtest::TypeKey(d.LabeledEdit1, Qt::Key_Backspace);
    vxtest::TypeText(d.LabeledEdit1, text);
}

TEST(SetupDialog, PortEntryKeepsTheLastValidPort)
{
    vx::TfrmSetup d;
    EXPECT_EQ(d.LabeledEdit1->text(), "23");
    EXPECT_EQ(d.TcpPort(), 23);
    struct TCase {
        const char* Typed;
        int Port;  // while typed and after leaving the entry, which then shows it
    };
    // The rows share one dialog, so a refused entry expects an earlier row's port: 65536 gives
    // 8080, not the prefix 6553 passed on the way. A letter is dropped (12a3 gives 123), a sixth
    // digit is ignored, and 00080 is rewritten as 80.
    for (const TCase& c : {TCase{"8080", 8080}, TCase{"0", 8080}, TCase{"65536", 8080}, TCase{"65535", 65535},
                           TCase{"", 65535}, TCase{"1", 1}, TCase{"12a3", 123}, TCase{"123456", 12345},
                           TCase{"00080", 80}}) {
        Retype(d, c.Typed);
        EXPECT_EQ(d.TcpPort(), c.Port) << c.Typed;
        // Stands for leaving the entry, which puts the accepted port back over the typed text.
        emit d.LabeledEdit1->editingFinished();
        EXPECT_EQ(d.LabeledEdit1->text(), QString::number(c.Port)) << c.Typed;
        EXPECT_EQ(d.TcpPort(), c.Port) << c.Typed;
    }
    for (const char* bad : {"", "0", "65536", "99999", "-1", "1 ", "x"})
        EXPECT_FALSE(vx::IsValidTcpPort(bad)) << bad;
}

TEST(SetupDialog, WlanOptionGivesTheComOptionsWord)
{
    vx::TfrmSetup d;
    EXPECT_EQ(d.ComOptions(), 0);
    d.cbUseWlan->setChecked(true);
    EXPECT_EQ(d.ComOptions(), 2);
    EXPECT_EQ(d.cbUseWlan->text(), "Enable TCP connection to WLAN motors");
}

TEST(SetupDialog, LanguageListFromTheScanAndOkStoresTheChoice)
{
    vxtest::TTempDir config;
    // In force before the store is made, so that the choice lands in the temporary folder and not
    // in the user's own settings.
    vxtest::TScopedEnv env("XDG_CONFIG_HOME", config.Str());
    vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
    vx::TfrmSetup d;
    EXPECT_EQ(d.cbLanguage->currentText(), "No language seleced");
    vx::TLanguageScan scan;
    scan.Names = {"Deutsch", "English"};
    scan.ChosenIndex = 1;
    scan.ChosenFileName = "QZ_ENGLISH_1_01_000.dll";
    scan.ChosenVersionText = "1.01.000";
    d.SetLanguages(scan);
    EXPECT_EQ(d.cbLanguage->count(), 2);
    EXPECT_EQ(d.cbLanguage->currentText(), "English");
    EXPECT_EQ(d.cbLanguage->toolTip(), "QZ_ENGLISH_1_01_000.dll");
    EXPECT_EQ(d.Label3->text(), "1.01.000");

    std::vector<std::string> prompts;
    // The hook is shared by the process and refers to a local vector, so the former one must be
    // back before the test ends.
    const auto former = vx::SetPromptHook([&](vx::TPromptKind, const std::string& text, const std::string&) {
        prompts.push_back(text);
        return true;
    });
    d.FLanguageNote = "Takes effect at the next start";
    d.cbLanguage->setCurrentIndex(0);
    // Called by hand as the user's pick; the single prompt expected below shows that setting the
    // index alone raises none.
    d.cbLanguageSelect();
    vx::SetPromptHook(former);
    EXPECT_EQ(prompts, std::vector<std::string>{"Takes effect at the next start"});

    d.FSettings = &settings;
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    std::string stored;
    ASSERT_EQ(settings.ReadText("Language", stored), vx::TReadStatus::Ok);
    EXPECT_EQ(stored, "Deutsch");
}

TEST(SetupDialog, CheckRunsOncePerShowingCycleAndItsReportShowsTheButton)
{
    vx::TfrmSetup d;
    int checks = 0;
    d.FStartLanguageCheck = [&] { ++checks; };
    d.FormShow();
    d.FormShow();
    EXPECT_EQ(checks, 1);
    // Ends the showing cycle, so that the next FormShow starts a check again.
    d.Button2Click();
    d.FormShow();
    EXPECT_EQ(checks, 2);

    d.WebFilesReport(2);
    EXPECT_TRUE(d.Button3->isHidden());
    d.WebFilesReport(3);
    EXPECT_FALSE(d.Button3->isHidden());
    EXPECT_EQ(d.Button3->text(), "Get updates");
    EXPECT_EQ(d.Label4->text(), "Updates available");
    d.FUpdateTexts[6] = "Fetch";
    d.WebFilesReport(3);
    EXPECT_EQ(d.Button3->text(), "Fetch");
    d.WebFilesReport(1);
    EXPECT_TRUE(d.Button3->isHidden());
    EXPECT_TRUE(d.Label4->isHidden());
}

} // namespace
