// The program information dialog and the printed listing: into a PDF file through the prompt's
// print dialog, and onto a recording page for what each page shows.
#include "EditorFixture.h"
#include "RecordingPage.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include "plov/PlovWareTexts.h"
#include "plov/gui/PlovWareInfo.h"
#include "plov/gui/ProgramListing.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"

#include <QGroupBox>
#include <QPainter>
#include <QPrinter>

#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

namespace vxtest {
namespace {

// The module record of an eZek: 64000 bytes of flash, binary version 0x11.
void InfoGiveEZekModule(vx::TPlovWare& editor)
{
    std::vector<std::uint8_t> record(102, 0);
    record[2] = 0x00;
    // The flash size is stored low byte first: 0x00 and 0xFA make 0xFA00, which is 64000. The
    // bytes not set here stay 0.
    record[3] = 0xFA;
    record[5] = 0x11;
    editor.SetModuleInfo(record);
}

// Copies of the label texts, taken while the dialog is open. The flag tells a dialog that never
// opened from one with empty labels.
struct TInfoShown {
    bool Shown = false;
    std::string Flash, Program, Source, SourceRem, Checksum, Lines, Mode;
};

// Replaces the running of modal dialogs with a hook, so that the information command does not wait
// for a user. The hook copies the labels, clicks the close button and hands back the result.
class EditorInfo : public EditorTest {
protected:
    EditorInfo() : FFormerHook(vx::SetModalHook([this](QDialog& dialog) { return Record(dialog); }))
    {
        Editor->SetMotorType(0);
        InfoGiveEZekModule(*Editor);
        Editor->SetInfoDialog(&Info);
    }
    // The hook captures this fixture, so the former one has to be put back before the fixture is
    // gone.
    ~EditorInfo() override { vx::SetModalHook(FFormerHook); }

    TInfoShown ShowInfo()
    {
        // Cleared first, so that texts from an earlier call cannot pass for those of this one.
        Shown = {};
        Editor->DoProgramCommand(vx::pcInfo);
        EXPECT_TRUE(Shown.Shown);
        return Shown;
    }

    vx::TPlovWareInfo Info;
    TInfoShown Shown;

private:
    int Record(QDialog& dialog)
    {
        EXPECT_EQ(&dialog, &Info);
        const auto text = [](QLabel* label) { return label->text().toStdString(); };
        // The values fill the fields in the order of their declaration. Most fields are strings,
        // so a changed order would still compile and only mix up the texts.
        Shown = {true,
                 text(Info.MaxProgramSize()),
                 text(Info.Program()),
                 text(Info.ProgramSource()),
                 text(Info.ProgramSourceRem()),
                 text(Info.Checksum()),
                 text(Info.Lines()),
                 text(Info.Mode())};
        // The click has to come first, because it sets the result returned on the next line.
        Info.CloseButton()->click();
        return Info.result();
    }

