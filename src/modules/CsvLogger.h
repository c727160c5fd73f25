#pragma once
// The CSV data logger: once a second, while it runs, one row of the connected motor's status
// values from the window's controls; every eleventh tick the rows taken go to their motors'
// files in the user data folder's "debug" folder. Runs in the GUI thread on a timer of its own.
#include "modules/CsvLog.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QTimer;

namespace vx {

class TfrmVeltrix;
class IMessageBoxes;

class TCsvLogger {
public:
    using TClock = std::function<std::int64_t()>;

    // Puts the window's menu item StartcsvLog1 to work.
    TCsvLogger(TfrmVeltrix& window, IMessageBoxes& boxes);
    // Writes the rows still pending (the window may be gone by then).
    ~TCsvLogger();
    TCsvLogger(const TCsvLogger&) = delete;
    TCsvLogger& operator=(const TCsvLogger&) = delete;

    void StartcsvLog1Click();
    void csv_log_timerTimer();
    bool Running() const;
    // The millisecond clock the ticks read (the monotonic clock by default).
    void SetClock(TClock clock) { FClock = std::move(clock); }
    // The log file of a motor.
    std::string LogFileOf(int serial) const;
    std::size_t PendingRows() const { return FLogLines ? FLogLines->size() : 0; }

    static constexpr int IntervalMs = 1000;
    static constexpr int TicksPerWrite = 11;
    static constexpr const char* StoppedText = "Logging stopped, please find results in folder:\n";
    static constexpr const char* MissingControlText = "Error occured finding one of the components, log stopped";

    std::unique_ptr<QTimer> csv_log_timer;
    std::unique_ptr<SCsvLogRecord> FLogRecord;
    std::unique_ptr<std::vector<TCsvPendingRow>> FLogLines;
    std::string FLogFolder;
    // For the whole program run: the first tick's time, the ticks since the last write and the
    // motor being logged (0: none).
    std::optional<std::int64_t> CsvLogStartTick;
    int CsvLogTickCounter = 0;
    int CsvLogSerial = 0;

private:
    void Stop();
    void ShowStopped(int serial);
    bool TakeRow();
    void WriteRows(bool showError);
    int CommunicationState() const;

    TfrmVeltrix& FWindow;
    // Cleared when the window goes: a tick after that reads nothing.
    QPointer<QObject> FWindowAlive;
    IMessageBoxes& FBoxes;
    TClock FClock;
};

} // namespace vx
