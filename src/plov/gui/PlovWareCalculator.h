#pragma once
// The calculator dialog: a target register or variable and up to five operands joined strictly
// left to right by up to four operators. It edits the calculator's current command, the one code
// generation compiles through, so an added row starts from the last one edited or compiled; it
// also turns calculator cells into code and row texts.
#include "plov/PlovOperator.h"
#include "plov/ProgramElement.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace vx {

class CCalcCmd;
class CPlovParmListEx;
class IPlovPrompt;
class TPlovCode;
class TPlovRadioGroup;
class TPlovWareCalculatorOpDlg;

class TPlovWareCalculator : public QDialog {
    Q_OBJECT
public:
    static constexpr int OperandCount = 5;
    static constexpr int DebugRows = 16;

    // None is owned; all outlive the dialog.
    TPlovWareCalculator(CCalcCmd& command, TPlovWareCalculatorOpDlg& operationDialog, IPlovPrompt& prompt,
                        QWidget* parent = nullptr);

    // Whether the main window's "View Hidden pages" is checked; unset reads as unchecked.
    void SetHiddenPagesQuery(std::function<bool()> query) { FHiddenPagesShown = std::move(query); }

    void SetParmList(CPlovParmListEx* catalogue);
    bool LoadFromCells(const TElementCells& cells);
    bool SaveToCells(TElementCells& cells) const;
    bool CompileCells(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells);
    std::string DescribeCells(const TElementCells& cells) const;

    void FormShow();
    void BasicTabShow();
    void TargetComboChange();
    void PrecisionGroupClick();
    void NamingGroupClick();
    void DebugTabShow();
    void OpDebugListDblClick();

    void FillRegisterLists();
    std::uint16_t ParseRegister(const QComboBox& combo) const;
    void BuildCommand();
    void ShowCommand();
    void UpdateCaption();
    void FillDebugList();

    CCalcCmd& Command() { return FCommand; }
    QTabWidget* Pages() const { return FPages; }
    QWidget* BasicTab() const { return FBasicTab; }
    QWidget* OptionsTab() const { return FOptionsTab; }
    QWidget* DebugTab() const { return FDebugTab; }
    QComboBox* TargetCombo() const { return FTargetCombo; }
    QComboBox* ArgCombo(int n) const { return FArgCombos.at(static_cast<std::size_t>(n)); }
    // n from 1 to 4.
    QComboBox* OpCombo(int n) const { return FOpCombos.at(static_cast<std::size_t>(n - 1)); }
    TPlovRadioGroup* PrecisionGroup() const { return FPrecisionGroup; }
    TPlovRadioGroup* NamingGroup() const { return FNamingGroup; }
    QTableWidget* OpDebugList() const { return FOpDebugList; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

    // The operator of a text ("+" to "/"), 0 for any other; the text of an operator, empty for
    // an unknown one.
    static int OperatorOfText(const QString& text);
    static QString TextOfOperator(int op);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void CreateBasicTab();
    void CreateOptionsTab();
    void CreateDebugTab();
    void PageChanged(int index);
    void AddArgument(const QComboBox& combo);
    // The item at or before which the register's item lies, -1 when none.
    int ItemOfRegister(const QComboBox& combo, std::uint16_t reg) const;
    void SelectRegister(QComboBox& combo, std::uint16_t reg);
    // False after the message that says why OK cannot close the dialog.
    bool CheckBeforeClose();
    void FocusOn(QComboBox& combo);
    bool ShortNames() const;

    CCalcCmd& FCommand;
    TPlovWareCalculatorOpDlg& FOperationDialog;
    IPlovPrompt& FPrompt;
    CPlovParmListEx* FCatalogue = nullptr;
    std::function<bool()> FHiddenPagesShown;
    // Set while the dialog fills its own controls, whose change events then build nothing.
    bool FFilling = false;
    int FPageShown = 0;

    QTabWidget* FPages = nullptr;
    QWidget* FBasicTab = nullptr;
    QWidget* FOptionsTab = nullptr;
    QWidget* FDebugTab = nullptr;
    QComboBox* FTargetCombo = nullptr;
    QLabel* FEqualsLabel = nullptr;
    std::array<QComboBox*, OperandCount> FArgCombos{};
    std::array<QComboBox*, OperandCount - 1> FOpCombos{};
    TPlovRadioGroup* FPrecisionGroup = nullptr;
    TPlovRadioGroup* FNamingGroup = nullptr;
    QTableWidget* FOpDebugList = nullptr;
    QPushButton* FOKBtn = nullptr;
    QPushButton* FCancelBtn = nullptr;
};

} // namespace vx
