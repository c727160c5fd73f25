#pragma once
// "Set register": a motor register or program variable and the value, with its unit, that the
// element writes into it. Numbers above 255 (the variables) keep their high byte in cell 12,
// marked by 0x44 0xBB in cells 10 and 11.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {

class CPlovParmList2;
class IPlovPrompt;

class TPlovWareSetReg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint8_t MarkerLow = 0x44;
    static constexpr std::uint8_t MarkerHigh = 0xBB;

    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareSetReg(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Not owned: the program's catalogue with its variables.
    void SetParmList(CPlovParmList2* catalogue);
    void LoadCells(const TElementCells& cells);
    void SaveCells(TElementCells& cells);
    // The register number the cells hold, with or without the marker.
    static std::uint16_t StoredRegister(const TElementCells& cells);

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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    // The number before " - " of the chosen item, else the typed text as a whole number.
    std::optional<long long> RegisterOfText() const;

    IPlovPrompt& FPrompt;
    QComboBox* FRegNo = nullptr;
    QLineEdit* FValue = nullptr;
    QComboBox* FUnit = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    bool FCloseAllowed = false;
    bool FLoading = false;
    std::uint16_t FRegister = 0;
    CPlovParmList2* FParmList = nullptr;
};

} // namespace vx
