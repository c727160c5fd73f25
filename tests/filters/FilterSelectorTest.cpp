// The selector window: its data files looked up when it opens, its layouts by model, the grid
// drawing, the help panel, the typed identifier, the password of the hidden divider choice,
// its messages and its texts.
#include "filters/FilterIdQuery.h"
#include "filters/FilterPassword.h"
#include "filters/FilterPasswordDialog.h"
#include "filters/FilterSelector.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"

#include "ScopedEnv.h"
#include "SelectorFiles.h"
#include "SimFilterFiles.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using vx::TformFilterSelector;

struct TBox {
    std::string Text;
    std::string Caption;
    vx::TBoxIcon Icon;
};

// Stands in for the message boxes: it keeps what would have been shown and answers OK at once, so
// no test blocks on a box.
class TRecordedBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon icon, vx::TBoxButtons) override
    {
        Boxes.push_back({text, caption, icon});
        return vx::brOk;
    }
    std::vector<TBox> Boxes;
};

class FilterSelectorTest : public ::testing::Test {
protected:
    // The hook is global and its lambdas may capture this fixture, so it must be gone before the
    // fixture is.
    void TearDown() override { vx::SetModalHook({}); }
    void PutFiles()
    {
        vxtest::WriteBytes(Dir / "manyfiltbig.dat", vxtest::LargeFile());
        vxtest::WriteBytes(Dir / "manyfilt.dat", vxtest::SmallFile());
    }
    // Builds a selector that looks for its files in Dir. The locator returns a path whether or not
    // the file exists, so a test can leave a file out or add it later. The selector keeps a
    // pointer to Boxes and must not outlive the fixture.
    std::unique_ptr<TformFilterSelector> Make()
    {
        TformFilterSelector::TOptions options;
        options.Boxes = &Boxes;
        options.LoadFactorHint = "Set the load factor first.";
        options.LocateFile = [this](const std::string& name) { return (Dir / name).string(); };
        return std::make_unique<TformFilterSelector>(options);
    }
    // Answers the password dialog with a word; counts the dialogs shown.
    void AnswerPassword(const std::string& word)
    {
        // The hook runs in place of the dialog's modal loop. The cast to a reference throws if
        // another kind of dialog opens, so a wrong dialog fails the test. Running the OK handler
        // lets the dialog set its own result, which the hook then returns.
        vx::SetModalHook([this, word](QDialog& dialog) {
            ++Dialogs;
            auto& password = dynamic_cast<vx::TfrmFilterPassword&>(dialog);
            EXPECT_EQ(password.ecPassword->echoMode(), QLineEdit::Password);
            password.ecPassword->setText(QString::fromStdString(word));
            password.pbOKClick();
            return password.result();
        });
    }
    // Types the text and returns accepted or rejected directly, without the dialog's own buttons;
    // ok = false plays a cancel.
    void AnswerId(const std::string& text, bool ok = true)
    {
        vx::SetModalHook([text, ok](QDialog& dialog) {
            auto& query = dynamic_cast<vx::TFilterIdQuery&>(dialog);
            query.edValue->setText(QString::fromStdString(text));
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    // A large motor whose divider list is hidden: the model turned large while open.
    void LargeWhileOpen(TformFilterSelector& s)
    {
        // Opening with a large model already set shows the divider list at once, so the window is
        // opened as a small motor first and switched afterwards. The two asserts confirm that the
        // list is hidden before a test relies on it.
        s.SetMotorModel(2, 140);
        s.Open(vx::NoWindow);
        s.SetMotorModel(11, 400);
        ASSERT_TRUE(s.gbSampFreq->isHidden());
        ASSERT_FALSE(s.gbMoreFilterOptions->isHidden());
    }
    vxtest::TTempDir Dir;
    // Initialised after Dir, whose path it needs; settings then live in a folder below it.
    vxtest::TScopedEnv Config{"XDG_CONFIG_HOME", (Dir / "config").string()};
    TRecordedBoxes Boxes;
    int Dialogs = 0;
};

TEST_F(FilterSelectorTest, MissingFilesShowTheirBoxWhenOpenedAndAreTriedAgain)
{
    auto s = Make();
    // Creating the selector does not look for the files; the box appears at the first opening.
    EXPECT_TRUE(Boxes.Boxes.empty());
    s->SetMotorModel(2, 140);
    s->Open(vx::NoWindow);
    // Both files are missing, yet one box names them together.
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Error loading filter file");
    EXPECT_NE(Boxes.Boxes[0].Text.find("manyfilt.dat"), std::string::npos);
    EXPECT_NE(Boxes.Boxes[0].Text.find("manyfiltbig.dat"), std::string::npos);
    EXPECT_EQ(s->FChoice.CellEnabled, (std::array<bool, 25>{}));
    EXPECT_EQ(s->lblKRF->text(), "KSF????");
    // A change of model while open only switches the identifier's prefix; with no file loaded
    // there is no version to show.
    s->SetMotorModel(11, 400);
    EXPECT_EQ(s->lblKRF->text(), "KRF????");
    EXPECT_EQ(s->lblFilterVersion->text(), "");

    PutFiles();
    // The window is hidden first so that the next Open is a fresh opening, which tries the files
    // again.
    s->hide();
    s->FChoice.Dividers.ItemIndex = 1;  // as register 157 sets it
    s->Open(vx::NoWindow);
    // Still the one box from the first opening: the second try found both files.
    EXPECT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_TRUE(s->FLargeFilters->Loaded);
    EXPECT_EQ(s->lblFilterVersion->text(), "3.1");
    // Cells are stored column by column, five rows each, so index 2 * 5 + 1 is column 2, row 1.
    EXPECT_TRUE(s->FChoice.CellEnabled[2 * 5 + 1]);
}

// The files a session with the simulated motor finds beside the program: the selector opens
// without a box and offers every cell to a small and to a large motor.
TEST_F(FilterSelectorTest, TheSimulatedMotorsFilterFilesOfferEveryCell)
{
    vxsim::WriteSimulatedFilterFiles(Dir.Str());
    auto s = Make();
    for (auto [index, model] : {std::pair{2, 140}, std::pair{11, 400}}) {
        // As the current filter's and the divider's registers set them.
        s->FChoice.CurrentFilter = 0;
        // A cell is enabled only for a chosen current filter or divider, so both are set before
        // the model is.
        s->FChoice.Dividers.ItemIndex = 0;
        s->SetMotorModel(index, model);
        s->Open(vx::NoWindow);
        EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Boxes.front().Text;
        EXPECT_EQ(s->lblFilterVersion->text(), "0.1");
        std::array<bool, 25> all;
        all.fill(true);
        EXPECT_EQ(s->FChoice.CellEnabled, all) << "model " << model;
        s->hide();
    }
}

TEST_F(FilterSelectorTest, AFileOfTheWrongSizeIsNamedInTheBox)
{
    vxtest::WriteBytes(Dir / "manyfilt.dat", vxtest::SmallFile());
    // One byte cannot hold even the header, so the size check must refuse the file.
    vxtest::WriteBytes(Dir / "manyfiltbig.dat", std::vector<std::uint8_t>(1, 0x80));
    auto s = Make();
    s->SetMotorModel(11, 400);
    s->Open(vx::NoWindow);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Incorrect size of file <" + (Dir / "manyfiltbig.dat").string() + ">");
    // The bad large file does not keep the small one from being loaded.
    EXPECT_TRUE(s->FSmallFilters->Loaded);
}

TEST_F(FilterSelectorTest, SmallAndLargeLayouts)
{
    PutFiles();
    auto s = Make();
    s->SetMotorModel(2, 140);
    // isHidden tells whether a widget was hidden explicitly, so the layout can be checked before
    // the window is ever shown; isVisible would be false for all of them here.
    EXPECT_FALSE(s->rgCurrentFilter->isHidden());
    EXPECT_FALSE(s->meCurrentFilter->isHidden());
    EXPECT_TRUE(s->gbSampFreq->isHidden());
    EXPECT_TRUE(s->gbMoreFilterOptions->isHidden());
    EXPECT_EQ(s->FFeedForwardButtons[3]->text(), "Static");
    EXPECT_EQ(s->lblMotorType->text(), "VOX140");
    EXPECT_EQ(s->lblFilterVersion->text(), "1.7");
    EXPECT_EQ(s->windowTitle(), "Filter selector");

    s->SetMotorModel(11, 400);
    EXPECT_TRUE(s->rgCurrentFilter->isHidden());
    // The fourth feed-forward button changes its meaning with the motor's size, so its text
    // follows the model.
    EXPECT_EQ(s->FFeedForwardButtons[3]->text(), "Dyn 3");
    EXPECT_FALSE(s->gbMoreFilterOptions->isHidden());
    // Setting a large model alone leaves the divider list hidden behind the extra options; the
    // Open below swaps the two.
    EXPECT_TRUE(s->gbSampFreq->isHidden());
    EXPECT_EQ(s->lblFilterVersion->text(), "3.1");
    s->Open(vx::NoWindow);
    EXPECT_FALSE(s->gbSampFreq->isHidden());
    EXPECT_TRUE(s->gbMoreFilterOptions->isHidden());
    EXPECT_EQ(s->cbSampFreqDiv->count(), 2);
    EXPECT_EQ(s->cbSampFreqDiv->itemText(0), "1.3ms");
    EXPECT_EQ(s->lblLoadFactorReadout->toolTip(), "Set the load factor first.");
    EXPECT_EQ(s->lblLoadFactorHeading->toolTip(), "Set the load factor first.");
}

TEST_F(FilterSelectorTest, TheGridMarksCellsWithoutAFilterAndPlacesTheMarker)
{
    PutFiles();
    auto s = Make();
    s->SetMotorModel(11, 400);
    s->Open(vx::NoWindow);
    // The index is set on the box and the handler is then called directly, as the grid is redrawn
    // by the handler.
    s->cbSampFreqDiv->setCurrentIndex(0);
    s->SampFreqDivChange(0);  // column 4 has no filter on the first divider
    // Samples the picture 3 pixels inside the place of the cell's mark. For column 0, row 4 the
    // mark is at (19, 109), so the pixel read is (22, 112).
    const auto markColour = [&](int column, int row) {
        const vx::TGridPoint at = vx::TFilterChoice::DisabledMarkAt(column, row);
        return s->FGridImage.pixelColor(at.X + 3, at.Y + 3);
    };
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) {
            const bool disabled = column == 4 || (column == 0 && row == 4);
            EXPECT_EQ(markColour(column, row) == QColor(Qt::red), disabled) << column << "," << row;
        }
    EXPECT_TRUE(s->imPrik->isHidden());
    // The grid starts at x = 12 with cells of 25 pixels: x = 67 gives (67 - 12) / 25 = column 2,
    // and y = 80 gives row 3.
    s->GridMouseUp(12 + 25 * 2 + 5, 25 * 3 + 5);
    EXPECT_EQ(s->FChoice.SelCol, 2);
    EXPECT_FALSE(s->imPrik->isHidden());
    // The marker's place is relative to the window, so the grid image's own position is added to
    // the offset within the grid, here (71, 86).
    EXPECT_EQ(s->imPrik->pos(), s->imBigvoxButtons->pos() + QPoint(2 * 25 + 21, 3 * 25 + 11));
    // The disabled cell is ignored.
    s->GridMouseUp(12 + 25 * 4 + 5, 5);
    EXPECT_EQ(s->FChoice.SelCol, 2);
}

TEST_F(FilterSelectorTest, TheHelpPanelStartsClosedAndToggles)
{
    auto s = Make();
    EXPECT_FALSE(s->FHelpShown);
    // The panel is opened by widening the window from 248 to 451 pixels, and the arrows in the
    // caption show which way the next click goes.
    EXPECT_EQ(s->width(), 248);
    EXPECT_EQ(s->btnHelp->text(), "&Help >>");
    s->btnHelpClick();
    EXPECT_EQ(s->width(), 451);
    EXPECT_EQ(s->btnHelp->text(), "&Help <<");
    s->btnHelpClick();
    EXPECT_EQ(s->width(), 248);
}

TEST_F(FilterSelectorTest, SelectingByTheTypedIdentifier)
{
    PutFiles();
    auto s = Make();
    s->SetMotorModel(11, 400);
    s->Open(vx::NoWindow);
    // The digits are the divider index plus 1, 5 minus the row, the column, the damping and the
    // feed-forward: 2, 4, 2, 0, 3 means divider 1, row 1, column 2, damping 0 and feed-forward 3.
    AnswerId("24203");
    s->btnSelFilterClick();
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(s->lblKRF->text(), "KRF24203");
    // The choice must reach the buttons and the divider list as well as the label, or the window
    // would show another filter than the one selected.
    EXPECT_TRUE(s->FDampingButtons[0]->isChecked());
    EXPECT_TRUE(s->FFeedForwardButtons[3]->isChecked());
    EXPECT_EQ(s->cbSampFreqDiv->currentIndex(), 1);

    // One digit short, a letter in place of a digit, and a feed-forward kind the cell lacks: each
    // gives the same box and leaves the former filter in place.
    for (const char* text : {"4203", "2x203", "24204"}) {
        AnswerId(text);
        s->btnSelFilterClick();
        ASSERT_FALSE(Boxes.Boxes.empty());
        EXPECT_EQ(Boxes.Boxes.back().Text, "Invalid filter id!") << text;
        EXPECT_EQ(Boxes.Boxes.back().Caption, "Error") << text;
        EXPECT_EQ(s->lblKRF->text(), "KRF24203") << text;
    }
    const std::size_t shown = Boxes.Boxes.size();
    // The text names column 0, row 4, a cell without a filter. Had the cancelled dialog's text
    // been read, another box would have appeared.
    AnswerId("11000", false);
    s->btnSelFilterClick();
    EXPECT_EQ(Boxes.Boxes.size(), shown);
    EXPECT_EQ(s->lblKRF->text(), "KRF24203");
}

TEST_F(FilterSelectorTest, TheHiddenDividerChoiceAsksForTheWord)
{
    PutFiles();
    auto s = Make();
    LargeWhileOpen(*s);
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    AnswerPassword("AdditionalFilters");
    // Ctrl alone must not open the dialog; both keys are needed, as the count of 0 shows.
    s->Label14DblClick(Qt::ControlModifier);
    EXPECT_EQ(Dialogs, 0);

    // The right letters in the wrong case are refused, with a warning and the list still hidden.
    AnswerPassword("additionalfilters");
    s->Label14DblClick(both);
    EXPECT_EQ(Dialogs, 1);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Sorry, wrong password! - Contact Halvex to obtain the correct password");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(Boxes.Boxes[0].Icon, vx::TBoxIcon::Warning);
    EXPECT_TRUE(s->gbSampFreq->isHidden());

    // Chosen beforehand so that the check below proves something: showing the list through the
    // password clears this choice, and the user has to pick a divider anew.
    s->FChoice.Dividers.ItemIndex = 1;
    AnswerPassword("AdditionalFilters");
    s->Label14DblClick(both);
    EXPECT_FALSE(s->gbSampFreq->isHidden());
    EXPECT_TRUE(s->gbMoreFilterOptions->isHidden());
    EXPECT_EQ(s->cbSampFreqDiv->currentIndex(), -1);
    // Shown now: a further double click asks nothing.
    s->Label14DblClick(both);
    // Two dialogs in all, the refused one and the accepted one.
    EXPECT_EQ(Dialogs, 2);
}

TEST_F(FilterSelectorTest, ASiteWordFromTheSettingsAndTheFallback)
{
    PutFiles();
    {
        // This store is flushed and destroyed before a selector is made, so the word is on disk
        // when the selector asks for it.
        vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
        settings.WriteText(vx::FilterPasswordSetting, vx::HashFilterPassword("Test-Word-7", "0a0b0c0d"));
        ASSERT_TRUE(settings.Flush());
    }
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    struct TCase {
        const char* Word;
        bool Opens;
    };
    // A site word replaces the built-in one, which no longer opens the list. Each word gets a
    // selector of its own, because a list once shown would hide the outcome of the next try.
    for (const TCase& c : {TCase{"AdditionalFilters", false}, TCase{"Test-Word-7", true}}) {
        auto s = Make();
        LargeWhileOpen(*s);
        AnswerPassword(c.Word);
        s->Label14DblClick(both);
        EXPECT_EQ(!s->gbSampFreq->isHidden(), c.Opens) << c.Word;
    }
    {
        vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
        // Set but empty, the setting brings in the fallback word instead of the first default.
        settings.WriteText(vx::FilterPasswordSetting, "");
        ASSERT_TRUE(settings.Flush());
    }
    auto s = Make();
    LargeWhileOpen(*s);
    AnswerPassword("DIVIDER2600");
    s->Label14DblClick(both);
    EXPECT_FALSE(s->gbSampFreq->isHidden());

    // No word may stand in the settings file in readable form, whether it was stored there or only
    // typed.
    std::ifstream file(vx::TSettingsStore("Software\\Halvex\\Veltrix").FilePath());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* word : {"Test-Word-7", "AdditionalFilters", "DIVIDER2600"})
        EXPECT_EQ(text.find(word), std::string::npos) << word;
}

TEST_F(FilterSelectorTest, MessagesAtItsOwnWindowAndTheDividerList)
{
    PutFiles();
    auto s = Make();
    s->SetMotorModel(11, 400);
    s->Open(vx::NoWindow);
    ASSERT_NE(s->Window(), vx::NoWindow);
    // The low hex digits 0x432 hold kind 2, column 3, row value 0, counted from the bottom and so
    // row 4, and damping 1. Feed-forward is 0, and the 1 at bit 16 times 5 gives the slider's 5.
    // The top byte is 2, and the list ends with no entry chosen.
    vx::PostMessage(s->Window(), vx::WM_VX_FILTERWORD, 0x02010432, 0);
    // A posted message is handled only when the event loop runs, so the test waits for its effect
    // instead of checking at once.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return s->FChoice.SelCol == 3; }, 5000));
    EXPECT_EQ(s->FChoice.SelRow, 4);
    EXPECT_TRUE(s->FDampingButtons[1]->isChecked());
    EXPECT_TRUE(s->FFeedForwardButtons[0]->isChecked());
    EXPECT_EQ(s->tbDegree->value(), 5);
    EXPECT_EQ(s->cbSampFreqDiv->currentIndex(), -1);
    // The value travels in the second parameter and is signed; a negative velocity must arrive
    // with its sign.
    vx::PostMessage(s->Window(), vx::WM_VX_FILTERREGVALUE, 0, -1234);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return s->FActualVelocity == -1234; }, 5000));
    // Kind 0 names no filter, so the word clears the whole choice.
    vx::PostMessage(s->Window(), vx::WM_VX_FILTERWORD, 0, 0);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return s->FChoice.SelCol == -1; }, 5000));
    // Qt by default does not let the checked button of an exclusive group be unchecked by itself,
    // so clearing all of them is worth its own check.
    for (QRadioButton* button : s->FDampingButtons)
        EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(s->tbDegree->value(), 0);
    // The lower half of the slider runs to 95 degrees at 500, so 250 gives 250 * 95 / 500 = 47.5.
    s->tbDegree->setValue(250);
    EXPECT_EQ(s->lblCompDegree->text(), "47.5");
    EXPECT_DOUBLE_EQ(s->FChoice.Degree, 47.5);

    // The main window writes the divider list through the reference it is given.
    vx::TSampleDividerList& list = s->SampleDividers();
    // Nothing tells the window of these writes, so it has to pick them up by itself; hence the
    // wait before the box is compared.
    list.Items = {"1.0 ms", "2.0 ms"};
    list.ItemIndex = 1;
    ASSERT_TRUE(vxtest::WaitUntil([&] { return s->cbSampFreqDiv->itemText(0) == "1.0 ms"; }, 5000));
    EXPECT_EQ(s->cbSampFreqDiv->currentIndex(), 1);
}

