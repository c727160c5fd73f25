/*
 * Asks for a password in a small fixed-size tool window and reports the outcome as the dialog's
 * result code. The caller sets FExpected first; pbOKClick then checks the edit's text against it
 * and closes the dialog whether it matches or not, so each showing allows one try.
 */
#include "filters/FilterPasswordDialog.h"

#include "filters/FilterPassword.h"
#include "ui/SessionPeers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TfrmFilterPassword::TfrmFilterPassword(IMessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FBoxes(boxes)
{
    setWindowTitle("Password for additional filters");
    setFixedSize(232, 96);
    Label1 = new QLabel("Password:", this);
    Label1->setGeometry(8, 12, 60, 16);
    ecPassword = new QLineEdit(this);
    ecPassword->setObjectName("ecPassword");
    ecPassword->setGeometry(72, 8, 152, 22);
    ecPassword->setEchoMode(QLineEdit::Password);
    // '*' for every character.
    ecPassword->setStyleSheet("lineedit-password-character: 42");
    pbOK = new QPushButton("OK", this);
    pbOK->setGeometry(64, 56, 75, 25);
    // Makes Enter in the edit work as a press of OK.
    pbOK->setDefault(true);
    pbCancel = new QPushButton("Cancel", this);
    pbCancel->setGeometry(148, 56, 75, 25);
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOKClick(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { done(brCancel); });
}

void TfrmFilterPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ecPassword->setFocus();
}

void TfrmFilterPassword::pbOKClick()
{
    const bool matches = FilterPasswordMatches(FExpected, ecPassword->text().toStdString());
    // The comparison is done by now, so the edit can be emptied before the message box opens or
    // the dialog closes.
    ecPassword->clear();
    if (matches) {
        done(brYes);
        return;
    }
    FBoxes.Show("Sorry, wrong password! - Contact Halvex to obtain the correct password", "Error", TBoxIcon::Warning,
                TBoxButtons::Ok);
    done(brNo);
}

} // namespace vx
