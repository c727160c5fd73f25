#pragma once
// "Zero search": the kind of zero search an element runs. Families 1 and 17 have no torque zero
// search; their list starts at the sensor kinds, and the stored kind is the same for all
// families (0 torque, 1 sensor type 1, 2 sensor type 2).
#include "plov/ProgramElement.h"

#include <QDialog>

class QPushButton;

namespace vx {

class IPlovPrompt;
class TPlovRadioGroup;

class TPlovWareZeroSearch : public QDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareZeroSearch(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Rebuilds the list with nothing chosen.
    void SetMotorType(int family);
    int MotorFamily() const { return FMotorFamily; }
    void LoadCells(const TElementCells& cells);
    void SaveCells(TElementCells& cells) const;
    void FormShow();

    TPlovRadioGroup* Mode() const { return FMode; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // What the first item of the list stores.
    int FirstKind() const;

    IPlovPrompt& FPrompt;
    int FMotorFamily = -1;
    TPlovRadioGroup* FMode;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
