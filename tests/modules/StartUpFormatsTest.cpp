// The RidaDID formats as the program lists them at its start: the window and its module pages
// created as the program creates them, the folders in temporary places.
#include "modules/ModulePages.h"
#include "modules/RidaDidFormatFolders.h"

#include "mainwindow/MainWindow.h"
#include "tables/FamilyTables.h"

#include "FormatFileKit.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxtest::FormatRecord;
using vxtest::TScopedEnv;
using vxtest::TTempDir;
using vxtest::WriteFile;

// Equality covers all three fields, so a test can compare a whole list of shown boxes in one
// expectation. The button set passed to Show is left out and therefore never checked.
struct TBox {
    std::string Text, Caption;
    vx::TBoxIcon Icon;
    bool operator==(const TBox&) const = default;
};

// Stands in for the real message boxes: it answers OK at once, so a load error cannot stop the
// test waiting for a user, and it keeps the boxes in the order shown.
class TRecordingBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon icon, vx::TBoxButtons) override
    {
        Shown.push_back({text, caption, icon});
        return vx::brOk;
    }
    std::vector<TBox> Shown;
};

// Compared character for character, so the two spaces after "Error" and the spelling must match
// what the loader shows.
const TBox LoadErrorBox{"Error  occured", "RidaDID format load error", vx::TBoxIcon::Warning};

class StartUpFormats : public ::testing::Test {
protected:
    // The body runs before any member is destroyed, so the boxes, folders and environment still
    // exist while the window and pages go down.
    ~StartUpFormats() override
    {
        Window.reset();
        Pages.reset();
        // Handling a posted event can post another one, so three rounds let such follow-ups run
        // before the members go away.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        fs::current_path(FFormerFolder);
    }

    fs::path ProgramFolder() const { return Program / vx::RidaDidFormatFolder; }
    fs::path UserFolder() const { return Data / "Veltrix" / vx::RidaDidFormatFolder; }

    // Format files and the working folder must be in place before this call, because the list is
    // filled here. The window comes first since Attach needs it, and the boxes are handed over in
    // Attach so that load errors reach the recorder.
    void Create()
    {
        Window = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        Pages = vx::TModulePages::Attach(*Window, peers);
        Window->SetFamilyTables(vx::FamilyParamLists);
    }

    // Reads the texts from the list widget rather than from RidaDidFormats(), so the order
    // compared is the one on screen.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < Pages->lbFormats->count(); ++i)
            items.push_back(Pages->lbFormats->item(i)->text().toStdString());
        return items;
    }

    // Declaration order matters: the folders must exist before the environment variables take
    // their paths, and reverse destruction ends the overrides before the folders go.
    TTempDir Program, Data, Config;
    TScopedEnv FProgramDir{"VELTRIX_PROGRAM_DIR", Program.Str()};
    TScopedEnv FDataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv FConfigHome{"XDG_CONFIG_HOME", Config.Str()};
    fs::path FFormerFolder = fs::current_path();
    TRecordingBoxes Boxes;
    std::unique_ptr<vx::TfrmVeltrix> Window;
    std::unique_ptr<vx::TModulePages> Pages;
};

