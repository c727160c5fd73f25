/*
 * Creates the programming forms, ties them to the editor and takes them down in a fixed order. The
 * prompt, the palette and the editor come first because the dialogs are built on references to
 * them. The editor may meanwhile belong to a window, so it is held by a QPointer and not by a
 * unique_ptr.
 */
#include "plov/gui/ProgrammingForms.h"

#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/CommandDialogTable.h"
#include "plov/gui/MotionDialogs.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareInfo.h"
#include "plov/gui/PlovWareSelectCommand.h"
#include "plov/gui/PlovWareSetup.h"

namespace vx {

TProgrammingForms::TProgrammingForms(IMessageBoxes& boxes, TSettingsStore& settings)
    : FPrompt(boxes)
    , FPalette(std::make_unique<TPlovWareSelectCommand>())
    , FEditor(new TPlovWare(FPrompt, *FPalette))
    , FRegisterDialogs(std::make_unique<TPlovRegisterDialogs>(FPrompt, *FEditor))
    , FCalculatorDialogs(std::make_unique<TCalculatorDialogs>(*FEditor, FPrompt))
    , FMotionDialogs(std::make_unique<TMotionDialogs>(*FEditor, FPrompt))
    , FSetupDialog(std::make_unique<TPlovWareSetup>(boxes, settings))
    , FInfoDialog(std::make_unique<TPlovWareInfo>())
{
    FEditor->SetSetupDialog(FSetupDialog.get());
    BindCommandDialogs(*FEditor, *FMotionDialogs, *FCalculatorDialogs, *FRegisterDialogs);
    FEditor->SetInfoDialog(FInfoDialog.get());
}

TProgrammingForms::~TProgrammingForms()
{
    // These dialogs go while the editor may still exist. If a window has already deleted the
    // editor, the QPointer is null and the delete does nothing. The palette and the prompt, which
    // the editor was given, are members and go after this body.
    FInfoDialog.reset();
    FSetupDialog.reset();
    FMotionDialogs.reset();
    FCalculatorDialogs.reset();
    delete FEditor.data();
}

// Needs the editor alive, as it is called through the QPointer without a test.
void TProgrammingForms::RegisterTexts(TLanguageTargets& targets)
{
    FEditor->RegisterTexts(targets);
    FPalette->RegisterTexts(targets);
    FRegisterDialogs->RegisterTexts(targets);
    FSetupDialog->RegisterTexts(targets);
    FInfoDialog->RegisterTexts(targets);
}

} // namespace vx
