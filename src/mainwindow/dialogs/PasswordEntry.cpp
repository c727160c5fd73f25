/*
 * Asks for the password of a protected motor and hands the typed text back in FPassword. The
 * caller sets FFamily before showing the dialog, because each show event runs FormShow, which
 * empties the entry and fits it to that family through PasswordRulesFor. Ok stores the text and
 * ends with Accepted; Cancel ends with Rejected and leaves FPassword as it was. Nothing here
 * checks the password itself.
 */
#include "mainwindow/dialogs/PasswordEntry.h"

#include "mainwindow/dialogs/PasswordSetup.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TForm5::TForm5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Form5");
    setWindowTitle("Motor is password protected");
    setFixedSize(240, 130);
    GroupBox1 = new QGroupBox("Please enter password", this);
    GroupBox1->setGeometry(8, 4, 224, 80);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setGeometry(12, 24, 195, 22);
    Edit1->setEchoMode(QLineEdit::Password);
    Label1 = new QLabel("Please re-enter the password again", GroupBox1);
    Label1->setStyleSheet("color: red");
    Label1->setGeometry(12, 52, 200, 18);
    Label1->hide();
    btnOk = new QPushButton("Ok", this);
    btnOk->setGeometry(40, 96, 75, 25);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(124, 96, 75, 25);
    Edit1->installEventFilter(this);
    // With auto-default off and no default button, pressing Enter in Edit1 clicks nothing by
    // itself; eventFilter clicks Ok when the key is released.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TForm5::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TForm5::FormShow()
{
    Edit1->clear();
    Edit1->setFocus();
    // Passing false asks for the entry rules, not the setup rules: family 17 gets 8 characters and
    // no letters-and-digits limit.
    const TPasswordRules rules = PasswordRulesFor(FFamily, false);
    Edit1->setMaxLength(rules.MaxLength);
    Edit1->resize(rules.BoxWidth, Edit1->height());
}

void TForm5::OkClick()
{
    FPassword = Edit1->text().toStdString();
    done(QDialog::Accepted);
}

void TForm5::CancelClick()
{
    done(QDialog::Rejected);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            btnOk->click();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
