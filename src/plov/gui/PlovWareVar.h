/*
 * Declares a dialog that only collects input: its user presets the widgets through the accessors,
 * runs it, and reads them back after OK.
 */
#pragma once
// "Define user register": one variable's name, type and location (a fixed address, or "Auto").
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {

class TPlovWareVar : public QDialog {
    Q_OBJECT
public:
    explicit TPlovWareVar(QWidget* parent = nullptr);

    void FormShow();
    // Ticking empties the location so that an address can be typed, and unticking puts "Auto"
    // back. Either way the previous text is lost.
    void LocationCheckBoxClick();

    QLineEdit* NameEdit() const { return FNameEdit; }
    QComboBox* TypeComboBox() const { return FTypeComboBox; }
    QCheckBox* LocationCheckBox() const { return FLocationCheckBox; }
    QLineEdit* LocationEdit() const { return FLocationEdit; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* FNameEdit = nullptr;
    QComboBox* FTypeComboBox = nullptr;
    QCheckBox* FLocationCheckBox = nullptr;
    QLineEdit* FLocationEdit = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

} // namespace vx
