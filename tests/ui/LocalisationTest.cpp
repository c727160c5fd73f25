// The choice among language libraries in a temporary program folder, the placing of texts into
// their targets, the message text table and the default library of the build.
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"

#include "ScopedEnv.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Texts = std::map<unsigned, std::string>;

// Gives each test empty program, data and settings folders of its own and points the environment
// at them, so a scan finds just what the test put there. A test first writes libraries, then
// stores a language if it needs one, and calls Scan last, because the scan reads both.
class LocalisationTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed build leaves this helper only; the
    // calling test goes on with the file missing.
    void Library(const std::filesystem::path& folder, const std::string& file, const Texts& texts)
    {
        std::string error;
        ASSERT_TRUE(vxtest::BuildStringLibrary(folder / file, texts, error)) << error;
    }
    // Text 100 is the language name and text 110 its version. They are set last and so replace
    // entries with these ids in the texts passed in.
    static Texts Language(const std::string& name, const std::string& version, Texts more = {})
    {
        more[100] = name;
        more[110] = version;
        return more;
    }
    void Garbage(const std::string& file, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before a scan opens it.
        std::ofstream(FProgram / file, std::ios::binary) << bytes;
    }
    // Opens the settings afresh on each call, under the same key as StoreLanguage, so it sees what
    // was stored before.
    vx::TLanguageScan Scan()
    {
        vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
        return vx::ScanLanguageLibraries(settings);
    }
    void StoreLanguage(const std::string& name)
    {
        vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
        settings.WriteText("Language", name);
        // Scan reads through a store object of its own, so the value is flushed here before this
        // one goes away.
        settings.Flush();
    }

    // The folders must be declared before the environment entries, whose initialisers call Str()
    // on them. Destruction runs the other way round, so the entries go before the folders they
    // name.
    vxtest::TTempDir FProgram, FData, FConfig;
    vxtest::TScopedEnv FProgramEnv{"VELTRIX_PROGRAM_DIR", FProgram.Str()};
    vxtest::TScopedEnv FDataEnv{"XDG_DATA_HOME", FData.Str()};
    vxtest::TScopedEnv FConfigEnv{"XDG_CONFIG_HOME", FConfig.Str()};
};

TEST_F(LocalisationTest, NewestVersionOfEachLanguageWinsInEitherOrder)
{
    struct TCase {
        const char* Older;
        const char* Newer;
    };
    // The sorted enumeration meets the older file first in one case, the newer in the other.
    for (const TCase& c : {TCase{"QZ_A_ENGLISH.dll", "qz_b_english.DLL"}, TCase{"QZ_B_ENGLISH.dll", "QZ_A_ENGLISH.dll"}}) {
        // The folder is emptied for each case. Otherwise qz_b_english.DLL from the first case,
        // also 1.01.000, would tie with the newer file of the second.
        std::filesystem::remove_all(FProgram.Path());
        std::filesystem::create_directories(FProgram.Path());
        Library(FProgram.Path(), c.Older, Language("English", "1.00.000", {{1000, "Old file"}}));
        Library(FProgram.Path(), c.Newer, Language("English", "1.01.000", {{1000, "New file"}}));
        Library(FProgram.Path(), "QZ_DEUTSCH_1_00_000.dll", Language("Deutsch", "1.00.000", {{1000, "Datei"}}));
        StoreLanguage("English");
        const vx::TLanguageScan scan = Scan();
        ASSERT_EQ(scan.Names.size(), 2u) << c.Newer;
        EXPECT_EQ(std::count(scan.Names.begin(), scan.Names.end(), "English"), 1);
        EXPECT_EQ(std::count(scan.Names.begin(), scan.Names.end(), "Deutsch"), 1);
        EXPECT_EQ(std::filesystem::path(scan.File).filename(), c.Newer);
        // Fatal on purpose: -1 cast to size_t would index far outside Names on the next line.
        ASSERT_GE(scan.ChosenIndex, 0);
        EXPECT_EQ(scan.Names[static_cast<std::size_t>(scan.ChosenIndex)], "English");
        EXPECT_EQ(scan.ChosenVersionText, "1.01.000");
        EXPECT_EQ(scan.ChosenFileName, c.Newer);

        // A menu caption comes from the chosen library.
        vx::TLanguageLibrary library;
        ASSERT_TRUE(library.Open(scan.File));
        QMenu file("&File");
        vx::TLanguageTargets targets;
        // Without a position the mnemonic mark goes in front of the first letter, so "New file"
        // becomes "&New file".
        targets.MenuItem(1000, &file);
        targets.Apply(library);
        EXPECT_EQ(file.title(), "&New file");
    }
}

