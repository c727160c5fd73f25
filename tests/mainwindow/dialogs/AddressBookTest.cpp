// The IP address book: its files, byte for byte with CR LF, written through a temporary file,
// and the dialog's row rules.
#include "mainwindow/dialogs/IpAddressBook.h"
#include "mainwindow/dialogs/MotorIPzup.h"
#include "ui/DialogPrompts.h"

#include "TempDir.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Each fixture test works on a book in its own temporary folder: it writes the address and alias
// files, builds a dialog that loads them, drives the handlers directly, and reads the files back.
// Line n of one file belongs to line n of the other, and together they make one grid row. A prompt
// hook records the texts and returns the prepared answer, so no message box waits for a user.
// Edits live in the grid until Button1Click() saves them.
std::string Read(const std::filesystem::path& path)
{
    // Binary mode keeps CR and LF as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a dialog reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so TearDown() has to put the former one back before the
        // fixture is destroyed.
        FFormerHook = vx::SetPromptHook([this](vx::TPromptKind kind, const std::string& text, const std::string&) {
            FPrompts.push_back(text);
            return FAnswer;
        });
    }
    void TearDown() override { vx::SetPromptHook(FFormerHook); }
    void Book(const std::string& addresses, const std::string& aliases)
    {
        Write(FDir / vx::IpAddressFileName, addresses);
        Write(FDir / vx::IpAliasFileName, aliases);
    }
    std::string Addresses() { return Read(FDir / vx::IpAddressFileName); }
    std::string Aliases() { return Read(FDir / vx::IpAliasFileName); }

    vxtest::TTempDir FDir;
    std::vector<std::string> FPrompts;
    bool FAnswer = true;
    vx::TPromptHook FFormerHook;
};

TEST_F(AddressBookTest, OkWritesBothFilesBackByteForByte)
{
    // 0xE9 is a Windows-1252 letter: it must come back as the same single byte.
    const std::string addresses = "192.168.0.10\r\n10.0.0.2\r\n172.16.5.99\r\n";
    const std::string aliases = "Press\r\nCaf\xE9 line\r\nRobot 3\r\n";
    Book(addresses, aliases);
    vx::TMotorIPzup dialog(nullptr, FDir.Str());
    ASSERT_EQ(dialog.RowCount(), 3);
    // Cell() takes the column first, then the row: (1, 1) is the alias in the second row. Cells
    // hold UTF-8, so the single byte E9 shows up as C3 A9 and is converted back on saving.
    EXPECT_EQ(dialog.Cell(1, 1), "Caf\xC3\xA9 line");
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Addresses(), addresses);
    EXPECT_EQ(Aliases(), aliases);
    // LoadIpList() returns one flat list, the addresses first and then the aliases, so with three
    // rows the alias of entry i is at i + 3.
    EXPECT_EQ(vx::LoadIpList(FDir.Str()),
              (std::vector<std::string>{"192.168.0.10", "10.0.0.2", "172.16.5.99", "Press", "Caf\xC3\xA9 line", "Robot 3"}));
}

