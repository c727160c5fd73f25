#pragma once
// "Motor is password protected": asks for the password that unlocks the motor's program.
#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    void FormShow();
    void OkClick();
    void CancelClick();

    std::string FPassword;
    int FFamily = 0;
    std::array<std::string, 3> FTexts;

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx
