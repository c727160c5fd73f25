#pragma once
// The register condition of "Jump according to a register" (from cell 2) and "Wait for a register
// value" (from cell 0): register, operator and a value with its unit.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class CPlovParmList;
class IPlovPrompt;

class TPlovWareRegister : public QDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareRegister(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Not owned: the program's catalogue.
    void SetParmList(CPlovParmList* catalogue);
    void LoadCells(const TElementCells& cells, std::size_t first);
    void SaveCells(TElementCells& cells, std::size_t first);

    void OKButtonClick();
    void CancelButtonClick();
    void RegNoChange();
    void RegNoSelect();
    void FormShow();

    QComboBox* RegNo() const { return FRegNo; }
    QComboBox* Operator() const { return FOperator; }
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
    // The register of the chosen item, else of the typed text.
    std::optional<long long> ChosenRegister() const;

    IPlovPrompt& FPrompt;
    QComboBox* FRegNo = nullptr;
    QComboBox* FOperator = nullptr;
    QLineEdit* FValue = nullptr;
    QComboBox* FUnit = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    bool FCloseAllowed = false;
    bool FLoading = false;
    std::uint16_t FRegister = 0;
    CPlovParmList* FParmList = nullptr;
};

} // namespace vx
