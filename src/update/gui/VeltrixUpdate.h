#pragma once
// "Update": the program update dialog. Each showing stops the thread of the previous one and
// starts a TWebUpdate2 on the program's web folder; the thread reports by messages to a
// message window of the dialog. When the user accepts the downloaded version, the staged files
// are placed, the updater is started and the dialog ends with Accepted.
//
// Threading: everything here runs on the GUI thread.
#include "ui/ProductInfo.h"
#include "web/UpdateSettings.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace vx {

class TMessageWindow;
class TWebUpdate2;
struct TMessage;

class TfrmVeltrixUpdate : public QDialog {
    Q_OBJECT
public:
    using TSettingsSource = std::function<SUpdateSettings()>;

    // settings: read at every showing; version: the running program's version record.
    explicit TfrmVeltrixUpdate(QWidget* parent = nullptr, TSettingsSource settings = {},
                               const TFixedFileInfo& version = GetFixedFileInfo());
    ~TfrmVeltrixUpdate() override;

    void FormShow();
    void WMProgramUpdate(int code, std::intptr_t value);
    void btnUpdateClick();
    void btnCloseClick();
    // Stops and frees the thread of the previous showing.
    void StopWebUpdate();
    // Takes back an accepted update that is not to go ahead after all: ends the updater and
    // removes what was placed.
    void TakeBackUpdate();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* lblCurrentVersion;
    QListWidget* lbStatus;
    QProgressBar* pbDownload;
    QPlainTextEdit* meRelNotes;
    QPushButton* btnUpdate;
    QPushButton* btnClose;

    std::unique_ptr<TWebUpdate2> FWebUpdate;
    TFixedFileInfo FVersionInfo;
    // Message texts; entry i is language text 2507 + i.
    std::vector<std::string> FTexts;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Receive(TMessage& message);
    void AddStatus(const std::string& text);
    void ShowReleaseInformation();
    void UpdateStaged();
    std::string VersionText() const;
    bool DebugBuild() const { return (FVersionInfo.FileFlags & 1) != 0; }

    TSettingsSource FSettings;
    TFixedFileInfo FRunningVersion;
    // One per showing, so that nothing an earlier thread posted reaches a later showing.
    std::unique_ptr<TMessageWindow> FWindow;
};

} // namespace vx
