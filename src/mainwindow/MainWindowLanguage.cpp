// The main window's texts from the language library: the choice of the library, the targets of
// the window's ids, the message texts, and the connecting splash's four texts.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/dialogs/ProgramSetup.h"
#include "platform/Paths.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <filesystem>

namespace vx {

namespace {

// Menus, tool buttons, captions, tabs and dialogs are tied to numeric text ids in a
// TLanguageTargets, and the chosen language library then fills them in one Apply call.
// LoadLanguage drives this: it scans for libraries, opens the chosen one, registers the targets
// and applies the texts, then refreshes the upload question, the setup dialog and the splash.
// Registration has to come before Apply. Menu entries are found by object name, the other window
// texts through member pointers, and a target that is absent is skipped.
template <class T>
T* Named(QObject* root, const char* name)
{
    return root->findChild<T*>(name);
}

} // namespace

void TfrmVeltrix::RegisterMenuTexts(TLanguageTargets& targets)
{
    struct TMenuRow {
        int Id;
        const char* Name;
    };
    // The main-menu item of each id: "&" + text.
    static constexpr TMenuRow MenuRows[] = {
        {1000, "File1"}, {1001, "Open1"}, {1002, "Save1"}, {1003, "Saveas1"}, {1004, "N1"}, {1005, "Exit1"}, {1006, "View1"}, {1008, "Motor1"},
        {1009, "STOPMotor1"}, {1010, "Saveinmotor1"},
        {1011, "Resetmotor1"}, {1012, "Resetposition1"}, {1013, "Clearerrors1"}, {1015, "Filterselector"},
        {1016, "Loaddefault1"}, {1017, "Generatedebuginfo1"}, {1019, "Filtersetup1"},
        {1020, "Motorconfigurator1"}, {1050, "zudZek"}, {1051, "tbZEKNewProgram"}, {1052, "miPasswZup"},
        {1053, "tbZEKProgramzup"}, {1054, "miUploadProgram"}, {1055, "tbZEKPrograminfo"}, {1056, "tbZEKPrintprog"},
        {1057, "tbZEKClearprog"}, {1058, "Setup1"}, {1059, "COMPort1"},
        {1060, "Baudrate1"}, {1061, "COMTimeout1"}, {1062, "AutoCOMportscan1"}, {1063, "Veltrixsetup1"},
        {1064, "Updates1"}, {1065, "UpdateFirmware1"}, {1066, "UpdateVeltrix1"}, {1067, "Help1"},
        {1068, "Connectiontroubleshooting1"}, {1069, "Companydetails1"}, {1070, "About1"},
    };
    // A name may belong to a submenu or to a single item, so QMenu is tried first and QAction
    // second. A name that matches neither registers nothing.
    for (const TMenuRow& row : MenuRows) {
        const int accessAt = row.Id == 1069 ? 1 : 0;
        if (auto* menu = Named<QMenu>(this, row.Name))
            targets.MenuItem(row.Id, menu, accessAt);
        else if (auto* action = Named<QAction>(this, row.Name))
            targets.MenuItem(row.Id, action, accessAt);
    }
    // Tool buttons and pop-up items of the same ids: the text as it is.
    static constexpr TMenuRow PlainRows[] = {
        {1001, "tbOpen"}, {1002, "tbSave"}, {1007, "tbViewHidden"}, {1009, "tbStop"}, {1010, "Saveinflash1"}, {1010, "tbSaveFlash"},
        {1011, "Resetmotor2"},
        {1011, "tbReset"}, {1012, "tbResetPos"}, {1013, "tbClearErrors"}, {1015, "tbFilterZup"},
        {1016, "Loadfactorydefault1"}, {1062, "tbAutoScan"}, {1065, "Firmwareupdate1"},
    };
    // The lookup is by plain QObject because these names may belong to different classes. An id
    // may have several targets: 1010 goes to both Saveinflash1 and tbSaveFlash, so both get the
    // same text.
    for (const TMenuRow& row : PlainRows)
        if (QObject* target = findChild<QObject*>(row.Name))
            targets.Caption(row.Id, target);
}

void TfrmVeltrix::RegisterWindowTexts(TLanguageTargets& targets)
{
    RegisterMenuTexts(targets);
    struct TCaptionRow {
        int Id;
        QObject* Target;
    };
    // Unlike the static menu tables, this one is built on each call, because it copies the widget
    // pointers as they are now. The widgets must therefore exist before the call; a null pointer
    // is passed over below.
    const TCaptionRow captions[] = {
        {1100, CategoryPanel1},       {1102, lblComPort},          {1103, lblBaudrate}, {1104, lblAddress},
        {1105, lblIpAddress},         {1106, Button9},             {1107, Label74},     {3501, paTestControls_frame},
        {3504, cbWaitForInPosition},  {3505, lblDelay1},           {3506, Label3},      {3507, btnSetPositionMode},
        {3508, btnStartStop},
    };
    for (const TCaptionRow& row : captions)
        if (row.Target)
            targets.Caption(row.Id, row.Target);
    if (pcParams && tsTests)
        targets.TabCaption(3500, pcParams, tsTests);
    if (pcParams && tsPlov)
        targets.TabCaption(3700, pcParams, tsPlov);
    RegisterDialogTexts(targets);
    if (FDialogTexts)
        FDialogTexts(targets);
}

void TfrmVeltrix::LoadLanguage()
{
    // The library search, the debug folder and the update files work in the program folder.
    std::error_code error;
    // The error_code overload does not throw, so if the folder cannot be entered the load goes on
    // in the current one.
    std::filesystem::current_path(ProgramDir(), error);
    // The old library is released first. If the scan then names no file, or Open fails,
    // FLanguageLib stays null rather than holding the previous language.
    FLanguageLib.reset();
    FLanguageScan = std::make_unique<TLanguageScan>(ScanLanguageLibraries(*FRegistry));
    FLanguageFile = FLanguageScan->File;
    auto library = std::make_unique<TLanguageLibrary>();
    // The new library is moved into the member only after Open succeeds, so a non-null
    // FLanguageLib means an opened one, which the test before Apply relies on.
    if (!FLanguageFile.empty() && library->Open(FLanguageFile))
        FLanguageLib = std::move(library);
    FLanguageTargets = std::make_unique<TLanguageTargets>();
    RegisterWindowTexts(*FLanguageTargets);
    // Without a library nothing is applied and FLangTexts is left as it was. If an earlier load
    // had set it, its lambda now finds a null member and returns an empty string.
    if (FLanguageLib) {
        FLanguageTargets->Apply(*FLanguageLib);
        // Through the member, so a later load that fails leaves no pointer to a freed library.
        FLangTexts = [this](int id) { return FLanguageLib ? FLanguageLib->Text(id) : std::string(); };
    }
    // An empty answer keeps the present question text instead of blanking it.
    if (const std::string question = FPeers.ProgramEditor->EditorText(3869); !question.empty())
        FProgramUploadText = question;
    if (FSetupDialog)
        FSetupDialog->SetLanguages(*FLanguageScan);
    if (FSplash) {
        FSplash->GroupBox1->setTitle(QString::fromStdString(GetLangText(2163)));
        FSplash->Label1->setText(QString::fromStdString(GetLangText(2164)));
        FSplash->Memo1->clear();
        FSplash->Memo1->setPlainText(QString::fromStdString(GetLangText(2165)));
        FSplash->Button1->setText(QString::fromStdString(GetLangText(2166)));
    }
}

} // namespace vx
