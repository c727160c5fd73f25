#pragma once
// The setup dialog's language-file check: a message window of the dialog, the check thread of
// the current showing cycle and the download of the missing libraries. The download runs on a
// worker while the dialog waits in a local event loop with its buttons disabled, so the GUI stays
// painted and a proxy login can be asked.
#include "web/UpdateSettings.h"

#include <functional>
#include <memory>

namespace vx {

class TFunctionWorker;
class TMessageWindow;
class TWebUpdate3;
class TfrmSetup;
struct TMessage;

class TLanguageCheck {
public:
    using TSettingsSource = std::function<SUpdateSettings()>;

    // Sets the dialog's three hooks to Start, Download and Stop.
    TLanguageCheck(TfrmSetup& dialog, TSettingsSource settings);
    ~TLanguageCheck();
    TLanguageCheck(const TLanguageCheck&) = delete;
    TLanguageCheck& operator=(const TLanguageCheck&) = delete;

    // Starts a check when updates are configured.
    void Start();
    // Downloads what the check found missing; returns when the download has ended.
    void Download();
    // Asks the thread to stop (its transfer aborts), waits for it and frees it.
    void Stop();

    bool Running() const;
    void SetLimits(const THTTPLimits& limits) { FLimits = limits; }

private:
    void Receive(TMessage& message);

    TfrmSetup& FDialog;
    TSettingsSource FSettings;
    THTTPLimits FLimits;
    std::unique_ptr<TMessageWindow> FWindow;
    std::unique_ptr<TWebUpdate3> FWebUpdate;
    std::unique_ptr<TFunctionWorker> FDownload;
    // A download that did not end within its stop bound was left running on the check.
    bool FDownloadLeft = false;
};

} // namespace vx
