/*
 * Builds two drop-down lists and the buttons that accept or reject the dialog, keeping no values
 * beyond the list selections.
 */
#include "mainwindow/dialogs/DeviceNetParameters.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vx {

TfrmDeviceNetParameters::TfrmDeviceNetParameters(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmDeviceNetParameters");
    setWindowTitle("DeviceNet Parameters");
    setFixedSize(230, 120);
    Label1 = new QLabel("Baudrate", this);
    Label1->move(12, 16);
    cbBaudrate = new QComboBox(this);
    cbBaudrate->setGeometry(90, 12, 120, 24);
    cbBaudrate->addItems({"125kbit/s", "250kbit/s", "500kbit/s"});
    Label2 = new QLabel("Node ID:", this);
    Label2->move(12, 50);
    cbNode = new QComboBox(this);
    cbNode->setGeometry(90, 46, 120, 24);
    // Each list index equals its node number, 0 to 63, so a caller can use the index as the id.
    for (int node = 0; node <= 63; ++node)
        cbNode->addItem(QString::number(node));
    // Nothing is selected until the module's values or a setup file preset the lists.
    cbBaudrate->setCurrentIndex(-1);
    // Qt selects the first item added to an empty list, so without the reset this would already
    // show node 0.
    cbNode->setCurrentIndex(-1);
    btnOk = new QPushButton("&Ok", this);
    btnOk->setDefault(true);
    btnOk->setGeometry(40, 86, 75, 25);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setGeometry(124, 86, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace vx
