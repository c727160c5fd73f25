#pragma once
// "Move": a relative or absolute move, one that changes its velocity at a distance, one that sets
// outputs once it is in position (the output dialog docked beside it) and one that stops at a
// sensor signal (the input dialog's single condition). Distances may name "Register 1" to
// "Register 3" in place of a number.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class IPlovPrompt;
class TPlovRadioGroup;
class TPlovWareInput;
class TPlovWareOutput;

class TPlovWareMove : public QDialog {
    Q_OBJECT
public:
    enum EMoveType { Relative = 0, ChangeVelocity = 1, SetOutputs = 2, Absolute = 3, Sensor = 4 };

    // The prompt and the two dialogs are not owned and outlive this one; the query tells whether
    // the program is a relative + absolute one.
    TPlovWareMove(IPlovPrompt& prompt, TPlovWareInput& input, TPlovWareOutput& output,
                  std::function<bool()> isRelAbsProgram, QWidget* parent = nullptr);

    void LoadCells(const TElementCells& cells);
    // Throws the conversion error for a text that is not a number, the cells left as they were.
    void SaveCells(TElementCells& cells);

    void FormShow();
    void MoveTypeClick();
    void InputConditionClick();
    void OKButtonClick();
    void CancelButtonClick();
    bool FormCloseQuery() const { return FCloseAllowed; }

    TPlovRadioGroup* MoveType() const { return FMoveType; }
    QGroupBox* GeneralGroup() const { return FGeneralGroup; }
    QLabel* PosLabel() const { return FPosLabel; }
    QComboBox* GeneralDistance() const { return FGeneralDistance; }
    QLineEdit* GeneralAcceleration() const { return FGeneralAcceleration; }
    QLineEdit* GeneralVelocity() const { return FGeneralVelocity; }
    QCheckBox* WaitForInPos() const { return FWaitForInPos; }
    QGroupBox* ChangeVelGroup() const { return FChangeVelGroup; }
    QComboBox* ChangeVelPosition() const { return FChangeVelPosition; }
    QLineEdit* ChangeVelVelocity() const { return FChangeVelVelocity; }
    QGroupBox* SensorGroup() const { return FSensorGroup; }
    QComboBox* SensorDistance() const { return FSensorDistance; }
    QPushButton* InputCondition() const { return FInputCondition; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateGeneralGroup();
    void CreateChangeVelGroup();
    void CreateSensorGroup();
    void SetMoveType(int type);
    // False, with the message, when the two distances of a velocity change do not fit.
    bool CheckDistances();

    IPlovPrompt& FPrompt;
    TPlovWareInput& FInput;
    TPlovWareOutput& FOutput;
    std::function<bool()> FIsRelAbsProgram;
    bool FCloseAllowed = false;
    TPlovRadioGroup* FMoveType = nullptr;
    QGroupBox* FGeneralGroup = nullptr;
    QLabel* FPosLabel = nullptr;
    QComboBox* FGeneralDistance = nullptr;
    QLineEdit* FGeneralAcceleration = nullptr;
    QLineEdit* FGeneralVelocity = nullptr;
    QCheckBox* FWaitForInPos = nullptr;
    QGroupBox* FChangeVelGroup = nullptr;
    QComboBox* FChangeVelPosition = nullptr;
    QLineEdit* FChangeVelVelocity = nullptr;
    QGroupBox* FSensorGroup = nullptr;
    QComboBox* FSensorDistance = nullptr;
    QPushButton* FInputCondition = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

} // namespace vx
