#pragma once
// The offline motor and module selection: which motor model, which expansion module (or
// optional protocol on the steppers) and which absolute encoder option to prepare a setup for,
// confirmed as one code word: bits 0-7 the model, 0x100 / 0x200 the encoder option, bits 16-23
// the module type.
#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace vx {

// Motor combo item index to model code; 32 items, then the WZ models without an item, then 0.
extern const std::array<int, 240> SelectableModels;

class TfrmMotorModuleSelection : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMotorModuleSelection(QWidget* parent = nullptr);

    void SetMotorCode(int code);
    void SetModuleType(int moduleType);

    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void Button1Click();
    void Button2Click();

    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox3;
    QGroupBox* GroupBox2;
    QComboBox* ComboBox2;
    QPushButton* Button1;
    QPushButton* Button2;

    std::vector<int> FModuleCodes;
    int FCode = 0;
    int FResult = 0;
    bool FModuleChosen = false;
    int FPresetModule = 0;

private:
    // The code of the module item shown; 0 (none) when the list holds no code for it.
    int SelectedModuleCode() const;
    int SelectedModel() const;
};

} // namespace vx
