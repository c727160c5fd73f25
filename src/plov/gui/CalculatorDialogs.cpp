/*
 * Creates the dialogs and keeps the calculator and the comparison supplied with the editor's
 * catalogue, through a step added to the editor and once directly when the editor already has a
 * parameter list.
 */
#include "plov/gui/CalculatorDialogs.h"

#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareCalculatorOpDlg.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareComparison.h"
#include "plov/gui/PlovWareFastVOX.h"

#include <QPointer>

namespace vx {

// The calculator takes a reference to the operation dialog, so FOperation must stay declared
// before FCalculator: members are created in that order and destroyed in reverse.
TCalculatorDialogs::TCalculatorDialogs(TPlovWare& editor, IPlovPrompt& prompt)
    : FOperation(std::make_unique<TPlovWareCalculatorOpDlg>())
    , FCalculator(std::make_unique<TPlovWareCalculator>(editor.State().CalcCommand(), *FOperation, prompt))
    , FComment(std::make_unique<TPlovWareComment>(prompt))
    , FComparison(std::make_unique<TPlovWareComparison>(editor.State().CompCommand(), prompt))
    , FFastVOX(std::make_unique<TPlovWareFastVOX>())
    , FBinaryCommand(std::make_unique<TPlovWareBinaryCommand>(prompt))
{
    // The steps can outlive the dialogs when the docked editor is freed last.
    QPointer<TPlovWareCalculator> calculator = FCalculator.get();
    QPointer<TPlovWareComparison> comparison = FComparison.get();
    // The QPointers are captured by value and turn null when their dialog is deleted, so each is
    // tested before use.
    editor.AddMotorTypeStep([calculator, comparison, &editor](int) {
        if (calculator)
            calculator->SetParmList(&editor.Program().Catalogue());
        if (comparison)
            comparison->SetParmList(&editor.Program().Catalogue());
    });
    if (editor.ParmList() != nullptr) {
        FCalculator->SetParmList(&editor.Program().Catalogue());
        FComparison->SetParmList(&editor.Program().Catalogue());
    }
}

// Defined here because unique_ptr needs the complete dialog types to delete them, and the header
// only declares them.
TCalculatorDialogs::~TCalculatorDialogs() = default;

} // namespace vx
