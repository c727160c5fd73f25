#include "plov/gui/CalculatorDialogs.h"

#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareCalculatorOpDlg.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareComparison.h"
#include "plov/gui/PlovWareFastVOX.h"

namespace vx {

TCalculatorDialogs::TCalculatorDialogs(TPlovWare& editor, IPlovPrompt& prompt)
    : FOperation(std::make_unique<TPlovWareCalculatorOpDlg>())
    , FCalculator(std::make_unique<TPlovWareCalculator>(editor.State().CalcCommand(), *FOperation, prompt))
    , FComment(std::make_unique<TPlovWareComment>(prompt))
    , FComparison(std::make_unique<TPlovWareComparison>(editor.State().CompCommand(), prompt))
    , FFastVOX(std::make_unique<TPlovWareFastVOX>())
    , FBinaryCommand(std::make_unique<TPlovWareBinaryCommand>(prompt))
{
    QObject::connect(&editor, &TPlovWare::CatalogueSet, FCalculator.get(),
                     [this](CPlovParmListEx* catalogue) { FCalculator->SetParmList(catalogue); });
    QObject::connect(&editor, &TPlovWare::CatalogueSet, FComparison.get(),
                     [this](CPlovParmListEx* catalogue) { FComparison->SetParmList(catalogue); });
    if (editor.ParmList() != nullptr) {
        FCalculator->SetParmList(&editor.Program().Catalogue());
        FComparison->SetParmList(&editor.Program().Catalogue());
    }
}

TCalculatorDialogs::~TCalculatorDialogs() = default;

} // namespace vx
