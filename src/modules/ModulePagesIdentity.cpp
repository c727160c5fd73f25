// The identity display's steps for the module pages: which tabs, menus and labels show.
#include "modules/ModulePages.h"

#include "link/MotorKinds.h"
#include "mainwindow/MainWindow.h"
#include "modules/AbsEncoderPage.h"
#include "params/ParamControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace vx {

void TModulePages::IdentityOnlinePages()
{
    const int t = FWindow.FModuleType;
    // Online the identity only hides: the module information shows the pages.
    for (auto [page, type] : {std::pair{tsProfi, 2}, std::pair{tsRidaDID, 1}, std::pair{tsCanOpen, 3},
                              std::pair{tsDeviceNet, 5}, std::pair{tsFS, 6}})
        if (t != type)
            SetTab(page, false);
    SetEthernetLamps(IsEthernetModule(t));
    if (!IsEthernetModule(t))
        SetTab(tsEthernetModule, false);
    FAbsEncoderPage->IdentityOnline();
}

// A motor without the Ethernet module must not go on showing the lamps of one that had it, online
// or chosen offline; offline they show no values, so they are never shown there.
void TModulePages::SetEthernetLamps(bool shown)
{
    CParamControl* outputs = FWindow.FindControlByRegisterAndCaption(4103, "Outputs");
    CParamControl* inputs = FWindow.FindControlByRegisterAndCaption(4143, "Inputs");
    if (!outputs || !inputs)
        return;
    const std::uint32_t visibility = shown ? 0xFFFFFFu : 0u;
    const bool changed = outputs->Visibility() != visibility || inputs->Visibility() != visibility;
    outputs->SetVisibility(visibility);
    inputs->SetVisibility(visibility);
    if (changed)
        FWindow.LayoutControls(-1);
}

void TModulePages::IdentityOfflinePages()
{
    const int t = FWindow.FModuleType;
    const bool all = FWindow.FShowHiddenPages;
    if (!IsEthernetModule(t))
        SetEthernetLamps(false);
    SetTab(tsProfi, all || t == 2);
    SetTab(tsRidaDID, all);
    SetTab(tsCanOpen, all || t == 3);
    SetTab(tsDeviceNet, all || t == 5);
    SetTab(tsFS, all || t == 6);
    SetTab(tsEthernetModule, all || IsEthernetModule(t));
    const int sheet = FWindow.pcParams->indexOf(FWindow.tsPlov);
    const bool sheetShown = sheet >= 0 && FWindow.pcParams->isTabVisible(sheet);
    FWindow.zudZek->menuAction()->setVisible(all || sheetShown);
    Label54->setVisible(all || FWindow.FMotorFamily != 17);
    gbPlov->setTitle(QString::fromStdString(FWindow.MsgText(2065)));
    FAbsEncoderPage->IdentityOffline();
}

void TModulePages::IdentityCommonPages()
{
    GroupBox1->setVisible(TabShown(tsEthernetModule) && FWindow.FOnline);
    FAbsEncoderPage->IdentityCommon();
}

} // namespace vx
