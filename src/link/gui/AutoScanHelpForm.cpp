/*
 * Builds a small fixed-size help window whose Close button closes it. The first instance registers
 * itself in the global pointer and clears it again when destroyed.
 */
#include "link/gui/AutoScanHelpForm.h"

#include <QLabel>
#include <QPushButton>

namespace vx {

TAutoScanHelpForm* AutoScanHelpForm = nullptr;

TAutoScanHelpForm::TAutoScanHelpForm(QWidget* mainForm) : QDialog(mainForm, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Auto COM port scan help"));
    setFixedSize(ClientWidth, ClientHeight);
    setModal(false);
    lblHelpText = new QLabel(this);
    lblHelpText->setGeometry(16, 16, ClientWidth - 32, ClientHeight - 72);
    lblHelpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelpText->setText(QStringLiteral("This is the Auto Scan help dialog.") + QString(11, QLatin1Char('\n')));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    // Centres the button: (428 - 75) / 2 gives x = 176, and 296 - 41 puts its top at 255.
    btnClose->setGeometry((ClientWidth - 75) / 2, ClientHeight - 41, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    if (AutoScanHelpForm == nullptr)
        AutoScanHelpForm = this;
}

TAutoScanHelpForm::~TAutoScanHelpForm()
{
    if (AutoScanHelpForm == this)
        AutoScanHelpForm = nullptr;
}

} // namespace vx
