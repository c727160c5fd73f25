#pragma once
// The sample setup dialog: edits the record the scope samples with. One instance, created at
// the start with the defaults and family 0, reached through frmSampleSetup; it belongs to the
// window it was created under. It keeps a register catalogue of its own.
#include "link/SampleSetup.h"
#include "plov/PlovVOXParmList.h"
#include "scope/SampleSetupArithmetic.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace vx {

class TLanguageTargets;
class TSettingsStore;

class TfrmSampleSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSampleSetup(QWidget* owner = nullptr);
    ~TfrmSampleSetup() override;

    // Reads the controls back into the record and returns it. A distance that is no integer
    // throws vx::Exception; the fields read before it keep their new values.
    const SSampleSetup& GetSetup();
    // The record as it stands, without reading the controls.
    const SSampleSetup& Setup() const { return FSetup; }
    // The record a run hands to the link's sampling job, which writes the start values.
    SSampleSetup& Record() { return FSetup; }
    // Stores the family, switches the catalogue to it and shows the record.
    void SetMotorType(int family);
    int MotorType() const { return FMotorType; }
    // Replaces the record by the stored one (when there is a readable one) and shows it.
    void LoadFromRegistry(const TSettingsStore& settings);
    void SaveToRegistry(TSettingsStore& settings) const;
    // The caption and controls that take language texts.
    void RegisterTexts(TLanguageTargets& targets);

    // Handlers.
    void FormShow();
    void btnOKClick();
    void cbRegisterChange();
    void PickChannelColour(int channel);
    void edSampleCountChange();
    void sbTrigPointChange();
    // A trigger kind's radio button was entered: it becomes checked.
    void rbTrigEnter(int index);

    QGroupBox* gbTrig = nullptr;
    std::array<QRadioButton*, 6> rbTrig{};
    QLabel* Label6 = nullptr;
    QLineEdit* edDist = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edMaxDist = nullptr;
    QComboBox* cbRegister = nullptr;
    QComboBox* cbOperator = nullptr;
    QLineEdit* edValue = nullptr;
    QLabel* lblUnit = nullptr;
    QCheckBox* cbEdgeTrigged = nullptr;
    QComboBox* cbBitNum = nullptr;
    QRadioButton* rbBitH = nullptr;
    QRadioButton* rbBitL = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label8 = nullptr;
    QSpinBox* udSampleTime = nullptr;
    // The up-down's own edit: typing a count above the maximum gives the maximum.
    QLineEdit* edSampleCount = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* lblTotalSampleTime = nullptr;
    QLabel* Label10 = nullptr;
    QScrollBar* sbTrigPoint = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* lblTrigBefore = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* lblTrigAfter = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    std::array<QLabel*, SampleChannelCount> ChannelLabels{};
    std::array<QComboBox*, SampleChannelCount> cbChannels{};
    std::array<QPushButton*, SampleChannelCount> btnChannelColors{};
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTriggerGroup();
    void BuildTimeGroup();
    void BuildChannelGroup();
    void Connect();

    void FillRegisterLists();
    void ShowSetup();
    void ShowRegisterCombo(QComboBox& combo, int reg);
    void ReadControls();
    void UpdateTriggerKind();
    void UpdateTimeLabels();
    int CheckedTriggerKind() const;
    SRegisterFacts FactsOf(int reg) const;

    CPlovVOXParmList FCatalogue;
    int FMotorType = 0;
    SSampleSetup FSetup;
};

// The one instance; null until it is created and after it is gone.
extern TfrmSampleSetup* frmSampleSetup;

} // namespace vx
