// The texts of the encoder page, the zero-search group and their menu items from the language
// libraries: the default library beside the program, and a library of the test's own.
#include "PagesLibraryTexts.h"
#include "SessionKit.h"
#include "StringLibraryBuilder.h"
#include "modules/AbsEncoderPage.h"
#include "modules/ModulePages.h"
#include "modules/ZeroSearchGroup.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

#include <filesystem>

using namespace vxtest;

namespace {

// Checks that library texts reach the encoder page, the zero-search group and the menus. The
// fixture starts a session with the module pages attached, its data in a temporary folder and its
// program folder set to where the default library lies. Tests then read the widgets, or put a
// library of their own over the default one. The working folder is process-wide, so the fixture
// notes it at the start and restores it at the end.
class AbsEncoderLanguage : public TSessionFixture {
protected:
    AbsEncoderLanguage() : FFormerFolder(std::filesystem::current_path()) {}
    ~AbsEncoderLanguage() override
    {
        Close();
        // The pages were attached to the base fixture's window, so they go while that window still
        // exists.
        Pages.reset();
        std::error_code error;
        // The error-code form does not throw on a failed change, which matters inside a
        // destructor.
        std::filesystem::current_path(FFormerFolder, error);
    }
    void StartWithPages()
    {
        SilentOn(1);
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        // The pages are attached before StartUp, so that they are in place when the start-up runs.
        Pages = vx::TModulePages::Attach(*Window, peers);
        Window->StartUp("");
    }

    TTempDir Data;
    // Members are initialised in the order they are declared, so Data must stand above this line,
    // which takes its path.
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    std::unique_ptr<vx::TModulePages> Pages;

private:
    std::filesystem::path FFormerFolder;
};

TEST_F(AbsEncoderLanguage, DefaultLibraryTextsAndMenuPlaces)
{
    StartWithPages();
    const vx::TAbsEncoderPage& page = Pages->AbsEncoderPage();
    // The texts are stored from id 3650 on, so 3653 is read from index 3.
    auto text = [&](int id) { return page.FPageTexts[static_cast<std::size_t>(id - 3650)]; };
    EXPECT_EQ(text(3653), "Position offset, encoder singleturn resolution is 8192 Counts/Rev");
    EXPECT_EQ(text(3654), "Encoder offset: ");
    EXPECT_EQ(text(3662), "Change encoder position");
    EXPECT_EQ(text(3663), "New encoder position:");
    EXPECT_NE(text(3660).find("2048 turns"), std::string::npos);
    EXPECT_NE(text(3661).find("5243 motor revolutions"), std::string::npos);
    // Access key on the second letter.
    EXPECT_EQ(Pages->ZeroSearch().Startzerosearch1->text(), "S&tart zero search");
    EXPECT_TRUE(Window->Motor1->actions().contains(Pages->ZeroSearch().Startzerosearch1));
    // The logger's item is on the motor picture's menu, not in the File menu.
    EXPECT_TRUE(Window->pmMotor->actions().contains(Window->StartcsvLog1));
    // Goes through each top menu, not just File; an entry without a submenu gives null and is
    // skipped.
    for (QAction* top : Window->menuBar()->actions())
        if (QMenu* menu = top->menu())
            EXPECT_FALSE(menu->actions().contains(Window->StartcsvLog1)) << menu->objectName().toStdString();
}

// The default library carries the zero-search group's texts, so they are its, not the forms'.
TEST(AbsEncoderDefaultLibrary, HoldsTheZeroSearchGroupsTexts)
{
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL));
    for (int id = 3509; id <= 3516; ++id)
        EXPECT_FALSE(library.Text(id).empty()) << id;
    EXPECT_EQ(library.Text(3516), "Start Zero Search");
}

TEST_F(AbsEncoderLanguage, ALibrarysTextsOnTheZeroSearchGroup)
{
    StartWithPages();
    std::map<unsigned, std::string> texts;
    // A different text for each id, so that two swapped labels would show up.
    for (unsigned id = 3509; id <= 3516; ++id)
        texts[id] = "T" + std::to_string(id);
    texts[3515] = "Line one\nLine two";
    // The menu item has its own id, apart from the button's 3516, and gets its access key added
    // before the second letter.
    texts[1014] = "Nullsuche";
    ASSERT_TRUE(ApplyLibraryTexts(*Pages, texts));
    const vx::TZeroSearchGroup& group = Pages->ZeroSearch();
    EXPECT_EQ(group.GroupBox3->title(), "T3509");
    EXPECT_EQ(group.Label31->text(), "T3510");
    EXPECT_EQ(group.Label2->text(), "T3511");
    EXPECT_EQ(group.Label26->text(), "T3512");
    EXPECT_EQ(group.Label27->text(), "T3513");
    EXPECT_EQ(group.Label28->text(), "T3514");
    EXPECT_EQ(group.Memo1->toPlainText(), "Line one\nLine two");
    EXPECT_EQ(group.btnStartZero->text(), "T3516");
    EXPECT_EQ(group.Startzerosearch1->text(), "N&ullsuche");
}

} // namespace