TEST_F(AddressBookTest, FilesAreReplacedNotWrittenInPlaceAndStayPrivate)
{
    Book("1.2.3.4\r\n", "First\r\n");
    // A link in place of the book file: an in-place write would go through it to the target.
    const auto target = FDir / "elsewhere.txt";
    Write(target, "untouched");
    // create_symlink() fails on an existing name, so the alias file has to go first.
    std::filesystem::remove(FDir / vx::IpAliasFileName);
    std::filesystem::create_symlink(target, FDir / vx::IpAliasFileName);
    vx::TMotorIPzup dialog(nullptr, FDir.Str());
    dialog.Button1Click();
    EXPECT_EQ(Read(target), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(FDir / vx::IpAliasFileName));
    EXPECT_EQ(Aliases(), "untouched\r\n");  // read through the link, written as a file of its own
    for (const char* name : {vx::IpAddressFileName, vx::IpAliasFileName}) {
        struct stat st {};
        ASSERT_EQ(::stat((FDir / name).c_str(), &st), 0);
        // The mask leaves only the permission bits of st_mode; 0600 is read and write for the
        // owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    // No temporary file is left behind.
    int files = 0;
    // A name containing ".IP." adds 100, so a leftover cannot be mistaken for a normal file. The
    // expected 3 are the two book files and elsewhere.txt.
    for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
        files += entry.path().filename().string().find(".IP.") == std::string::npos ? 1 : 100;
    EXPECT_EQ(files, 3);
}

TEST_F(AddressBookTest, OkDropsShortRowsButNeverTheFirst)
{
    // Row 0 stays although its address is short and its alias empty. Row 1 goes for its
    // six-character address, row 3 for the one-letter alias "X" and row 4 for its empty alias. Row
    // 2 stays with seven characters and two.
    Book("1.2.3.\r\n1.2.3.\r\n1.2.3.4\r\n1.2.3.4\r\n10.0.0.1\r\n", "\r\nTag\r\nOk\r\nX\r\n\r\n");
    vx::TMotorIPzup dialog(nullptr, FDir.Str());
    dialog.Button1Click();
    EXPECT_EQ(Addresses(), "1.2.3.\r\n1.2.3.4\r\n");
    EXPECT_EQ(Aliases(), "\r\nOk\r\n");
}

TEST_F(AddressBookTest, InsertReusesAnEmptySingleRowElseAddsOnTop)
{
    vx::TMotorIPzup empty(nullptr, FDir.Str());  // no files: both are created empty
    EXPECT_EQ(Addresses(), "");
    EXPECT_EQ(Aliases(), "");
    empty.InsertAddress("10.1.1.1");
    EXPECT_EQ(empty.RowCount(), 1);
    EXPECT_EQ(empty.Cell(0, 0), "10.1.1.1");

    // The first dialog has already loaded its rows, so rewriting the files here affects only the
    // next one.
    Book("1.1.1.1\r\n2.2.2.2\r\n3.3.3.3\r\n", "A1\r\nB2\r\nC3\r\n");
    vx::TMotorIPzup three(nullptr, FDir.Str());
    three.InsertAddress("9.9.9.9");
    ASSERT_EQ(three.RowCount(), 4);
    EXPECT_EQ(three.Cell(0, 0), "9.9.9.9");
    EXPECT_EQ(three.Cell(1, 0), "");
    EXPECT_EQ(three.Cell(0, 3), "3.3.3.3");
    EXPECT_EQ(three.Cell(1, 1), "A1");
}

TEST_F(AddressBookTest, ClearListWritesNothingUntilOk)
{
    Book("1.1.1.1\r\n2.2.2.2\r\n", "A1\r\nB2\r\n");
    vx::TMotorIPzup dialog(nullptr, FDir.Str());
    dialog.Button2Click();
    ASSERT_EQ(FPrompts, std::vector<std::string>{"Do you want to delete all items?"});
    // A cleared grid keeps one blank row, the state in which InsertAddress() fills the row instead
    // of adding one.
    EXPECT_EQ(dialog.RowCount(), 1);
    EXPECT_EQ(dialog.Cell(0, 0), "");
    dialog.reject();
    EXPECT_EQ(Addresses(), "1.1.1.1\r\n2.2.2.2\r\n");
    // The rejected dialog left the files alone, so this one loads two rows again and keeps them
    // when the prompt is answered with no.
    FAnswer = false;
    vx::TMotorIPzup kept(nullptr, FDir.Str());
    kept.Button2Click();
    EXPECT_EQ(kept.RowCount(), 2);
}

TEST_F(AddressBookTest, DeleteAndDuplicateNames)
{
    Book("1.1.1.1\r\n2.2.2.2\r\n3.3.3.3\r\n", "A1\r\nB2\r\nC3\r\n");
    vx::TMotorIPzup dialog(nullptr, FDir.Str());
    dialog.FormShow();
    EXPECT_TRUE(dialog.Button3->isEnabled());
    dialog.StringGrid1->setCurrentCell(1, 0);
    dialog.Button3Click();
    ASSERT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.Cell(0, 1), "3.3.3.3");
    dialog.StringGrid1->setCurrentCell(0, 0);
    dialog.Button3Click();
    EXPECT_EQ(dialog.RowCount(), 1);
    EXPECT_FALSE(dialog.Button3->isEnabled());
    dialog.Button3Click();  // one row left: nothing happens
    EXPECT_EQ(dialog.RowCount(), 1);

    dialog.InsertAddress("4.4.4.4");
    dialog.SetCell(1, 0, "C3");
    dialog.StringGrid1->setCurrentCell(0, 1);
    // The check runs on the Return key for the current cell and empties the name just entered.
    dialog.StringGrid1KeyUp(Qt::Key_Return);
    EXPECT_EQ(dialog.Cell(1, 0), "");
    EXPECT_EQ(FPrompts, std::vector<std::string>{"Name must be unique, please re-enter a new name."});
}

TEST_F(AddressBookTest, AWriteFailureKeepsTheDialogOpen)
{
    // A regular file used as the folder makes opening anything beneath it fail, whatever the
    // user's rights are.
    const auto notAFolder = FDir / "file";
    Write(notAFolder, "x");
    vx::TMotorIPzup dialog(nullptr, notAFolder.string());
    dialog.setResult(QDialog::Rejected);
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(FPrompts.size(), 1u);
    EXPECT_NE(FPrompts[0].find("Cannot"), std::string::npos) << FPrompts[0];
}

TEST(AddressBookFiles, LinesEndAtCrLfLfOrCr)
{
    vxtest::TTempDir dir;
    // CR LF has to count as one line end, or an empty line would appear between "a" and "b". The
    // last line counts without an ending.
    Write(dir / "f", "a\r\nb\nc\rd");
    std::vector<std::string> lines;
    ASSERT_TRUE(vx::ReadBookLines((dir / "f").string(), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(vx::ReadBookLines((dir / "missing").string(), lines));
    // For a missing path ReadBookLines() returns false, whereas LoadIpList() throws.
    EXPECT_THROW(vx::LoadIpList((dir / "missing").string()), std::exception);
}

} // namespace