// A later file replaces an earlier one of the same language only if its version is higher; on a
// tie the file that sorts first stays.
TEST_F(LocalisationTest, EqualVersionsKeepTheFirstFile)
{
    Library(FProgram.Path(), "QZ_ENGLISH_A.dll", Language("English", "1.00.000"));
    Library(FProgram.Path(), "QZ_ENGLISH_B.dll", Language("English", "1.00.000"));
    StoreLanguage("English");
    EXPECT_EQ(std::filesystem::path(Scan().File).filename(), "QZ_ENGLISH_A.dll");
}

TEST_F(LocalisationTest, BothFoldersAreSearchedAndTheUserCopyHidesTheProgramCopy)
{
    Library(FProgram.Path(), "QZ_DEUTSCH.dll", Language("Deutsch", "1.00.000"));
    Library(FProgram.Path(), "QZ_ENGLISH.dll", Language("English", "1.00.000"));
    // The data variable names just the parent folder; the scan looks in its Veltrix subfolder,
    // which does not exist until it is made here.
    std::filesystem::create_directories(FData / "Veltrix");
    // The name differs from the program copy in case as well, and its higher version lets the last
    // check tell which file was read.
    Library(FData / "Veltrix", "qz_english.dll", Language("English", "1.02.000"));
    StoreLanguage("English");
    const vx::TLanguageScan scan = Scan();
    EXPECT_EQ(scan.Names, (std::vector<std::string>{"Deutsch", "English"}));
    EXPECT_EQ(std::filesystem::path(scan.File), FData / "Veltrix" / "qz_english.dll");
    EXPECT_EQ(scan.ChosenVersionText, "1.02.000");
}

