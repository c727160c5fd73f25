#pragma once
// "Output": what a "Set outputs" element and a move with an output action set: one output low,
// high or pulsed for a time, or the levels of several. The move dialog docks it beside its own
// controls.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <array>
#include <cstddef>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class IPlovPrompt;
class TPlovLevelRow;
class TPlovRadioGroup;

class TPlovWareOutput : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxOutputs = 8;
    enum EStyle { Single = 0, Multiple = 1 };
    enum EState { StateLow = 0, StateHigh = 1, StateLowPulse = 2, StateHighPulse = 3 };

    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareOutput(IPlovPrompt& prompt, QWidget* parent = nullptr);

    int OutputCount() const { return FOutputCount; }
    // 0 to 8; Layout shows it.
    void SetOutputCount(int count);
    // Every row of the multiple view at "Don't care".
    void CheckDontCare();
    int MotorFamily() const { return FMotorFamily; }
    void SetMotorFamily(int family) { FMotorFamily = family; }

    // Becomes a panel of the host; Layout (true, ...) places it there.
    void ManualDock(QWidget& host);
    bool Docked() const { return !isWindow(); }
    // The output list and the rows for OutputCount. Docked: placed at left, top in the host and
    // sized to the state group and the list; else hidden, its own window in the centre of the
    // screen.
    void Layout(bool docked, int left, int top);
    void SetCells(const TElementCells& cells, std::size_t start = 0);
    // Throws the conversion error, writing nothing, for a pulse text that is not a number.
    void GetCells(TElementCells& cells, std::size_t start = 0) const;
    // False, with the message and the focus in the pulse edit, for a pulse time that is not a
    // number from 0 to 9999.
    bool CheckPulse();

    void OutputStyleClick();
    void OutputClick();
    void FormShow();
    void FormCreate();

    TPlovRadioGroup* OutputStyle() const { return FOutputStyle; }
    TPlovRadioGroup* OutputNo() const { return FOutputNo; }
    TPlovRadioGroup* Output() const { return FOutput; }
    QLineEdit* LowPulse() const { return FLowPulse; }
    QLineEdit* HighPulse() const { return FHighPulse; }
    QGroupBox* MultipleOutputs() const { return FMultipleOutputs; }
    TPlovLevelRow* Row(int index) const { return FRows.at(static_cast<std::size_t>(index)); }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* CreatePulseEdit(EState state);
    // The edit of the chosen pulse state, null for the other states.
    QLineEdit* PulseEdit() const;
    void SetStyle(EStyle style);
    void SetState(int state);
    void LayoutRows();

    IPlovPrompt& FPrompt;
    int FOutputCount = 0;
    int FMotorFamily = 0;
    TPlovRadioGroup* FOutputStyle;
    TPlovRadioGroup* FOutputNo;
    TPlovRadioGroup* FOutput;
    QLineEdit* FLowPulse = nullptr;
    QLineEdit* FHighPulse = nullptr;
    QGroupBox* FMultipleOutputs;
    std::array<TPlovLevelRow*, MaxOutputs> FRows{};
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
