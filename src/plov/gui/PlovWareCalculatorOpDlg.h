#pragma once
// Edits one raw operation of a calculator command, from the calculator's debug page.
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {

class CCalcCmd;

class TPlovWareCalculatorOpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPlovWareCalculatorOpDlg(QWidget* parent = nullptr);

    // The command is not owned; the calculator sets it only for one showing.
    void SetOperation(CCalcCmd* command, std::uint8_t row)
    {
        FCommand = command;
        FRow = row;
    }

    void FormShow();
    // True when the dialog may close with OK; the operation is stored then.
    bool FormCloseQuery();

    QComboBox* OpTypeCombo() const { return FOpTypeCombo; }
    QLineEdit* ValueEdit() const { return FValueEdit; }
    QCheckBox* FinalOpCheckBox() const { return FFinalOpCheckBox; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    CCalcCmd* FCommand = nullptr;
    std::uint8_t FRow = 0;
    QComboBox* FOpTypeCombo;
    QLineEdit* FValueEdit;
    QCheckBox* FFinalOpCheckBox;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
};

} // namespace vx
