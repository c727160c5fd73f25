#pragma once
// "Set position" sets the motor's actual position to a typed number or to "Register 1" to
// "Register 3"; "Save position" stores the actual position in one of those registers.
#include "plov/ProgramElement.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vx {

class TPlovWarePosition : public QDialog {
    Q_OBJECT
public:
    explicit TPlovWarePosition(QWidget* parent = nullptr);

    void SetKind(bool setPosition);
    bool SetPosition() const { return FSetPosition; }
    void LoadCells(const TElementCells& cells);
    // Throws the conversion error for a typed position that is not a number, writing nothing.
    void SaveCells(TElementCells& cells) const;
    void FormShow();

    QComboBox* Position() const { return FPosition; }
    QLabel* CountLabel() const { return FCountLabel; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FSetPosition = true;
    QComboBox* FPosition;
    QLabel* FCountLabel;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
