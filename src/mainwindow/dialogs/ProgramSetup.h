#pragma once
// "Veltrix setup": TCP to WLAN motors and its port, and the user interface language. The
// language list is filled once at start-up by the language scan; the choice takes effect at the
// next start.
#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class TSettingsStore;
struct TLanguageScan;

constexpr int DefaultTcpPort = 23;

// A TCP port text: 1 to 65535 written in digits only.
bool IsValidTcpPort(const std::string& text);

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetup(QWidget* parent = nullptr);

    // The scan's languages, selection, hint and version label.
    void SetLanguages(const TLanguageScan& scan);
    // The port in use: the entry when it holds 1 to 65535, else the last valid one (23 at first).
    int TcpPort() const;
    // "ComOptions" for the WLAN option: 2 when set, 0 when not.
    int ComOptions() const;

    void FormShow();
    // Leaving the entry.
    void LabeledEdit1Edited();
    void cbLanguageSelect();
    // The web check's report: 1 nothing missing, 3 files missing.
    void WebFilesReport(int state);
    void Button3Click();
    void Button1Click();
    void Button2Click();

    std::string FLanguageNote;
    std::array<std::string, 20> FUpdateTexts;
    // Where "Language" is written on OK; none writes nothing.
    TSettingsStore* FSettings = nullptr;
    // The language-file check and its download; come with the web update thread.
    std::function<void()> FStartLanguageCheck;
    std::function<void()> FDownloadMissingFiles;
    // Run by OK and Cancel: stops and frees the check of this showing cycle.
    std::function<void()> FStopLanguageCheck;

    QGroupBox* GroupBox1;
    QCheckBox* cbUseWlan;
    QCheckBox* cbLogErrTimeStamp;
    QLabel* LabeledEdit1Label;
    QLineEdit* LabeledEdit1;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QComboBox* cbLanguage;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FTcpPort = DefaultTcpPort;
    bool FCheckStarted = false;
};

} // namespace vx
