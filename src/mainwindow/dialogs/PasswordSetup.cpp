/*
 * Switches password protection on or off and collects the new password in two steps. FormShow fits
 * both boxes to FFamily and picks the help text, so FFamily and FHelpTexts must be set before the
 * dialog is shown. Enter released in the first box opens the second, and Enter in the second
 * compares the two; OkClick repeats the comparison, since the user can click Ok at any point.
 * After Accepted an empty FPassword means no protection, otherwise it holds the new password.
 */
#include "mainwindow/dialogs/PasswordSetup.h"

#include "ui/DialogPrompts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace vx {

namespace {

bool IsStepperFamily(int family)
{
    return family == 1 || family == 17;
}

void ApplyRules(QLineEdit* box, const TPasswordRules& rules)
{
    box->setMaxLength(rules.MaxLength);
    box->resize(rules.BoxWidth, box->height());
    // The pattern allows the same 8 characters as the stepper MaxLength. The validator is parented
    // to the box because setValidator takes no ownership.
    if (rules.LettersAndDigitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]{0,8}"), box));
    else
        box->setValidator(nullptr);
}

bool IsEnterKey(QEvent* event)
{
    // The type is tested first because only a key event may be cast to QKeyEvent, and this sees
    // every event of the watched boxes.
    if (event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TPasswordRules PasswordRulesFor(int family, bool setup)
{
    // Families 1 and 17 get the short box, limited to letters and digits only during setup: (17,
    // true) gives 8, 65, true and (17, false) gives 8, 65, false. Any other family gets 24, 195,
    // false either way.
    if (IsStepperFamily(family))
        return {8, 65, setup};
    return {24, 195, false};
}

bool IsValidNewPassword(const std::string& password)
{
    return !password.empty() && password != "0";
}

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form4");
    setWindowTitle("Password setup");
    resize(344, 170);
    CheckBox1 = new QCheckBox("Use password protection", this);
    CheckBox1->setGeometry(12, 10, 200, 20);
    Label1 = new QLabel("Password", this);
    Label1->move(12, 44);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setGeometry(90, 40, 195, 22);
    Label2 = new QLabel("Password", this);
    Label2->move(12, 76);
    MaskEdit2 = new QLineEdit(this);
    MaskEdit2->setGeometry(90, 72, 195, 22);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(MaskEdit1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(MaskEdit2)})
        w->setEnabled(false);
    MaskEdit1->setEchoMode(QLineEdit::Password);
    MaskEdit2->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel("Please re-enter the password again", this);
    Label3->setStyleSheet("color: red");
    Label3->setGeometry(12, 102, 320, 18);
    Label3->hide();
    btnOk = new QPushButton("Ok", this);
    btnOk->setGeometry(90, 132, 75, 25);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(176, 132, 75, 25);
    Memo1 = new QTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(344, 10, 164, 150);
    MaskEdit1->installEventFilter(this);
    MaskEdit2->installEventFilter(this);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // The clicked signal comes from the user only, not from setChecked, so FormShow has to call
    // CheckBox1Click itself to bring the layout in line with the box.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TForm4::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TForm4::FormShow()
{
    Memo1->clear();
    MaskEdit1->clear();
    MaskEdit2->clear();
    const TPasswordRules rules = PasswordRulesFor(FFamily, true);
    Memo1->setPlainText(QString::fromStdString(FHelpTexts[IsStepperFamily(FFamily) ? 1 : 0]));
    ApplyRules(MaskEdit1, rules);
    ApplyRules(MaskEdit2, rules);
    CheckBox1Click();
}

void TForm4::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    // Memo1 starts at x 344 and is 164 wide, so it ends at 508: a width of 344 hides the help text
    // and 517 uncovers it.
    resize(on ? 517 : 344, height());
    Label1->setEnabled(on);
    MaskEdit1->setEnabled(on);
    if (on) {
        MaskEdit1->setFocus();
    } else {
        // Only switching off touches the second box; switching on leaves it to
        // MaskEdit1EnterReleased to enable it.
        Label2->setEnabled(false);
        MaskEdit2->setEnabled(false);
    }
}

void TForm4::MaskEdit1EnterReleased()
{
    Label3->setText("Please re-enter the password");
    Label3->show();
    Label2->setEnabled(true);
    MaskEdit2->setEnabled(true);
    MaskEdit2->setFocus();
}

void TForm4::MaskEdit2EnterReleased()
{
    // Two empty boxes also match here; OkClick is what turns an empty password down.
    if (MaskEdit1->text() == MaskEdit2->text()) {
        Label3->hide();
        btnOk->setFocus();
    } else {
        MaskEdit2->clear();
        Label3->setText("Same password must be repeated");
    }
}

void TForm4::OkClick()
{
    if (!CheckBox1->isChecked()) {
        FPassword.clear();
        done(QDialog::Accepted);
        return;
    }
    // Entering "0" twice matches but fails IsValidNewPassword, so FPassword is emptied again, the
    // prompt appears and the dialog stays open for another try.
    FPassword = MaskEdit2->text().toStdString();
    if (MaskEdit1->text() == MaskEdit2->text() && IsValidNewPassword(FPassword)) {
        done(QDialog::Accepted);
        return;
    }
    FPassword.clear();
    ShowPrompt(this, TPromptKind::Message, "A valid password must be entered into\nthe 2 password fields.");
    MaskEdit1->clear();
    MaskEdit2->clear();
    MaskEdit1->setFocus();
}

void TForm4::CancelClick()
{
    MaskEdit1->clear();
    MaskEdit2->clear();
    Label3->setText("Please re-enter the password");
    Label3->hide();
    // This sends no clicked signal, so the width and the enabled boxes are only put right by the
    // next FormShow.
    CheckBox1->setChecked(false);
    done(QDialog::Rejected);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterKey(event)) {
        if (watched == MaskEdit1)
            MaskEdit1EnterReleased();
        else if (watched == MaskEdit2)
            MaskEdit2EnterReleased();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
