#pragma once
// The absolute encoder page: the encoder's position against its safe working range, the
// offset clear of the big servo and WZ motors and the position entry of the stepper families.
// The window's own labels and gauge model are placed here; the register traffic fills them.
#include "platform/Messages.h"

#include <QString>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

namespace vx {

class TfrmVeltrix;
class TEncoderGaugeView;
class TLanguageTargets;
class IMessageBoxes;

class TAbsEncoderPage {
public:
    TAbsEncoderPage(TfrmVeltrix& window, IMessageBoxes& boxes);

    // WM_VX_ENCODERRANGE: wParam the encoder kind, lParam the range r (the gauge goes -r to r).
    void WMAbsEncoderRange(const TMessage& message);
    // "Set offset = 0".
    void Button4Click();
    // "Set position": the entry as a signed 32-bit number; anything else shows the conversion
    // error and writes nothing.
    void Button7Click();

    // The identity display's steps for the page.
    void IdentityOnline();
    void IdentityOffline();
    void IdentityCommon();
    void RegisterTexts(TLanguageTargets& targets);

    // Element i: language text 3650 + i.
    std::array<std::string, 14> FPageTexts;

    QWidget* tsAbsPos = nullptr;
    QGroupBox* GroupBox21 = nullptr;
    TEncoderGaugeView* CGauge1 = nullptr;
    QLabel* Label55 = nullptr;
    QLabel* Label57 = nullptr;
    QLabel* Label60 = nullptr;
    QLabel* Label61 = nullptr;
    QGroupBox* GroupBox22 = nullptr;
    QLabel* Label58 = nullptr;
    QLabel* Label62 = nullptr;
    QLabel* Label63 = nullptr;
    QPushButton* Button4 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* Button7 = nullptr;
    QGroupBox* GroupBox23 = nullptr;
    QTextEdit* Memo2 = nullptr;

    static constexpr const char* SaveInFlashText = "Please press the Save in flash -button for the function to take effect.";

private:
    void BuildPositionGroup();
    void BuildOffsetGroup();
    void BuildInformationGroup();
    void SetEndLabels(const QString& low, const QString& high);
    void ShowOffsetControls(bool offset);
    void SetPageTexts(int groupId, int labelId, int memoId);
    void SetTabShown(bool shown);
    const std::string& PageText(int id) const;

    TfrmVeltrix& FWindow;
    IMessageBoxes& FBoxes;
};

} // namespace vx
