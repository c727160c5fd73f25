#pragma once
// The register and user-register dialogs of the editor, created once with it: the register
// condition, set register, set mode, and the user-register list with its variable dialog.
#include "plov/gui/PlovWareRegister.h"
#include "plov/gui/PlovWareSetMode.h"
#include "plov/gui/PlovWareSetReg.h"
#include "plov/gui/PlovWareVar.h"
#include "plov/gui/PlovWareVarTable.h"

namespace vx {

class IPlovPrompt;
class TLanguageTargets;
class TPlovWare;

class TPlovRegisterDialogs {
public:
    // The prompt and the editor are not owned and outlive the dialogs. Every family switch of
    // the editor reaches them from then on.
    TPlovRegisterDialogs(IPlovPrompt& prompt, TPlovWare& editor);

    TPlovWareRegister& Register() { return FRegister; }
    TPlovWareSetMode& SetMode() { return FSetMode; }
    TPlovWareSetReg& SetReg() { return FSetReg; }
    TPlovWareVar& Var() { return FVar; }
    TPlovWareVarTable& VarTable() { return FVarTable; }
    void RegisterTexts(TLanguageTargets& targets) { FVarTable.RegisterTexts(targets); }

private:
    TPlovWareRegister FRegister;
    TPlovWareSetMode FSetMode;
    TPlovWareSetReg FSetReg;
    TPlovWareVar FVar;
    TPlovWareVarTable FVarTable;
};

} // namespace vx
