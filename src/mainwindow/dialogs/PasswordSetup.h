#pragma once
// "Password setup": switches the protection of the motor's program on or off and takes the new
// password twice. On families 1 and 17 it has at most 8 letters or digits and must not be "0",
// which those motors take as "no protection".
#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace vx {

// The rules of a family's password boxes.
struct TPasswordRules {
    int MaxLength;
    int BoxWidth;
    bool LettersAndDigitsOnly;
};
TPasswordRules PasswordRulesFor(int family, bool setup);
// A password every motor takes as a protection: not empty, and not "0", which the link sends
// as "no password".
bool IsValidNewPassword(const std::string& password);

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    void FormShow();
    void CheckBox1Click();
    void MaskEdit1EnterReleased();
    void MaskEdit2EnterReleased();
    void OkClick();
    void CancelClick();

    std::string FPassword;
    int FFamily = 0;
    std::array<std::string, 10> FHelpTexts;

    QCheckBox* CheckBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* MaskEdit1;
    QLineEdit* MaskEdit2;
    QLabel* Label3;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx
