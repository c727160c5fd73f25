// The motor menu, the toolbar's command buttons and the motor picture's popup, and what
// opening a top-level menu does.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WarningInfo.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vx {

namespace {

// With a menu the action is appended to it and owned by it. Without one it belongs to the owner
// and appears nowhere, but it still exists, so the callers can connect it without a test.
QAction* AddAction(QWidget* owner, QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu ? menu->addAction(caption) : new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

// Meant to run once, after the menu bar, the picture and StartcsvLog1 exist: it appends to menus
// and lists, and a second call would double the entries. The toolbar actions are made before the
// popup because the popup's entries trigger them.
void TfrmVeltrix::BuildCommandMenus()
{
    Saveinmotor1 = AddAction(this, Motor1, "Saveinmotor1", "&Save in motor");
    Resetposition1 = AddAction(this, Motor1, "Resetposition1", "Reset &position");
    Clearerrors1 = AddAction(this, Motor1, "Clearerrors1", "&Clear errors");
    Resetmotor1 = AddAction(this, Motor1, "Resetmotor1", "&Reset motor");
    STOPMotor1 = AddAction(this, Motor1, "STOPMotor1", "STOP Motor");
    // This action was made elsewhere and is only placed here, between STOP Motor and Load default,
    // as entries stand in the order they are added.
    if (Filterselector)
        Motor1->addAction(Filterselector);
    Loaddefault1 = AddAction(this, Motor1, "Loaddefault1", "&Load default");
    Generatedebuginfo1 = AddAction(this, Motor1, "Generatedebuginfo1", "&Generate debug info");
    connect(Saveinmotor1, &QAction::triggered, this, [this] { Saveinmotor1Click(); });
    connect(Resetposition1, &QAction::triggered, this, [this] { Resetposition1Click(); });
    connect(Clearerrors1, &QAction::triggered, this, [this] { Clearerrors1Click(); });
    connect(Resetmotor1, &QAction::triggered, this, [this] { Resetmotor1Click(); });
    // Menu and toolbar lead to the same handler for stopping, as they do for resetting the
    // position, clearing errors and resetting the motor.
    connect(STOPMotor1, &QAction::triggered, this, [this] { tbStopClick(); });
    connect(Loaddefault1, &QAction::triggered, this, [this] { Loaddefault1Click(); });
    connect(Generatedebuginfo1, &QAction::triggered, this, [this] { Generatedebuginfo1Click(); });
    BuildZekMenu();
    // Both filter entries are optional. They and the toolbar's filter button end in the same
    // handler.
    if (Filterselector)
        connect(Filterselector, &QAction::triggered, this, [this] { FilterselectorClick(); });
    if (Filtersetup1)
        connect(Filtersetup1, &QAction::triggered, this, [this] { FilterselectorClick(); });

    // If there is no toolbar of this name, the actions are still made and owned by the window,
    // since the connections and the online list below use them without a test.
    auto* toolbar = findChild<QToolBar*>("ToolBar1");
    const auto tool = [&](const char* name, const char* caption) {
        QAction* action = new QAction(caption, this);
        action->setObjectName(name);
        if (toolbar)
            toolbar->addAction(action);
        return action;
    };
    tbSaveFlash = tool("tbSaveFlash", "Save i&n flash");
    tbResetPos = tool("tbResetPos", "Reset &position");
    tbClearErrors = tool("tbClearErrors", "&Clear errors");
    tbReset = tool("tbReset", "&Reset");
    tbStop = tool("tbStop", "S&top (F8)");
    tbFilterZup = tool("tbFilterZup", "&Filter setup");
    connect(tbSaveFlash, &QAction::triggered, this, [this] { tbSaveFlashClick(); });
    connect(tbResetPos, &QAction::triggered, this, [this] { Resetposition1Click(); });
    connect(tbClearErrors, &QAction::triggered, this, [this] { Clearerrors1Click(); });
    connect(tbReset, &QAction::triggered, this, [this] { Resetmotor1Click(); });
    connect(tbStop, &QAction::triggered, this, [this] { tbStopClick(); });
    connect(tbFilterZup, &QAction::triggered, this, [this] { FilterselectorClick(); });

    pmMotor = new QMenu(this);
    pmMotor->setObjectName("pmMotor");
    Saveinflash1 = AddAction(this, pmMotor, "Saveinflash1", "Save in flash");
    Resetmotor2 = AddAction(this, pmMotor, "Resetmotor2", "Reset motor");
    Loadfactorydefault1 = AddAction(this, pmMotor, "Loadfactorydefault1", "Load factory default");
    // The very same action as elsewhere, not a copy, so its text and enabled state agree in both
    // places.
    pmMotor->addAction(StartcsvLog1);
    // The entry triggers the toolbar's action instead of calling the handler, so there is one path
    // for both. Resetmotor2 and Loadfactorydefault1 work likewise.
    connect(Saveinflash1, &QAction::triggered, tbSaveFlash, &QAction::trigger);
    connect(Resetmotor2, &QAction::triggered, tbReset, &QAction::trigger);
    connect(Loadfactorydefault1, &QAction::triggered, Loaddefault1, &QAction::trigger);
    Firmwareupdate1 = AddAction(this, pmMotor, "Firmwareupdate1", "Firmware update");
    connect(Firmwareupdate1, &QAction::triggered, this, [this] { Firmwareupdate1Click(); });
    // Both entries for loading defaults go into the list, because each action has an enabled state
    // of its own.
    FEthernetDisabled.push_back(Firmwareupdate1);
    FEthernetDisabled.push_back(Loaddefault1);
    FEthernetDisabled.push_back(Loadfactorydefault1);
    // Without this policy the widget does not emit customContextMenuRequested. The signal gives
    // the point in the picture's own coordinates, while popup() wants screen coordinates.
    imMotor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imMotor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMotor->popup(imMotor->mapToGlobal(at)); });

