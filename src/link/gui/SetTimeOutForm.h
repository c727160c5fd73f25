#pragma once
// The time-out settings dialog: "WLAN Mode" sets bit 0 of "ComOptions" (apply the multiplier)
// and "TimeoutMultiplier", the factor of the serial time-outs in steps of 200 ms. Both take
// effect at the next program start. Nothing in the program shows the dialog; its WLAN-mode
// state may be read from any thread.
#include <QDialog>

#include <atomic>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class TfrmSetTimeOut : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 204;
    static constexpr int ClientHeight = 171;
    static constexpr const char* KeyPath = "Software\\Halvex\\Veltrix";
    static constexpr const char* ComOptionsName = "ComOptions";
    static constexpr const char* MultiplierName = "TimeoutMultiplier";
    static constexpr int UseTimeoutMultiplier = 1;  // ComOptions bit 0
    static constexpr int MinMultiplier = 1;
    static constexpr int MaxMultiplier = 999;

    explicit TfrmSetTimeOut(QWidget* mainForm = nullptr);

    void FormShow();
    void chkWlanModeClick();
    void btnOkClick();

    // Whether "WLAN Mode" is checked; callable from any thread.
    bool WlanMode() const { return FWlanMode.load(); }

    // The multiplier an entry's text gives: its integer when 1 to 999, else 1.
    static int MultiplierFromText(const std::string& text);

    QLineEdit* edTimeOut;
    QLabel* lblUnit;
    QCheckBox* chkWlanMode;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Save();

    std::atomic<bool> FWlanMode{false};
};

// The dialog made at start-up (null before).
extern TfrmSetTimeOut* frmSetTimeOut;

} // namespace vx