TEST_F(FilterSelectorTest, TextsFromALanguageLibrary)
{
    const std::filesystem::path dll = Dir / "QZ_TEST.dll";
    std::string error;
    // Only four texts are in the library, so a text without an entry can be seen to keep its
    // default.
    ASSERT_TRUE(vxtest::BuildStringLibrary(dll, {{1178, "Hilfe"}, {1150, "Motortyp:"}, {1173, "Dyn drei"},
                                                  {1187, "Falsche Filter-Id!"}},
                                           error))
        << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(dll.string()));
    auto s = Make();
    vx::TLanguageTargets targets;
    s->RegisterTexts(targets);
    targets.Apply(library);
    EXPECT_EQ(s->btnHelp->text(), "&Hilfe>>");
    // The message texts sit in an array in the order of their numbers: 1178 is entry 0 and 1187 is
    // entry 9.
    EXPECT_EQ(s->FTexts[0], "Hilfe");
    EXPECT_EQ(s->Label1->text(), "Motortyp:");
    EXPECT_EQ(s->FTexts[9], "Falsche Filter-Id!");
    s->SetMotorModel(11, 400);
    // The library's text for this button is for large motors only. It is put on by the model
    // change, and the small motor keeps its default because the library has no text for it.
    EXPECT_EQ(s->FFeedForwardButtons[3]->text(), "Dyn drei");
    s->SetMotorModel(2, 140);
    EXPECT_EQ(s->FFeedForwardButtons[3]->text(), "Static");
}

} // namespace
