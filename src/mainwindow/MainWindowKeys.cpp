// The hot keys of the main window and the communication settings panel's collapse.
#include "mainwindow/MainWindow.h"


#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>


namespace vx {

namespace {
// Key events reach the form handlers only while HasSession() holds, and go on to QMainWindow
// either way. Shortcuts act on release: Escape collapses the communication panel and F8 triggers
// tbStop without a modifier, while R, M and T also need FCtrlDown, which a Control press sets and
// its release clears. Collapse and expand change FCommPanelCollapsed, the children's visibility,
// the fixed height and the title together.
constexpr int CollapsedHeight = 29;
constexpr int ExpandedHeight = 87;
} // namespace

void TfrmVeltrix::CategoryPanel1Collapse()
{
    FCommPanelCollapsed = true;
    for (QWidget* child : CategoryPanel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(false);
    CategoryPanel1->setFixedHeight(CollapsedHeight);
    const std::string caption = GetLangText(1100);
    CategoryPanel1->setTitle(caption.empty() ? QString("Communication settings - Click here to expand")
                                             : QString::fromStdString(caption));
}

void TfrmVeltrix::CategoryPanel1Expand()
{
    FCommPanelCollapsed = false;
    CategoryPanel1->setFixedHeight(ExpandedHeight);
    const bool ethernet = EthernetSelected();
    for (QWidget* child : CategoryPanel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool ipPart = child == lblIpAddress || child == ComboBoxEx1 || child == static_cast<QWidget*>(Button9) || child == Label74;
        const bool serialPart = child == lblBaudrate || child == cbBaudrate || child == lblAddress || child == tbAddress;
        // The first match decides: IP parts show only with Ethernet, serial parts only without it,
        // and other children show, except that Button1 needs FWorkingOffline. With Ethernet
        // selected, cbBaudrate is a serial part, so !ethernet hides it.
        child->setVisible(ipPart ? ethernet : serialPart ? !ethernet : child != static_cast<QWidget*>(Button1) || FWorkingOffline);
    }
    Label74->setText(QString::fromStdString(GetLangText(1107) + LocalHostText()));
    const std::string caption = GetLangText(1101);
    CategoryPanel1->setTitle(caption.empty() ? QString("Communication settings") : QString::fromStdString(caption));
}

void TfrmVeltrix::FormKeyDown(int key)
{
    if (key == Qt::Key_Control)
        FCtrlDown = true;
}

void TfrmVeltrix::FormKeyUp(int key)
{
    if (key == Qt::Key_Control) {
        FCtrlDown = false;
        return;
    }
    if (key == Qt::Key_Escape) {
        CategoryPanel1Collapse();
        return;
    }
    if (key == Qt::Key_F8) {
        if (tbStop && tbStop->isEnabled())
            tbStop->trigger();
        return;
    }
    // The letter has to be released while Control is still down: letting go of Control first
    // clears the flag, and the letter's release then ends here.
    if (!FCtrlDown || !FComThread)
        return;
    if (key == Qt::Key_R) {
        ReloadOpenedFile();
    } else if (key == Qt::Key_M || key == Qt::Key_T) {
        StartRegisterTool();
    }
}

void TfrmVeltrix::keyPressEvent(QKeyEvent* e)
{
    if (HasSession())
        FormKeyDown(e->key());
    QMainWindow::keyPressEvent(e);
}

void TfrmVeltrix::keyReleaseEvent(QKeyEvent* e)
{
    if (HasSession())
        FormKeyUp(e->key());
    QMainWindow::keyReleaseEvent(e);
}

} // namespace vx
