// The ProfiBus, CANopen, DeviceNet and FS pages as far as the module information fills them,
// and the programming sheet's group box. Their status and debug parts come with the status
// polls.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "modules/NamedWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {
namespace {

// A page with one grid group, added as a hidden tab.
QGridLayout* AddPage(QTabWidget* tabs, QWidget*& page, const char* name, const char* caption, QGroupBox*& group,
                     const char* groupName, const char* groupCaption)
{
    // page and group are references to the caller's pointers, so the caller can use both as soon
    // as the call returns.
    page = Named(new QWidget(tabs), name);
    auto* column = new QVBoxLayout(page);
    group = Named(new QGroupBox(groupCaption, page), groupName);
    column->addWidget(group);
    // The stretch keeps the group at the top. A widget that the caller adds to this layout
    // afterwards lands below the stretch, at the bottom of the page.
    column->addStretch(1);
    tabs->setTabVisible(tabs->addTab(page, caption), false);
    // The grid is installed on the group, which owns it; the caller only fills it.
    return new QGridLayout(group);
}

} // namespace

// Builds four pages by the same pattern: AddPage supplies the tab, the group and an empty grid,
// then the labels go in row by row. The tabs join pcParams in the order of the calls, and each
// stays hidden until a later step shows it.
void TModulePages::BuildFieldbusPages()
{
    QTabWidget* tabs = FWindow.pcParams;
    QGridLayout* grid = AddPage(tabs, tsProfi, "tsProfi", "VOX00-FP", GroupBox5, "GroupBox5", "ProfiBus module");
    Label12 = NamedLabel("Label12", "ProfiBus address:", GroupBox5);
    Label11 = NamedLabel("Label11", "Module state:", GroupBox5);
    // This label belongs to the window and is moved here. Qt hides it on the change of parent, so
    // show() has to follow.
    FWindow.lblProfiAddress->setParent(GroupBox5);
    FWindow.lblProfiAddress->show();
    grid->addWidget(Label12, 0, 0);
    grid->addWidget(FWindow.lblProfiAddress, 0, 1);
    grid->addWidget(Label11, 1, 0);
    GroupBox6 = Named(new QGroupBox("Motor status", tsProfi), "GroupBox6");
    // The page's layout already ends with AddPage's stretch, so this group goes to the bottom of
    // the page.
    tsProfi->layout()->addWidget(GroupBox6);

    // A local pointer is enough here, because the page owns the group and only the lines below
    // need it.
    QGroupBox* canGroup = nullptr;
    grid = AddPage(tabs, tsCanOpen, "tsCanOpen", "VOX00-FC", canGroup, "GroupBox7", "CANopen module");
    Label20 = NamedLabel("Label20", "Station address:", canGroup);
    Label22 = NamedLabel("Label22", "Bit rate:", canGroup);
    Label21 = NamedLabel("Label21", "Module debug:", canGroup);
    lblStationAddr = NamedLabel("lblStationAddr", "", canGroup);
    lblBaudrate = NamedLabel("lblBaudrate", "", canGroup);
    grid->addWidget(Label20, 0, 0);
    grid->addWidget(lblStationAddr, 0, 1);
    grid->addWidget(Label22, 1, 0);
    grid->addWidget(lblBaudrate, 1, 1);
    grid->addWidget(Label21, 2, 0);

    QGroupBox* netGroup = nullptr;
    grid = AddPage(tabs, tsDeviceNet, "tsDeviceNet", "VOX00-FD", netGroup, "GroupBox8", "DeviceNet module");
    Label34 = NamedLabel("Label34", "MAC ID:", netGroup);
    lblDBaud = NamedLabel("lblDBaud", "Baud rate:", netGroup);
    Label32 = NamedLabel("Label32", "Module status:", netGroup);
    grid->addWidget(Label34, 0, 0);
    grid->addWidget(lblDBaud, 1, 0);
    grid->addWidget(Label32, 2, 0);

    // grid is reused for each page; the earlier grids live on with their groups, and rows start
    // again at 0.
    grid = AddPage(tabs, tsFS, "tsFS", "VOX00-FS", GroupBox14, "GroupBox14", "FS module settings");
    Label36 = NamedLabel("Label36", "DMX start address:", GroupBox14);
    labelll = NamedLabel("labelll", "DMX channels:", GroupBox14);
    Label37 = NamedLabel("Label37", "Mode:", GroupBox14);
    grid->addWidget(Label36, 0, 0);
    grid->addWidget(labelll, 1, 0);
    grid->addWidget(Label37, 2, 0);
    GroupBox15 = Named(new QGroupBox("FS module inputs", tsFS), "GroupBox15");
    Label35 = NamedLabel("Label35", "Inputs:", GroupBox15);
    (new QVBoxLayout(GroupBox15))->addWidget(Label35);
    tsFS->layout()->addWidget(GroupBox15);

    // The window's programming sheet, which holds the docked program editor.
    gbPlov = FWindow.gbPlov;
}

} // namespace vx
