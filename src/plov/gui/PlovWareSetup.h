#pragma once
// "Setup": the settings a program carries (input filter, skip initialization, what a transfer
// carries, the dedicated outputs), the mode of an existing program, and the user's preference
// whether a program starts after its transfer, which lives in the settings store.
#include "plov/ProgramSetup.h"

#include <QDialog>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace vx {

class IMessageBoxes;
class TLanguageTargets;
class TPlovRadioGroup;
class TSettingsStore;

class TPlovWareSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* AutoStartValue = "Zek_AutoStart";

    // Reads the preference from the settings (checked, and 1 written, when it cannot be read);
    // neither is kept. The boxes are not owned and outlive the dialog.
    TPlovWareSetup(IMessageBoxes& boxes, TSettingsStore& settings, QWidget* parent = nullptr);

    // The five controls of the program's settings.
    void LoadSetup(const ProgramSetup& setup);
    void ReadSetup(ProgramSetup& setup) const;
    // The program-mode box: -1 hides it, 0 and 1 show it with that choice.
    void SetModeChoice(int choice);
    int ModeChoice() const;

    void SetMotorType(int family);
    void FormShow();
    void Out1ChkBoxClick();
    void FormClose();
    // "Start program after transfer" when the dialog last closed, or as read at construction.
    bool AutoStart() const { return FAutoStart; }
    bool AutoStartChecked() const;
    bool Warned() const { return FWarned; }
    void RegisterTexts(TLanguageTargets& targets);

    QGroupBox* SettingsGroup() const { return FSettingsGroup; }
    QCheckBox* DebounceChkBox() const { return FDebounceChkBox; }
    QCheckBox* SkipInitializationChkBox() const { return FSkipInitializationChkBox; }
    QCheckBox* ZekAutoStart() const { return FZekAutoStart; }
    TPlovRadioGroup* TransferSettings() const { return FTransferSettings; }
    QGroupBox* DedOutBox() const { return FDedOutBox; }
    QCheckBox* Out1ChkBox() const { return FOut1ChkBox; }
    QCheckBox* Out2ChkBox() const { return FOut2ChkBox; }
    QComboBox* ModeBox() const { return FComboBox1; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void CreateControls();
    // Families 1 and 17 have no input filter, no dedicated outputs and no program-mode box.
    void Layout(bool stepper);

    IMessageBoxes& FBoxes;
    bool FAutoStart = true;
    bool FWarned = false;
    bool FFirstCaptionKept = false;
    QString FFirstCaption;
    std::string FWarning;
    QGroupBox* FSettingsGroup = nullptr;
    QCheckBox* FDebounceChkBox = nullptr;
    QCheckBox* FSkipInitializationChkBox = nullptr;
    QCheckBox* FZekAutoStart = nullptr;
    TPlovRadioGroup* FTransferSettings = nullptr;
    QGroupBox* FDedOutBox = nullptr;
    QCheckBox* FOut1ChkBox = nullptr;
    QCheckBox* FOut2ChkBox = nullptr;
    QComboBox* FComboBox1 = nullptr;
    QPushButton* FOKBtn = nullptr;
    QPushButton* FCancelBtn = nullptr;
};

} // namespace vx
