/*
 * Creates the dialogs and adds two steps to the editor, one that passes on the motor family and
 * one that passes on the input and output counts. The steps hold guarded pointers, while the
 * dialogs belong to this class, whose destructor frees two of them in a fixed order.
 */
#include "plov/gui/MotionDialogs.h"

#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareInput.h"
#include "plov/gui/PlovWareMove.h"
#include "plov/gui/PlovWareOutput.h"
#include "plov/gui/PlovWarePosition.h"
#include "plov/gui/PlovWareWaitTime.h"
#include "plov/gui/PlovWareZeroSearch.h"

#include <QPointer>

namespace vx {

// The move dialog takes references to the input and output dialogs, so both must be created before
// it.
TMotionDialogs::TMotionDialogs(TPlovWare& editor, IPlovPrompt& prompt)
    : FInput(std::make_unique<TPlovWareInput>(prompt))
    , FOutput(std::make_unique<TPlovWareOutput>(prompt))
    , FMove(std::make_unique<TPlovWareMove>(prompt, *FInput, *FOutput, [&editor] { return editor.IsRelAbsProgram(); }))
    , FPosition(std::make_unique<TPlovWarePosition>())
    , FZeroSearch(std::make_unique<TPlovWareZeroSearch>(prompt))
    , FWaitTime(std::make_unique<TPlovWareWaitTime>(prompt))
{
    // The steps can outlive the dialogs when the docked editor is freed last.
    QPointer<TPlovWareZeroSearch> zeroSearch = FZeroSearch.get();
    QPointer<TPlovWareOutput> output = FOutput.get();
    editor.AddMotorTypeStep([zeroSearch, output](int family) {
        if (zeroSearch)
            zeroSearch->SetMotorType(family);
        if (output)
            output->SetMotorFamily(family);
    });
    QPointer<TPlovWareInput> input = FInput.get();
    // The new count goes in before CheckDontCare, so that the check runs with the new layout.
    editor.AddIoLayoutStep([input, output](SIoLayout layout) {
        if (output) {
            output->SetOutputCount(layout.Outputs);
            output->CheckDontCare();
        }
        if (input) {
            input->SetInputCount(layout.Inputs);
            input->CheckDontCare();
        }
    });
    // Gives the dialogs the family the editor has now, without waiting for the next switch.
    FZeroSearch->SetMotorType(editor.MotorFamily());
    FOutput->SetMotorFamily(editor.MotorFamily());
}

TMotionDialogs::~TMotionDialogs()
{
    // The move dialog may hold the output dialog as its panel.
    FOutput.reset();
    // In the default order the move dialog would go first and, as Qt parent, delete a docked
    // output dialog that FOutput still owns.
    FMove.reset();
}

} // namespace vx