TEST_F(LocalisationTest, BrokenAndMisnamedFilesAreSkipped)
{
    Library(FProgram.Path(), "QZ_ENGLISH.dll", Language("English", "1.00.000"));
    std::ifstream in(FProgram / "QZ_ENGLISH.dll", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Starts like a valid library but ends halfway, so reading has to fail inside the file and not
    // at its first bytes. The broken files sort before QZ_ENGLISH.dll, so the scan must get past
    // them to find it.
    Garbage("QZ_AAA_TRUNCATED.dll", good.substr(0, good.size() / 2));
    Garbage("QZ_AAB_GARBAGE.dll", std::string(5000, '\xA5'));
    Garbage("QZ_AAC_EMPTY.dll", "");
    // resize_file needs an existing file, so the left side of the comma creates an empty one
    // first. The size then lies 10 bytes above the limit of the reader.
    std::filesystem::resize_file((std::ofstream(FProgram / "QZ_AAD_HUGE.dll"), FProgram / "QZ_AAD_HUGE.dll"),
                                 vx::TPeStringReader::MaxFileSize + 10);
    // Has a version and a text but no text 100, so there is no language name to list it under.
    Library(FProgram.Path(), "QZ_AAE_NONAME.dll", {{110, "1.00.000"}, {1000, "x"}});
    // Names that do not match: more than 20 characters between prefix and extension, other prefix.
    Library(FProgram.Path(), "QZ_ABCDEFGHIJKLMNOPQRSTU.dll", Language("Toolong", "1.00.000"));
    Library(FProgram.Path(), "XQ_ENGLISH.dll", Language("Other", "9.99.999"));
    // Exactly 20 characters between prefix and extension, the longest name still accepted; the one
    // two lines up has 21.
    Library(FProgram.Path(), "QZ_ABCDEFGHIJKLMNOPQRST.dll", Language("Twenty", "1.00.000"));
    StoreLanguage("English");
    const vx::TLanguageScan scan = Scan();
    // Names follow the order of the files, not of the languages: QZ_ABC... sorts before
    // QZ_ENGLISH, so Twenty comes first.
    EXPECT_EQ(scan.Names, (std::vector<std::string>{"Twenty", "English"}));
    EXPECT_EQ(std::filesystem::path(scan.File).filename(), "QZ_ENGLISH.dll");
}

// No language is stored beforehand. The scan has to fall back to English and also write that
// choice back, which is why the value is read again through a new store.
TEST_F(LocalisationTest, MissingLanguageValueBecomesEnglish)
{
    Library(FProgram.Path(), "QZ_ENGLISH.dll", Language("English", "1.00.000"));
    const vx::TLanguageScan scan = Scan();
    EXPECT_EQ(scan.Language, "English");
    EXPECT_EQ(std::filesystem::path(scan.File).filename(), "QZ_ENGLISH.dll");
    vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
    std::string stored;
    ASSERT_EQ(settings.ReadText("Language", stored), vx::TReadStatus::Ok);
    EXPECT_EQ(stored, "English");
}

// The stored name is compared exactly. English is still listed, but nothing is chosen: the index
// is -1 and the file falls back to the default name in the program folder.
TEST_F(LocalisationTest, LanguageDifferingInCaseIsNotChosen)
{
    Library(FProgram.Path(), "QZ_ENGLISH.dll", Language("English", "1.00.000"));
    StoreLanguage("english");
    const vx::TLanguageScan scan = Scan();
    EXPECT_EQ(scan.Names, std::vector<std::string>{"English"});
    EXPECT_EQ(scan.ChosenIndex, -1);
    EXPECT_EQ(std::filesystem::path(scan.File), FProgram / vx::DefaultLanguageFile);
}

TEST_F(LocalisationTest, WithoutAnyLibraryTheBuiltInCaptionsStayAndTextsAreEmpty)
{
    const vx::TLanguageScan scan = Scan();
    EXPECT_TRUE(scan.Names.empty());
    vx::TLanguageLibrary library;
    // The scan still returns a path when it finds nothing, so the failure shows up only on
    // opening.
    EXPECT_FALSE(library.Open(scan.File));
    QLabel label("Built-in");
    vx::TLanguageTargets targets;
    targets.Caption(1102, &label);
    EXPECT_EQ(targets.Apply(library), 0);
    EXPECT_EQ(label.text(), "Built-in");
    std::vector<std::string> msgTexts;
    vx::FillMsgTexts(&library, msgTexts);
    // The table has its full 300 entries even when no library is open, so an index below 300 stays
    // valid and gives an empty text.
    ASSERT_EQ(msgTexts.size(), 300u);
    EXPECT_TRUE(std::all_of(msgTexts.begin(), msgTexts.end(), [](const std::string& t) { return t.empty(); }));
    EXPECT_EQ(vx::GetLangText(nullptr, 2053), "");
}

TEST_F(LocalisationTest, TargetsTakeTheTextInTheirOwnWay)
{
    Library(FProgram.Path(), "QZ_T.dll",
            {{1000, "File"}, {1014, "Start zero search"}, {1069, "Company details"}, {1102, "COM port"},
             {1320, "One\nTwo"}, {1205, "Second item"}, {2053, "No connection on COM"}, {3500, "Tests"},
             {1178, "Help"}});
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((FProgram / "QZ_T.dll").string()));
    QMenu file("&File");
    QAction zero("S&tart zero search", nullptr), company("C&ompany details", nullptr), missing("&Keep", nullptr);
    QLabel label("Built-in"), gone("x");
    QTextEdit memo("old");
    QComboBox list;
    list.addItems({"a", "b", "c"});
    std::string member;
    QString help;
    vx::TLanguageTargets targets;
    targets.MenuItem(1000, &file);
    // The 1 puts the mnemonic mark after the first letter: "Start zero search" becomes "S&tart
    // zero search".
    targets.MenuItem(1014, &zero, 1);
    targets.MenuItem(1069, &company, 1);
    // The library has no text 1001, so this action must keep its caption instead of being blanked.
    targets.MenuItem(1001, &missing);
    targets.Caption(1102, &label);
    targets.Memo(1320, &memo);
    targets.ListItem(1205, &list, 1);
    targets.Member(2053, &member);
    // The callback alone decides what happens to the text; the label passed with it keeps "COM
    // port" from its own entry. It writes to a local variable, so Apply has to run within this
    // test.
    targets.Custom(1178, &label, [&](const QString& t) { help = "&" + t + ">>"; });
    {
        auto* destroyed = new QLabel("temporary");
        // Text 3500 is in the library, so it is the deleted label and not a missing text that
        // makes Apply skip this entry.
        targets.Caption(3500, destroyed);
        delete destroyed;  // a form that is gone is skipped
    }
    targets.Apply(library);
    EXPECT_EQ(file.title(), "&File");
    EXPECT_EQ(zero.text(), "S&tart zero search");
    EXPECT_EQ(company.text(), "C&ompany details");
    EXPECT_EQ(missing.text(), "&Keep");
    EXPECT_EQ(label.text(), "COM port");
    EXPECT_EQ(memo.toPlainText(), "One\nTwo");
    EXPECT_EQ(list.itemText(1), "Second item");
    EXPECT_EQ(list.itemText(0), "a");
    EXPECT_EQ(member, "No connection on COM");
    EXPECT_EQ(help, "&Help>>");
}

