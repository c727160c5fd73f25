/*
 * Builds the two dialogs that an upload shows and keeps their answers for the caller. The warning
 * answers through its result and its check box, which the caller reads while the dialog still
 * exists. The scaling note has a single button and copies its two check boxes into plain flags
 * whenever it closes. Child widgets belong to their dialog and are deleted with it.
 */
#include "filters/FilterUploadDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// The texts break their lines with a carriage return.
QString Lines(const char* text)
{
    // A doubled carriage return becomes an empty line between paragraphs.
    return QString(text).replace('\r', '\n');
}

} // namespace

TFilterLoadWarningForm::TFilterLoadWarningForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Filter Load Warning");
    auto* layout = new QVBoxLayout(this);
    lblWarningTxt = new QLabel(Lines("When you load a new filter to the motor, the current\rposition (register 10: P_IST) is "
                                     "set to zero (0). You may\rtherefore need to perform Zero Search again.\r\rPress OK "
                                     "to proceed with loading the filter.\r\rPress Cancel to abort.\r"),
                               this);
    chkDoNotShowAgain = new QCheckBox("Do not show this warning again in this Veltrix session", this);
    btnOK = new QPushButton("OK", this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblWarningTxt);
    layout->addWidget(chkDoNotShowAgain);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the title bar's close button also end in reject, so they count as Cancel.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFilterLoadWarningForm::showEvent(QShowEvent* event)
{
    const QWidget* owner = parentWidget();
    // Climbs to the widget without a parent; a dialog created without a parent keeps the default
    // placement.
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    if (owner) {
        // The size must be settled before the move, which subtracts half of it: a 400 by 200
        // dialog on a window centred at (800, 500) lands at (601, 401).
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

// The hints leave a title but no close button, as this dialog offers no way to abort the upload.
TfrmScaleFilterInfo::TfrmScaleFilterInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("Filter parameter scaling");
    auto* layout = new QVBoxLayout(this);
    lblScaleFilterInfo = new QLabel(
        Lines("You are about to upload a new filter to the motor, where the value\rof Sample Frequency divider is "
              "different from the currently selected filter.\r\rThis will cause the parameters that are kept in Counts "
              "per Sample to be re-scaled\rto keep their engineering units, like RPM for velocity and RPM/S for "
              "acceleration.\r\rThe Velocity registers V1 to V8 and the Acceleration registers A1 to A4\rare used in "
              "some applications to hold positions and accelerations, but can also\rbe used as general purpose "
              "registers for other purposes. You should select below\rwhether Veltrix should re-scale these "
              "registers.\r"),
        this);
    cbVnScaleFlash = new QCheckBox("Scale Velocity registers 1-8", this);
    // Set at construction only, so an instance shown again starts with the ticks it was closed
    // with.
    cbVnScaleFlash->setChecked(true);
    cbAnScaleFlash = new QCheckBox("Scale Acceleration registers 1-4", this);
    cbAnScaleFlash->setChecked(true);
    btScaleOK = new QPushButton("OK", this);
    btScaleOK->setDefault(true);
    layout->addWidget(lblScaleFilterInfo);
    layout->addWidget(cbVnScaleFlash);
    layout->addWidget(cbAnScaleFlash);
    layout->addWidget(btScaleOK, 0, Qt::AlignRight);
    connect(btScaleOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Both accept and reject pass through here, so Escape stores the ticks too. They are stored before
// the base call, which emits the closing signals.
void TfrmScaleFilterInfo::done(int result)
{
    ScaleVelocityRegisters = cbVnScaleFlash->isChecked();
    ScaleAccelerationRegisters = cbAnScaleFlash->isChecked();
    QDialog::done(result);
}

} // namespace vx
