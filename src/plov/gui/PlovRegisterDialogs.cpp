/*
 * Creates the register dialogs and adds one step to the editor that passes on each motor family
 * switch.
 */
#include "plov/gui/PlovRegisterDialogs.h"

#include "plov/gui/PlovWare.h"

#include <QPointer>

namespace vx {

TPlovRegisterDialogs::TPlovRegisterDialogs(IPlovPrompt& prompt, TPlovWare& editor)
    : FRegister(prompt)
    , FSetMode(prompt)
    , FSetReg(prompt)
    , FVarTable(prompt, FVar)
{
    // The editor may be docked into a window that outlives these dialogs.
    QPointer<TPlovWareRegister> reg(&FRegister);
    QPointer<TPlovWareSetReg> setReg(&FSetReg);
    QPointer<TPlovWareSetMode> setMode(&FSetMode);
    editor.AddMotorTypeStep([reg, setReg, setMode, &editor](int family) {
        // Fetched when the step runs, so the dialogs get the catalogue the program has then.
        CPlovVOXParmListZek& catalogue = editor.Program().Catalogue();
        if (reg)
            reg->SetParmList(&catalogue);
        if (setReg)
            setReg->SetParmList(&catalogue);
        if (setMode)
            setMode->SetMotorType(family);
    });
}

} // namespace vx
