// Every caption of the program editor's dialogs has room for its text, offscreen with the
// pinned font: no text wider than its control, none drawn over another, no list item wider
// than its list.
#include "ClippedTexts.h"
#include "MotionDialogsFixture.h"

#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/PlovRegisterDialogs.h"
#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareCalculatorOpDlg.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareComparison.h"
#include "plov/gui/PlovWareFastVOX.h"
#include "plov/gui/PlovWareSetMode.h"
#include "plov/gui/PlovWareSetReg.h"
#include "plov/gui/PlovWareVar.h"
#include "plov/gui/PlovWareVarTable.h"

#include <QApplication>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace vxtest {
namespace {

// Adds the calculator and register dialogs to those of the motion fixture, so that one test can go
// through them together. Both groups are built on the base's editor and prompt, which exist by
// then.
class ProgrammingDialogCaptions : public MotionDialogsTest {
protected:
    ProgrammingDialogCaptions()
        : Calculators(*Editor, Prompt)
        , Registers(Prompt, *Editor)
    {
    }

    // The dialog shown as prepared; what it cuts off, on every page of its tab widgets.
    static std::vector<std::string> Clipped(QDialog& dialog, const std::function<void()>& prepare)
    {
        // Done before showing, so the dialog is measured in the state it was prepared for; an
        // empty function means nothing to prepare.
        if (prepare)
            prepare();
        dialog.show();
        // Lets pending layout and paint events run, as the sizes are measured right after.
        QApplication::processEvents();
        std::vector<std::string> clipped;
        const auto collect = [&] {
            for (const std::string& text : ClippedTexts(&dialog))
                clipped.push_back(dialog.objectName().toStdString() + ": " + text);
            for (const std::string& item : ClippedListItems(&dialog))
                clipped.push_back(dialog.objectName().toStdString() + ": item " + item);
        };
        collect();
        for (QTabWidget* pages : dialog.findChildren<QTabWidget*>())
            for (int page = 1; page < pages->count(); ++page) {
                // Pages after the first have to be brought up before their texts can be measured.
                // The round covers the entire dialog, so a cut text outside the pages is listed
                // once more per page.
                pages->setCurrentIndex(page);
                QApplication::processEvents();
                collect();
            }
        dialog.hide();
        return clipped;
    }

    vx::TCalculatorDialogs Calculators;
    vx::TPlovRegisterDialogs Registers;
};

TEST_F(ProgrammingDialogCaptions, NoCaptionIsCutOffOrCovered)
{
    struct SCase {
        QDialog* Dialog;
        std::function<void()> Prepare;
    };
    // Preparations are kept as functions and run just before the showing: Input and Output appear
    // twice, once per style, and preparing them while the list is built would leave both cases in
    // the last state.
    const std::vector<SCase> cases = {
        {&Calculators.Calculator(), {}},
        {&Calculators.CalculatorOperation(), {}},
        {&Calculators.Comment(), {}},
        {&Calculators.Comparison(), {}},
        {&Calculators.FastVOX(), {}},
        {&Calculators.BinaryCommand(), {}},
        {&Input(), [&] { PrepareInput(8); }},
        {&Input(), [&] { PrepareInput(8); Choose(Input().InputStyle(), 1); }},
        {&Output(), [&] { PrepareOutput(8); }},
        {&Output(), [&] { PrepareOutput(8); Choose(Output().OutputStyle(), 1); }},
        {&Move(), {}},
        {&Dialogs.Position(), {}},
        {&Dialogs.ZeroSearch(), {}},
        {&Dialogs.WaitTime(), {}},
        {&Registers.Register(), {}},
        {&Registers.SetMode(), {}},
        {&Registers.SetReg(), {}},
        {&Registers.Var(), {}},
        {&Registers.VarTable(), {}},
    };
    // Gathered over the whole list before the one check, so a single run names every dialog that
    // cuts something off.
    std::vector<std::string> clipped;
    for (const SCase& c : cases)
        for (const std::string& text : Clipped(*c.Dialog, c.Prepare))
            clipped.push_back(text);
    EXPECT_THAT(clipped, testing::IsEmpty());
}

} // namespace
} // namespace vxtest
