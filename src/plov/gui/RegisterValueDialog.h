#pragma once
// What the register dialogs share: a register box, a value with its unit, OK and Cancel, and the
// close box that waits for one of them. The derived dialog builds the widgets and reads and
// writes the cells.
#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {

class CPlovParmList;
class IPlovPrompt;

class TRegisterValueDialog : public QDialog {
    Q_OBJECT
public:
    void OKButtonClick();
    void CancelButtonClick();
    void RegNoChange();
    void RegNoSelect();
    void FormShow();

    QComboBox* RegNo() const { return FRegNo; }
    QLineEdit* Value() const { return FValue; }
    QComboBox* Unit() const { return FUnit; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    bool CloseAllowed() const { return FCloseAllowed; }
    std::uint16_t Register() const { return FRegister; }

protected:
    // The prompt is not owned and outlives the dialog; highest is the largest register number.
    TRegisterValueDialog(IPlovPrompt& prompt, long long highest, QWidget* parent, Qt::WindowFlags flags);

    // Wires the buttons and the register box once the derived dialog has built them.
    void ConnectWidgets();
    // The register of the chosen item, else of the typed text.
    std::optional<long long> ChosenRegister() const;
    // The refusal of a register that does not convert or lies outside 1 to the highest.
    std::string RangeRefusal(const std::optional<long long>& reg, const QString& text) const;

    // The refusal of the register box, empty when OK may go on to the value.
    virtual std::string RegisterRefusal() = 0;
    // Not owned: the catalogue the units come from.
    virtual const CPlovParmList* Catalogue() const = 0;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

protected:
    IPlovPrompt& FPrompt;
    QComboBox* FRegNo = nullptr;
    QLineEdit* FValue = nullptr;
    QComboBox* FUnit = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    bool FCloseAllowed = false;
    bool FLoading = false;
    std::uint16_t FRegister = 0;

private:
    const long long FHighest;
};

} // namespace vx
