#pragma once
// The auto scan dialog: a full scan (addresses 255 to 250 and 1 to 249) or a fast scan (255
// and 254) over COM 1 to 256, a row for each motor found, and Select, which returns the chosen
// row's COM port and address.
//
// A scan runs on a worker of its own; meanwhile the dialog stays painted and takes no input but
// a key press (or the hidden "Skip port" button), which ends the current port at the next
// probed address. The caller has paused the session's protocol thread, so the scan is the only
// user of the COM ports.
#include "link/gui/AutoScan.h"
#include "link/gui/ModalResult.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vx {

class TAutoScanHelpForm;
class TMessageWindow;
class TWorker;
struct TMessage;

class TAutoScanForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 622;
    static constexpr int ClientHeight = 296;

    // help: the help window that btnHelp shows and closing this dialog closes (may be null).
    explicit TAutoScanForm(QWidget* mainForm = nullptr, TAutoScanHelpForm* help = nullptr);
    ~TAutoScanForm() override;

    // Language texts 1280 to 1309: FTexts, the caption, the headers and the controls they name.
    void SetLanguageText(int id, const QString& text);

    void FormShow();
    void btnScanClick();
    void Button2Click();
    void btnSelectClick();
    void Button1Click();
    void btnHelpClick();

    bool Scanning() const { return FWorker != nullptr; }

    QTableWidget* sgAutoScanList;
    QLabel* lblStatus;
    QLineEdit* edtStatus;
    QPushButton* btnScan;
    QPushButton* Button2;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QPushButton* Button1;
    QPushButton* btnHelp;

    TAutoScanTexts FTexts;
    int FBaudRate = 0;
    std::uint16_t FSelectedPort = 0;
    std::uint8_t FSelectedAddress = 0;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TRun;

    void BuildControls();
    void StartScan(TAutoScanKind kind);
    void ScanFinished(TAutoScanRowMap rows);
    void HandleMessage(TMessage& message);
    void SetStatus(const QString& text, bool bold);
    void GridCell(int row, int column, const QString& text);
    bool IsOwnWidget(QObject* object) const;

    TAutoScanHelpForm* FHelp;
    std::unique_ptr<TMessageWindow> FWindow;
    std::shared_ptr<TRun> FRun;
    std::unique_ptr<TWorker> FWorker;
};

// The dialog made at start-up (null before).
extern TAutoScanForm* AutoScanForm;

// What the main window gets back from the scan dialog.
struct TAutoScanChoice {
    bool Ok = false;      // mrOk: Port and Address name the chosen motor
    int Port = 0;         // COM port number, 1 to 256
    int Address = 0;      // motor address, 1 to 255
};

// Shows the dialog modally at the session's baud rate and returns the user's choice.
TAutoScanChoice RunAutoScanDialog(TAutoScanForm& form, int baudRate);

} // namespace vx