    // Firmwareupdate1 is not in this list, so the loop below leaves it enabled while no motor is
    // found.
    FOnlineActions = {tbSaveFlash, Resetmotor2, Saveinflash1, Loadfactorydefault1,
                      tbResetPos, tbClearErrors, tbReset, tbStop};
    for (QAction* action : FOnlineActions)
        action->setEnabled(false);

    // Covers the menus that are in the bar at this moment; one added later would not call
    // MenuOpened.
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            connect(menu, &QMenu::aboutToShow, this, [this] { MenuOpened(); });

    // The dialog is looked up when the function is called, not now, so it may be made later.
    // Without a dialog the answer is 5. Otherwise the text source, the warnings and the mode are
    // set anew before each run, as the same dialog can be used elsewhere with other settings.
    FSaveWarningList = [this] {
        if (!FWarningInfo)
            return 5;
        FWarningInfo->SetTextSource([this](int id, const std::string& param) { return GetWarningText(id, param); });
        FWarningInfo->SetWarnings(&FWarnings, &FWarningParams, 12);
        FWarningInfo->SetCloseMode(false);
        return RunModal(*FWarningInfo);
    };
}

// Without zudZek no entry is made and the action pointers keep their former values.
void TfrmVeltrix::BuildZekMenu()
{
    if (!zudZek)
        return;
    // The inner function takes the handler by value, because the parameter is gone by the time the
    // entry is clicked.
    const auto item = [this](const char* name, const char* caption, void (TfrmVeltrix::*handler)()) {
        QAction* action = AddAction(this, zudZek, name, caption);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    tbZEKNewProgram = item("tbZEKNewProgram", "New program", &TfrmVeltrix::tbZEKNewProgramClick);
    miPasswZup = item("miPasswZup", "Password setup", &TfrmVeltrix::miPasswZupClick);
    // Starts disabled, so other code has to enable it once a password can be set.
    miPasswZup->setEnabled(false);
    tbZEKProgramzup = item("tbZEKProgramzup", "Program setup", &TfrmVeltrix::tbZEKProgramzupClick);
    miUploadProgram = item("miUploadProgram", "Upload program", &TfrmVeltrix::miUploadProgramClick);
    tbZEKPrograminfo = item("tbZEKPrograminfo", "Program information", &TfrmVeltrix::tbZEKPrograminfoClick);
    tbZEKPrintprog = item("tbZEKPrintprog", "Print program", &TfrmVeltrix::tbZEKPrintprogClick);
    tbZEKClearprog = item("tbZEKClearprog", "Clear program", &TfrmVeltrix::tbZEKClearprogClick);
    // Runs before each opening, so the entries can be brought up to date before they are seen.
    connect(zudZek, &QMenu::aboutToShow, this, [this] { zudZekClick(); });
}

// Opening any top-level menu puts the connecting splash out of the way. WMConnectState answers
// cnHideSplash by suppressing later showings too and by clearing the count of failed connects;
// during a boot-state recovery it ignores the message.
void TfrmVeltrix::MenuOpened()
{
    SendMessage(Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
}

} // namespace vx
