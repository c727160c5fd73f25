#pragma once
// The FastVOX element's dialog: one command byte for the motor, a mode with a register choice
// or one of the motor's quick commands.
#include "plov/ProgramElement.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vx {

class TPlovRadioGroup;

class TPlovWareFastVOX : public QDialog {
    Q_OBJECT
public:
    static constexpr int ModeCommand = 3;

    explicit TPlovWareFastVOX(QWidget* parent = nullptr);

    void LoadCells(const TElementCells& cells);
    // Throws "Error in Hex data" in mode Command with no command chosen, writing nothing.
    void SaveCells(TElementCells& cells) const;
    // The command byte the controls give; throws as SaveCells.
    std::uint8_t CommandByte() const;

    void ModeClick();
    void RegisterTypeClick();
    void FormShow();

    TPlovRadioGroup* Mode() const { return FMode; }
    TPlovRadioGroup* RegisterType() const { return FRegisterType; }
    QGroupBox* NumberGroupBox() const { return FNumberGroupBox; }
    QComboBox* Number() const { return FNumber; }
    QGroupBox* CommandGroupBox() const { return FCommandGroupBox; }
    QComboBox* Command() const { return FCommand; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The client height; the buttons stay at its bottom.
    void SetClientHeight(int height);
    void SetModeIndex(int index);
    void SetRegisterTypeIndex(int index);

    TPlovRadioGroup* FMode;
    TPlovRadioGroup* FRegisterType;
    QGroupBox* FNumberGroupBox;
    QLabel* FNumberLabel;
    QComboBox* FNumber;
    QGroupBox* FCommandGroupBox;
    QComboBox* FCommand;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