    vx::TModalHook FFormerHook;
};

TEST_F(EditorInfo, TheEmptyProgramMeasuresItsCodeAndOneRowOfSource)
{
    const TInfoShown shown = ShowInfo();
    EXPECT_EQ(shown.Flash, "64000 Byte");
    EXPECT_EQ(shown.Program, "19 Byte");
    EXPECT_EQ(shown.Source, "29 Byte");
    EXPECT_EQ(shown.SourceRem, "29 Byte");
    EXPECT_EQ(shown.Checksum, "600");
    // The empty program still counts as one line.
    EXPECT_EQ(shown.Lines, "1");
    EXPECT_EQ(shown.Mode, "Absolute and relative");
    EXPECT_EQ(Info.result(), QDialog::Accepted);
}

TEST_F(EditorInfo, RemarksCountOnlyInTheSourceWithRemarks)
{
    Program().SetRemark(0, "hello");
    const TInfoShown shown = ShowInfo();
    const int withoutRemarks = std::stoi(shown.Source);
    const int withRemarks = std::stoi(shown.SourceRem);
    // The five characters of "hello" cost six bytes, and only in the size that includes remarks.
    EXPECT_EQ(withRemarks - withoutRemarks, 6) << shown.Source << " / " << shown.SourceRem;
    EXPECT_EQ(shown.Lines, "1");
    vx::TElementCells cells{};
    // The lines follow the highest index and not the number of elements: with only rows 0 and 6 in
    // use the dialog shows 7.
    Program().SetElement(6, 1, cells);
    EXPECT_EQ(ShowInfo().Lines, "7");
}

TEST_F(EditorInfo, ABinaryOnlyProgramHasNoSourceAndNoLines)
{
    // The two sizes lie on either side of 32767. Read as a signed 16-bit number, 40000 would come
    // out as -25536.
    for (const int size : {300, 40000}) {
        const std::vector<std::uint8_t> binary(static_cast<std::size_t>(size), 0x20);
        Program().SetBinaryProgram(binary.data(), static_cast<std::uint16_t>(size), 0x11);
        const TInfoShown shown = ShowInfo();
        // Above 32767 bytes too: the module's flash holds 64000.
        EXPECT_EQ(shown.Program, std::to_string(size) + " Byte");
        EXPECT_EQ(shown.Source, "NA");
        EXPECT_EQ(shown.SourceRem, "NA");
        EXPECT_EQ(shown.Lines, "NA");
        EXPECT_EQ(shown.Mode, "Binary source");
    }
}

TEST_F(EditorInfo, WithoutAProgramNothingIsMeasured)
{
    Program().SetProgramMode(vx::pmNone);
    const TInfoShown shown = ShowInfo();
    EXPECT_EQ(shown.Program, "0 Byte");
    EXPECT_EQ(shown.Source, "NA");
    EXPECT_EQ(shown.Lines, "NA");
    // The checksum of -1 is shown as it is and not replaced by "NA".
    EXPECT_EQ(shown.Checksum, "-1");
    EXPECT_EQ(shown.Mode, "None");
}

TEST(PlovWareInfoTexts, LanguageTextsReplaceTheFixedCaptions)
{
    vx::TPlovWareInfo info;
    vx::TLanguageTargets targets;
    info.RegisterTexts(targets);
    TTempDir folder;
    std::string error;
    // This library holds only two texts, so the group title, which has none here, must keep its
    // fixed caption.
    ASSERT_TRUE(BuildStringLibrary(folder / "QZ_I.dll", {{1232, "Flashgroesse"}, {1230, "Programminfo"}}, error))
        << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((folder / "QZ_I.dll").string()));
    targets.Apply(library);
    EXPECT_EQ(info.FlashSizeCaption()->text(), "Flashgroesse");
    EXPECT_EQ(info.windowTitle(), "Programminfo");
    EXPECT_EQ(info.SizesGroup()->title(), "Sizes:");

    vx::TLanguageLibrary defaults;
    ASSERT_TRUE(defaults.Open(VX_DEFAULT_LANGUAGE_DLL)) << defaults.Error();
    // The same targets are applied a second time, and the default library has to replace the texts
    // that the first one set.
    targets.Apply(defaults);
    EXPECT_EQ(info.FlashSizeCaption()->text(), "Program flash size");
    EXPECT_EQ(info.windowTitle(), "Program information");
    EXPECT_EQ(info.SizesGroup()->title(), "Sizes:");
    EXPECT_EQ(info.GeneralGroup()->title(), "General Information:");
}

// The print dialog answered with a PDF file at 200 dots per inch on an A6 page, or with an error.
class TPrintPrompt : public TScriptedPrompt {
public:
    bool ChoosePrinter(QPrinter& printer) override
    {
        // Counted before the throw, so that a dialog that fails is counted too.
        ++Dialogs;
        if (!Error.empty())
            throw std::runtime_error(Error);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Pdf));
        printer.setResolution(200);
        printer.setPageSize(QPageSize(QPageSize::A6));
        // Full page puts the origin at the corner of the paper and makes the whole sheet
        // paintable. An A6 sheet, 148 mm high, then has 1165 pixels at 200 dots per inch.
        printer.setFullPage(true);
        return true;
    }
    std::string Pdf;
    std::string Error;
    int Dialogs = 0;
};

