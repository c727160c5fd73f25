/*
 * Registers a dialog with the editor for each command it lists, together with callbacks that
 * prepare the dialog, load cells into it and save them back. Three helpers build the entries of
 * dialogs that follow a common pattern, and the remaining entries are written out. Several dialogs
 * serve more than one command, so what differs between the commands sits in the callbacks: the
 * first cell or the prepare step.
 */
#include "plov/gui/CommandDialogTable.h"

#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/MotionDialogs.h"
#include "plov/gui/PlovRegisterDialogs.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareComparison.h"
#include "plov/gui/PlovWareFastVOX.h"
#include "plov/gui/PlovWareInput.h"
#include "plov/gui/PlovWareMove.h"
#include "plov/gui/PlovWareOutput.h"
#include "plov/gui/PlovWarePosition.h"
#include "plov/gui/PlovWareWaitTime.h"
#include "plov/gui/PlovWareZeroSearch.h"

namespace vx {

namespace {

// The data of a jump with a condition starts after its target.
constexpr std::size_t AfterTarget = 2;

// A dialog whose LoadCells and SaveCells take the cells from cell 0.
template <class TDialog>
TCommandDialog PlainEntry(TDialog& dialog, std::function<void()> prepare = {})
{
    // The callbacks hold the dialog by reference, so they may run only while it exists. An entry
    // without a prepare step carries an empty function.
    return {&dialog, std::move(prepare), [&dialog](const TElementCells& cells) { dialog.LoadCells(cells); },
            [&dialog](TElementCells& cells) { dialog.SaveCells(cells); }};
}

TCommandDialog InputEntry(TPlovWareInput& input, std::size_t first)
{
    // The same input dialog serves commands 2 and 13 and is also handed to the move dialog. The
    // prepare step therefore resets the layout and the single-only setting, which another use may
    // have changed.
    return {&input,
            [&input] {
                input.Layout(false, 0, 0);
                input.SetSingleOnly(false);
            },
            [&input, first](const TElementCells& cells) { input.SetCells(cells, first); },
            [&input, first](TElementCells& cells) { input.GetCells(cells, first); }};
}

TCommandDialog RegisterEntry(TPlovWareRegister& dialog, std::size_t first)
{
    // The first cell is captured by value, because the parameter is gone by the time the callbacks
    // run.
    return {&dialog, {}, [&dialog, first](const TElementCells& cells) { dialog.LoadCells(cells, first); },
            [&dialog, first](TElementCells& cells) { dialog.SaveCells(cells, first); }};
}

} // namespace

void BindCommandDialogs(TPlovWare& editor, TMotionDialogs& motion, TCalculatorDialogs& calculator,
                        TPlovRegisterDialogs& registers)
{
    TPlovWareOutput& output = motion.Output();
    TPlovWarePosition& position = motion.Position();
    TPlovWareBinaryCommand& binary = calculator.BinaryCommand();
    TPlovWareCalculator& calc = calculator.Calculator();
    // Cells 0 and 1 hold the jump target, so the condition starts at cell 2. Command 13 uses the
    // same dialog from cell 0, and commands 11 and 14 share the register dialog in the same way.
    editor.SetCommandDialog(2, InputEntry(motion.Input(), AfterTarget));
    editor.SetCommandDialog(3, PlainEntry(motion.Move()));
    // One position dialog serves commands 4 and 5. Without the prepare step it would keep the kind
    // that the other command set last.
    editor.SetCommandDialog(4, PlainEntry(position, [&position] { position.SetKind(true); }));
    editor.SetCommandDialog(5, PlainEntry(position, [&position] { position.SetKind(false); }));
    // The move dialog can dock this dialog as its panel, so its layout is set again before it
    // serves command 6 on its own.
    editor.SetCommandDialog(6, {&output, [&output] { output.Layout(false, 0, 0); },
                                [&output](const TElementCells& cells) { output.SetCells(cells); },
                                [&output](TElementCells& cells) { output.GetCells(cells); }});
    editor.SetCommandDialog(7, PlainEntry(motion.ZeroSearch()));
    editor.SetCommandDialog(8, PlainEntry(motion.WaitTime()));
    // The remark dialog has a call of its own and takes no cell callbacks here; number 9 is not
    // bound in this table.
    editor.SetRemarkDialog(&calculator.Comment());
    editor.SetCommandDialog(10, PlainEntry(registers.SetReg()));
    editor.SetCommandDialog(11, RegisterEntry(registers.Register(), AfterTarget));
    editor.SetCommandDialog(12, PlainEntry(registers.SetMode()));
    editor.SetCommandDialog(13, InputEntry(motion.Input(), 0));
    editor.SetCommandDialog(14, RegisterEntry(registers.Register(), 0));
    editor.SetCommandDialog(15, PlainEntry(calculator.FastVOX()));
    // Written out because PlainEntry calls LoadCells and SaveCells, while this entry goes through
    // SetCells and GetCells.
    editor.SetCommandDialog(16, {&binary, {}, [&binary](const TElementCells& cells) { binary.SetCells(cells); },
                                 [&binary](TElementCells& cells) { binary.GetCells(cells); }});
    editor.SetCommandDialog(17, {&calc, {}, [&calc](const TElementCells& cells) { calc.LoadFromCells(cells); },
                                 [&calc](TElementCells& cells) { calc.SaveToCells(cells); }});
    // The comparison keeps the target in cells 0 and 1 with its own data.
    editor.SetCommandDialog(18, PlainEntry(calculator.Comparison()));
    editor.SetUserRegisterDialog(&registers.VarTable());
}

} // namespace vx
