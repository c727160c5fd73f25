#pragma once
// The analogue input filter settings of the stepper motors: eight inputs with a confidence
// minimum and maximum, a maximum slope and a filter strength each, read from the motor when
// the window is shown, edited in volts or raw units and written back by OK.
#include "filters/AnalogFilterValues.h"
#include "ui/SessionPeers.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {

class TformAnalogFilters : public QWidget, public IAnalogFilters {
    Q_OBJECT
public:
    struct TOptions {
        IMessageBoxes* Boxes = nullptr;  // the platform's box when null
        // The program's own string table, for the hints.
        std::function<std::string(int id)> StringTable;
        // The main window's queue: a 2-byte write, and a one-shot 2-byte read.
        std::function<void(int address, int reg, int value)> QueueWrite;
        std::function<void(int address, int reg)> QueueRead;
    };
    explicit TformAnalogFilters(TOptions options, QWidget* parent = nullptr);

    void SetRegisterValue(int reg, int value) override;

    void FormShow();
    void ButtonOKClick();
    void rbFilterParmsVoltsClick();
    void rbFilterParmsUnitsClick();

    // Set by the main window before each showing.
    WindowId FMainWindow = NoWindow;
    int FMotorAddress = 255;
    int FMotorFamily = 1;
    bool FOnline = false;

    int FShowVolts = 1;
    bool FHintsLoaded = false;
    int FilterInputIndex = 0;
    // ConfMin1 to 8, ConfMax1 to 8, MaxSlope1 to 8.
    std::array<QLineEdit*, 24> FValueEdits{};
    std::array<QLineEdit*, 8> FFilterEdits{};
    QGroupBox* rgShowFilterParmsAs;
    QRadioButton* rbFilterParmsVolts;
    QRadioButton* rbFilterParmsUnits;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadHints();
    // The edit of a column (0 to 3) and an input (1 to 8).
    QLineEdit* Edit(int column, int input) const;
    bool RangeCheck();
    void ShowValue(int column, std::uint32_t value);

    TOptions FOptions;
    // Each edit got a value from the motor since the showing, or was typed into.
    std::array<bool, 32> FFilled{};
};

} // namespace vx