int PrintPdfPages(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Counts the page objects in the file. The last part of the pattern keeps out the "/Pages"
    // node, which starts with the same letters.
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

std::string PrintPageText(const TRecordedPage& page)
{
    // Bars around each text let a search match a whole one: "|1: " is not found in "|11: ", where
    // a plain "1: " would be.
    std::string all = "|";
    for (const TPaintedText& text : page.Texts)
        all += text.Text.toStdString() + "|";
    return all;
}

class EditorPrint : public testing::Test {
protected:
    EditorPrint() : Palette(std::make_unique<vx::TPlovWareSelectCommand>()), Editor(std::make_unique<vx::TPlovWare>(Prompt, *Palette))
    {
        Prompt.Pdf = (Folder / "listing.pdf").string();
        Editor->SetMotorType(0);
        InfoGiveEZekModule(*Editor);
        // The listing prints this path in its header. The file itself is not needed.
        Editor->SetSetupFileSource([] { return std::string("/setups/conveyor.vxs"); });
        Program().SetProgramMode(vx::pmRelativeAbsolute);
        // Rows 1 to 40, a jump on the first, remarks after.
        vx::TElementCells cells{};
        // Zeroed cells give the jump the target 0, which the listing shows as "Jump to 1".
        Program().SetElement(0, 1, cells);
        for (std::uint16_t index = 1; index < 40; ++index)
            Program().SetRemark(index, "step " + std::to_string(index + 1));
    }

    vx::CGraphicProgram& Program() { return Editor->Program(); }

    // The listing on a recording page, A5 across, at 200 dots per inch in a font of that pixel
    // height.
    std::vector<TRecordedPage> PaintListing(int fontPixels)
    {
        // 210 mm by 148 mm at 200 dots per inch make 1654 by 1165 pixels.
        TRecordingPage page(1654, 1165, 200);
        vx::TProgramListing listing(Editor->State(), *Palette, "/setups/conveyor.vxs");
        QFont font = QApplication::font();
        font.setPixelSize(fontPixels);
        QPainter painter(&page);
        // The callback takes the place of a printer's own new page call: it starts a page on the
        // recording device and reports success.
        listing.Paint(painter, 200, 200, font, [&page] {
            page.NewPage();
            return true;
        });
        painter.end();
        return page.Pages;
    }

    TTempDir Folder;
    TPrintPrompt Prompt;
    // The palette has to stay declared above the editor. Members are built in this order and the
    // editor's constructor takes the palette, and on the way out the editor is destroyed first.
    std::unique_ptr<vx::TPlovWareSelectCommand> Palette;
    std::unique_ptr<vx::TPlovWare> Editor;
};

TEST_F(EditorPrint, FortyRowsFillTwoPdfPages)
{
    Editor->DoProgramCommand(vx::pcPrint);
    EXPECT_EQ(Prompt.Dialogs, 1);
    EXPECT_TRUE(Prompt.Texts.empty());
    // 1165 pixels high; header and footer of 23, gaps of 10, rows of 42: 26 rows a page.
    EXPECT_EQ(PrintPdfPages(Prompt.Pdf), 2);
}

TEST_F(EditorPrint, EveryPageHasItsHeaderFooterAndRows)
{
    Editor->State().Setup().InputFilter = 1;
    Editor->State().Setup().SkipInitialization = 1;
    const std::vector<TRecordedPage> pages = PaintListing(22);
    // Of 1165 pixels, header and footer take 46 and the two gaps 20. The remaining 1099 hold 26
    // rows of 42, so 14 of the 40 rows go to the second page.
    ASSERT_EQ(pages.size(), 2u);
    const std::string first = PrintPageText(pages[0]);
    const std::string second = PrintPageText(pages[1]);
    EXPECT_NE(first.find("|/setups/conveyor.vxs|"), std::string::npos) << first;
    EXPECT_NE(first.find("|Absolute and relative (Input filter + Skip initialization)|"), std::string::npos) << first;
    EXPECT_NE(first.find("|Module Checksum: " + std::to_string(Editor->State().ExpectedChecksum()) + "|"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("|Page: 1/2|"), std::string::npos) << first;
    EXPECT_NE(second.find("|Page: 2/2|"), std::string::npos) << second;
    EXPECT_NE(first.find("|1: Jump to 1|"), std::string::npos) << first;
    EXPECT_NE(first.find("|26: REM step 26|"), std::string::npos) << first;
    // Row 27 has to be missing here and present on the next page, so no row is printed twice at
    // the break.
    EXPECT_EQ(first.find("|27: "), std::string::npos) << first;
    EXPECT_NE(second.find("|27: REM step 27|"), std::string::npos) << second;
    EXPECT_NE(second.find("|40: REM step 40|"), std::string::npos) << second;
    // Each row's gray picture from pixel 500, 32 x units wide, below the header and its gap.
    ASSERT_EQ(pages[0].Pictures.size(), 26u);
    // The first picture starts at 33, below a header of 23 and a gap of 10. The next one is a row
    // of 42 further down, at 75.
    EXPECT_EQ(pages[0].Pictures[0], QRectF(500, 33, 64, 32));
    EXPECT_EQ(pages[0].Pictures[1], QRectF(500, 75, 64, 32));
    EXPECT_EQ(pages[1].Pictures.size(), 14u);
}

TEST_F(EditorPrint, TheProgramTypeNamesOnlyTheSettingsThatAreSet)
{
    // Covers neither setting and each one alone. With neither, the brackets have to go as well.
    struct TCase {
        int InputFilter, Skip;
        const char* Type;
    };
    for (const TCase c : {TCase{0, 0, "|Endless relative|"}, TCase{1, 0, "|Endless relative (Input filter)|"},
                          TCase{0, 1, "|Endless relative (Skip initialization)|"}}) {
        Program().SetProgramMode(vx::pmEndlessRelative);
        Editor->State().Setup().InputFilter = static_cast<std::uint32_t>(c.InputFilter);
        Editor->State().Setup().SkipInitialization = static_cast<std::uint32_t>(c.Skip);
        const std::string first = PrintPageText(PaintListing(22)[0]);
        EXPECT_NE(first.find(c.Type), std::string::npos) << c.Type << " in " << first;
    }
}

TEST_F(EditorPrint, AFontTooLargeForAnyRowPrintsOneRowAPage)
{
    // At this font size a single row is taller than the page of 1165 pixels, so dividing the space
    // gives no row at all. The listing still has to place one on each page to get through the 40
    // rows.
    const std::vector<TRecordedPage> pages = PaintListing(2000);
    ASSERT_EQ(pages.size(), 40u);
    EXPECT_NE(PrintPageText(pages[0]).find("|Page: 1/40|"), std::string::npos);
    EXPECT_NE(PrintPageText(pages[39]).find("|Page: 40/40|"), std::string::npos);
    for (const TRecordedPage& one : pages)
        EXPECT_EQ(one.Pictures.size(), 1u);
}

TEST_F(EditorPrint, OnlyRelativeAndEndlessProgramsPrint)
{
    // In these two modes the command has to end before the print dialog opens, so neither a dialog
    // is counted nor a file written.
    for (const vx::ProgramMode mode : {vx::pmNone, vx::pmBinaryOnly}) {
        Program().SetProgramMode(mode);
        Editor->DoProgramCommand(vx::pcPrint);
    }
    EXPECT_EQ(Prompt.Dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(Prompt.Pdf));
}

TEST_F(EditorPrint, APrinterErrorInTheDialogIsShownInQuotes)
{
    // The text makes the print dialog throw before it sets the output file, so no PDF can appear.
    Prompt.Error = "No printer is installed";
    Editor->DoProgramCommand(vx::pcPrint);
    ASSERT_EQ(Prompt.Texts.size(), 1u);
    // The editor has to catch the exception and put its message in quotes at the end of one single
    // prompt.
    EXPECT_EQ(Prompt.Texts[0], "Unable to print.\r\n\r\nThe printing subsystem reported the following error:\r\n\r\n"
                               "\"No printer is installed\"");
    EXPECT_FALSE(std::filesystem::exists(Prompt.Pdf));
}

} // namespace
} // namespace vxtest
