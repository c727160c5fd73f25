#pragma once
// What the program state asks of the editor's forms: the editor window and its dialogs answer it;
// without them a view that does nothing stands in.
#include "plov/ProgramInfo.h"
#include "plov/ProgramSetup.h"

namespace vx {

class IPlovView {
public:
    virtual ~IPlovView() = default;
    // Lays the rows out again after the program changed.
    virtual void Relayout() = 0;
    // Gives the motor family to the forms that depend on it.
    virtual void ApplyMotorFamily(int family) = 0;
    // Ends a pending choice of a jump target (the normal cursor comes back).
    virtual void EndJumpTargetChoice() = 0;
    // The setup dialog's controls from the program setup.
    virtual void ReloadSetupControls(const ProgramSetup& setup) = 0;
    // The setup dialog filled from setup, its program-mode box showing modeChoice (hidden for
    // -1), shown modally; on OK both are read back. False when cancelled or there is no dialog.
    virtual bool ShowSetupDialog(ProgramSetup& setup, int& modeChoice) { return false; }
    // The Transfer button's caption after "Start program after transfer".
    virtual void UpdateTransferCaption() {}
    // The "Program information" dialog, shown modally.
    virtual void ShowProgramInfo(const SProgramInfo& info) {}
    // The program listing on a printer the user chooses.
    virtual void PrintProgram() {}
};

class TNullPlovView : public IPlovView {
public:
    void Relayout() override {}
    void ApplyMotorFamily(int) override {}
    void EndJumpTargetChoice() override {}
    void ReloadSetupControls(const ProgramSetup&) override {}
};

} // namespace vx
