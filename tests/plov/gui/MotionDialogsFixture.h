#pragma once
// The input, output and motion dialogs created with an editor, and how a test reads their cells.
#include "CellWriter.h"
#include "DialogDriver.h"
#include "EditorFixture.h"

#include "plov/gui/MotionDialogs.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/PlovWareInput.h"
#include "plov/gui/PlovWareMove.h"
#include "plov/gui/PlovWareOutput.h"
#include "plov/gui/PlovWarePosition.h"
#include "plov/gui/PlovWareWaitTime.h"
#include "plov/gui/PlovWareZeroSearch.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include <span>
#include <string>

namespace vxtest {

class MotionDialogsTest : public EditorTest {
protected:
    MotionDialogsTest()
        : Dialogs(*Editor, Prompt)
    {
        Editor->SetMotorType(0);
    }

    vx::TPlovWareInput& Input() { return Dialogs.Input(); }
    vx::TPlovWareOutput& Output() { return Dialogs.Output(); }
    vx::TPlovWareMove& Move() { return Dialogs.Move(); }

    // As the editor opens the input dialog for a jump or a wait for inputs.
    void PrepareInput(int inputs)
    {
        Input().SetInputCount(inputs);
        Input().Layout(false, 0, 0);
        Input().SetSingleOnly(false);
    }
    void PrepareOutput(int outputs)
    {
        Output().SetOutputCount(outputs);
        Output().Layout(false, 0, 0);
    }

    static void Choose(vx::TPlovRadioGroup* group, int index) { group->Button(index)->click(); }

    // The dialog shown, the steps, then OK; a dialog that OK left open runs whileOpen and is
    // cancelled. Accepted, or StayedOpen when OK was refused.
    static int Confirm(QDialog& dialog, QPushButton* ok, QPushButton* cancel, const std::function<void()>& steps,
                       const std::function<void()>& whileOpen = {})
    {
        const int result = RunDialog(
            dialog,
            [&] {
                if (steps)
                    steps();
                ok->click();
                if (dialog.isVisible()) {
                    if (whileOpen)
                        whileOpen();
                    cancel->click();
                }
            },
            nullptr);
        return result == QDialog::Accepted ? result : StayedOpen;
    }

    static std::string Bytes(const vx::TElementCells& cells, std::size_t count, std::size_t start = 0)
    {
        return HexText(std::span(cells).subspan(start, count));
    }

    vx::TMotionDialogs Dialogs;
};

} // namespace vxtest