TEST_F(LocalisationTest, MessageTableHoldsItsIdsAtIdMinus2000)
{
    // The ids surround the edges of the range taken: 1999 would fall at index -1, and 2198 would
    // fit into the 300 entries but is left out all the same. 2162 is present here and must still
    // leave index 162 empty.
    Library(FProgram.Path(), "QZ_M.dll",
            {{1999, "before"}, {2000, "first"}, {2161, "t2161"}, {2162, "not taken"}, {2163, "Connecting"},
             {2197, "last"}, {2198, "after"}});
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((FProgram / "QZ_M.dll").string()));
    std::vector<std::string> msgTexts;
    vx::FillMsgTexts(&library, msgTexts);
    ASSERT_EQ(msgTexts.size(), 300u);
    EXPECT_EQ(msgTexts[0], "first");
    EXPECT_EQ(msgTexts[161], "t2161");
    EXPECT_EQ(msgTexts[162], "");
    EXPECT_EQ(msgTexts[163], "Connecting");
    EXPECT_EQ(msgTexts[197], "last");
    EXPECT_EQ(msgTexts[198], "");
}

// The number is the first field times 100000 plus the second times 1000 plus the third: "2.10.123"
// gives 200000 + 10000 + 123 = 210123.
TEST(LanguageVersion, ParsesTheFieldsAsTheSetupDialogShowsThem)
{
    struct TCase {
        const char* Text;
        int Number;
        const char* Shown;
    };
    // Missing fields count as 0 and show as empty, so "3" gives 300000 and "3..". The field "0x"
    // also counts as 0, as does one too large for an int: the last case leaves 1 * 1000 + 2 =
    // 1002. The shown text keeps the fields as written, without padding.
    for (const TCase& c : {TCase{"1.00.000", 100000, "1.00.000"}, TCase{"1.01.000", 101000, "1.01.000"},
                           TCase{"2.10.123", 210123, "2.10.123"}, TCase{"1.0x.5", 100005, "1.0x.5"},
                           TCase{"", 0, ".."}, TCase{"3", 300000, "3.."},
                           TCase{"1.5.7", 105007, "1.5.7"},
                           TCase{"99999999999.01.002", 1002, "99999999999.01.002"}}) {
        const vx::TLanguageVersion version = vx::ParseLanguageVersion(c.Text);
        EXPECT_EQ(version.Number(), c.Number) << c.Text;
        EXPECT_EQ(version.Text(), c.Shown) << c.Text;
    }
}

// Reads the library made by the build, not one written by the test, so it needs no fixture. The
// comparison is exact, line breaks included; a changed text in the library has to be changed here
// too.
TEST(DefaultLibrary, TheBuildPutsTheEnglishTextsBesideTheProgram)
{
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL)) << library.Error();
    struct TCase {
        int Id;
        const char* Text;
    };
    for (const TCase& c : {TCase{100, "English"}, TCase{110, "1.00.000"}, TCase{1000, "File"},
                           TCase{2033, "Warning"}, TCase{2036, "Connected"}, TCase{2042, "Motor not connected"},
                           TCase{2053, "No connection on COM"}, TCase{2054, "Baudrate:"},
                           TCase{1072, "Enable TCP connection to WLAN motors"}, TCase{2110, "Yes"},
                           TCase{2173, "Version"}, TCase{30002, "Passive"}, TCase{30440, "Password setup"},
                           TCase{2016, "Userdata has not been saved\nDo you want to save current userdata in Veltrix?"},
                           TCase{2102, "Missing internal communication\nPlease check that \"I/O Type\" is set to "
                                       "\"Serial data\" on the \"Main\" tab.\nEnsure that register 36 isnt accessed "
                                       "anywhere else.\n"}}) {
        EXPECT_EQ(library.Text(c.Id), c.Text) << c.Id;
    }
    // For these ids only the presence of a text is checked, not its wording.
    for (int id = 2163; id <= 2166; ++id)
        EXPECT_FALSE(library.Text(id).empty()) << id;
    EXPECT_EQ(library.Text(2162), "");
}

} // namespace