TEST_F(StartUpFormats, ListsTheGoodFormatsSortedAndOneBoxPerBadFile)
{
    // The second argument holds the version as two hex digits: 0x21 is listed as "Ver 2.1". This
    // first file ends up last in the list, so the order follows format number and then version,
    // not file name.
    WriteFile(ProgramFolder() / "format1.rxf", ";three, newest\r\n" + FormatRecord(3, 0x21) + "\r\n");
    WriteFile(ProgramFolder() / "format2.rxf", FormatRecord(1, 0x10) + "\r\n:00000001FF\r\n");
    // The upper-case extension and capital F must still be found.
    WriteFile(ProgramFolder() / "Format3.RXF", FormatRecord(3, 0x12));
    // The bytes before the last add up to 0x111, so the checksum would have to be EF; EE is off by
    // one and earns the first box.
    WriteFile(ProgramFolder() / "format4.rxf", ";bad sum\r\n:0201F9000312EE\r\n");
    // Here the checksum is right (the bytes add up to 0x105, and FB completes it to zero), so this
    // box comes from a check other than the sum.
    WriteFile(ProgramFolder() / "format5.rxf", ":0201FF000102FB\r\n");
    // A name that does not begin with "format" is passed over: no entry for format 7 appears, and
    // no third box.
    WriteFile(ProgramFolder() / "notes.rxf", FormatRecord(7, 0x10));
    Create();

    const std::vector<std::string> expected = {"Format 1(Ver 1.0)", "Format 3(Ver 1.2)", "Format 3(Ver 2.1)"};
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Boxes.Shown, (std::vector<TBox>{LoadErrorBox, LoadErrorBox}));
    ASSERT_EQ(Pages->RidaDidFormats().size(), 3u);
    // The format at index 2 belongs to the third list entry. Its description is the comment line
    // without the semicolon but with its line end.
    EXPECT_EQ(Pages->RidaDidFormats()[2]->Description(), "three, newest\r\n");

    // The page is a hidden tab of pcParams; it stays behind the family's pages after the
    // start step's family switch, and the list is not read again.
    QTabWidget* tabs = Window->pcParams;
    ASSERT_GE(tabs->indexOf(Pages->tsRidaDID), 0);
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Pages->tsRidaDID)));
    EXPECT_FALSE(Pages->btnDownloadFormat->isEnabled());
    EXPECT_FALSE(Pages->btnDownloadCustom->isEnabled());
    // With the files gone, a second reading during StartUp would empty the list, so the unchanged
    // list below proves that none takes place.
    fs::remove_all(ProgramFolder());
    Window->StartUp("");
    EXPECT_GT(Window->ControlCount(), 0);
    const int index = tabs->indexOf(Pages->tsRidaDID);
    ASSERT_GE(index, 0);
    EXPECT_GT(index, tabs->indexOf(Window->tsTests));
    EXPECT_FALSE(tabs->isTabVisible(index));
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Boxes.Shown.size(), 2u);
}

TEST_F(StartUpFormats, AFileOfTheUserDataFolderReplacesTheProgramFoldersOne)
{
    // Replacement goes by file name, not by format number: the user's format1.rxf holds format 4,
    // so format 1 disappears, while format2.rxf has no counterpart and stays.
    WriteFile(ProgramFolder() / "format1.rxf", FormatRecord(1, 0x10));
    WriteFile(ProgramFolder() / "format2.rxf", FormatRecord(2, 0x10));
    WriteFile(UserFolder() / "format1.rxf", FormatRecord(4, 0x30));
    Create();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Format 2(Ver 1.0)", "Format 4(Ver 3.0)"}));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(StartUpFormats, TheWorkingFolderIsNeverSearched)
{
    TTempDir work;
    // One good and one bad file: if the working folder were searched, the first would add an entry
    // and the second would show a box.
    WriteFile(work / vx::RidaDidFormatFolder / "format9.rxf", FormatRecord(9, 0x10));
    WriteFile(work / vx::RidaDidFormatFolder / "format8.rxf", ":0201FF000102FB");
    WriteFile(ProgramFolder() / "format1.rxf", FormatRecord(1, 0x10));
    fs::current_path(work.Path());
    Create();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Format 1(Ver 1.0)"}));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(StartUpFormats, NoFolderGivesAnEmptyListAndNoBox)
{
    // The temporary folders exist but their format subfolders were never made, and that must not
    // count as an error.
    Create();
    EXPECT_EQ(Pages->lbFormats->count(), 0);
    EXPECT_TRUE(Pages->RidaDidFormats().empty());
    EXPECT_TRUE(Boxes.Shown.empty());
}

} // namespace
