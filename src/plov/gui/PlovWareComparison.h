#pragma once
// The comparison jump's dialog: register A, the operator and register B. It edits the
// comparison's current command, which code generation compiles through; the command follows
// every edit at once, so Cancel keeps the edits for the next added comparison while the element
// stays as it was.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace vx {

class CCompCmd;
class CPlovParmListEx;
class IPlovPrompt;
class TPlovCode;

class TPlovWareComparison : public QDialog {
    Q_OBJECT
public:
    static constexpr int OperatorCount = 6;

    // None is owned; all outlive the dialog.
    TPlovWareComparison(CCompCmd& command, IPlovPrompt& prompt, QWidget* parent = nullptr);

    void SetParmList(CPlovParmListEx* catalogue);
    bool LoadCells(const TElementCells& cells);
    bool SaveCells(TElementCells& cells) const;
    bool Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells);
    std::string GetDescription(const TElementCells& cells) const;
    void ShowCommand();
    void ReadControls();
    void FormShow();

    // The operator's place in the list, 0 for one not listed; the operator of a place.
    static int IndexOfOperator(int op);
    static int OperatorOfIndex(int index);

    CCompCmd& Command() { return FCommand; }
    QComboBox* RegCombo1() const { return FRegCombo1; }
    QComboBox* OpCombo() const { return FOpCombo; }
    QComboBox* RegCombo2() const { return FRegCombo2; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QComboBox* CreateRegisterCombo(int left);
    // Chooses the last item that begins with the register's number and " - "; none keeps the
    // choice.
    void ChooseRegister(QComboBox& combo, std::uint16_t reg);
    std::uint16_t RegisterOf(const QComboBox& combo) const;

    CCompCmd& FCommand;
    IPlovPrompt& FPrompt;
    CPlovParmListEx* FParmList = nullptr;
    // Set while the dialog fills its own controls.
    bool FFilling = false;

    QLabel* FRegLabel1;
    QComboBox* FRegCombo1;
    QLabel* FOpLabel;
    QComboBox* FOpCombo;
    QLabel* FRegLabel2;
    QComboBox* FRegCombo2;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
};

} // namespace vx
