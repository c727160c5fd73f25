#pragma once
// "Input": the input condition of a conditional jump, of a wait for inputs and of a sensor move.
// A single condition tests one signal (an input, motor error or in position) for a level or an
// edge; a multiple one tests the levels of several, joined by "And" or "Or". The sensor move
// keeps the single form in one cell, the others add a cell that tells the forms apart.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <string>

class QGroupBox;
class QPushButton;

namespace vx {

class IPlovPrompt;
class TPlovLevelRow;
class TPlovRadioGroup;

class TPlovWareInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxInputs = 8;
    // The signal codes of the cells beside the inputs 0 to 7.
    static constexpr int MotorErrorCode = 8;
    static constexpr int InPositionCode = 9;
    enum EStyle { Single = 0, Multiple = 1 };

    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareInput(IPlovPrompt& prompt, QWidget* parent = nullptr);

    int InputCount() const { return FInputCount; }
    // 0 to 8; Layout shows it.
    void SetInputCount(int count);
    // Every row of the multiple view at "Don't care".
    void CheckDontCare();
    bool SingleOnly() const { return FSingleOnly; }
    void SetSingleOnly(bool singleOnly) { FSingleOnly = singleOnly; }

    // The signal list and the rows for InputCount. Not docked: hidden, its own window in the
    // centre of the screen.
    void Layout(bool docked, int left, int top);
    // The condition from cells[start]: one cell in the single-only form, else 2 or 4.
    void SetCells(const TElementCells& cells, std::size_t start = 0);
    // Writes nothing while SignalRefusal has a text.
    void GetCells(TElementCells& cells, std::size_t start = 0) const;
    // Why OK is refused, empty when it is not: the single view without a signal.
    std::string SignalRefusal() const;

    // The signal code of a list position and back; -1 for none.
    int CodeOfPosition(int position) const;
    int PositionOfCode(int code) const;

    void InputStyleClick();
    void FormShow();

    TPlovRadioGroup* InputStyle() const { return FInputStyle; }
    TPlovRadioGroup* Input() const { return FInput; }
    TPlovRadioGroup* Condition() const { return FCondition; }
    QGroupBox* MultipleInputs() const { return FMultipleInputs; }
    // 0 to 7 the inputs, 8 motor error, 9 in position.
    TPlovLevelRow* Row(int index) const { return FRows.at(static_cast<std::size_t>(index)); }
    TPlovRadioGroup* AndOr() const { return FAndOr; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetStyle(EStyle style);
    void ReadSingle(std::uint8_t cell);
    std::uint8_t SingleCell() const;
    void LayoutRows();

    IPlovPrompt& FPrompt;
    int FInputCount = 0;
    bool FSingleOnly = false;
    TPlovRadioGroup* FInputStyle;
    TPlovRadioGroup* FAndOr;
    TPlovRadioGroup* FInput;
    TPlovRadioGroup* FCondition;
    QGroupBox* FMultipleInputs;
    std::array<TPlovLevelRow*, MaxInputs + 2> FRows{};
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
