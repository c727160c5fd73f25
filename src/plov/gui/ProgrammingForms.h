#pragma once
// The forms of graphical programming, created once when the program starts: the editor, its
// command palette, its command dialogs and the prompt through which the programming library
// speaks. The main window docks the editor and then owns it.
#include "plov/gui/PlovRegisterDialogs.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/QtPlovPrompt.h"

#include <QPointer>

#include <memory>

namespace vx {

class IMessageBoxes;
class TCalculatorDialogs;
class TLanguageTargets;
class TMotionDialogs;
class TPlovWareInfo;
class TPlovWareSelectCommand;
class TPlovWareSetup;
class TSettingsStore;

class TProgrammingForms {
public:
    // The boxes are not owned and outlive the forms; the settings are read while they are made.
    TProgrammingForms(IMessageBoxes& boxes, TSettingsStore& settings);
    // Frees the editor unless a window it was docked into took it along.
    ~TProgrammingForms();
    TProgrammingForms(const TProgrammingForms&) = delete;
    TProgrammingForms& operator=(const TProgrammingForms&) = delete;

    TPlovWare& Editor() { return *FEditor; }
    TPlovWareSelectCommand& Palette() { return *FPalette; }
    TPlovRegisterDialogs& RegisterDialogs() { return *FRegisterDialogs; }
    TCalculatorDialogs& CalculatorDialogs() { return *FCalculatorDialogs; }
    TMotionDialogs& MotionDialogs() { return *FMotionDialogs; }
    TPlovWareSetup& SetupDialog() { return *FSetupDialog; }
    TPlovWareInfo& InfoDialog() { return *FInfoDialog; }
    // The language texts of every form.
    void RegisterTexts(TLanguageTargets& targets);

private:
    TQtPlovPrompt FPrompt;
    std::unique_ptr<TPlovWareSelectCommand> FPalette;
    QPointer<TPlovWare> FEditor;
    std::unique_ptr<TPlovRegisterDialogs> FRegisterDialogs;
    std::unique_ptr<TCalculatorDialogs> FCalculatorDialogs;
    std::unique_ptr<TMotionDialogs> FMotionDialogs;
    std::unique_ptr<TPlovWareSetup> FSetupDialog;
    std::unique_ptr<TPlovWareInfo> FInfoDialog;
};

} // namespace vx
