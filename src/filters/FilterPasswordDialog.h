#pragma once
// The password dialog of the hidden divider choice. It holds the expected password's salted
// hash and compares the entered word with it; the entered text is never kept.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class IMessageBoxes;

class TfrmFilterPassword : public QDialog {
    Q_OBJECT
public:
    TfrmFilterPassword(IMessageBoxes& boxes, QWidget* parent = nullptr);

    // The stored form of the expected word (see FilterPassword.h); set before it is shown.
    std::string FExpected;

    QLabel* Label1;
    QLineEdit* ecPassword;
    QPushButton* pbOK;
    QPushButton* pbCancel;

    // Closes with brYes for the expected word, else shows the box and closes with brNo.
    void pbOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IMessageBoxes& FBoxes;
};

} // namespace vx
