/*
 * Samples the connected motor on a timer and saves the rows in batches. The menu click starts or
 * stops the timer; a tick checks that the motor is still the same, has TakeRow add a row to
 * FLogLines and, on the eleventh count, has WriteRows pass them to WriteCsvLogRows. Stopping
 * writes nothing: pending rows wait for a later write or for the destructor. The start tick and
 * the rows outlive a single run.
 */
#include "modules/CsvLogger.h"

#include "mainwindow/MainWindow.h"
#include "params/ParamControl.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/qt/GuardedApplication.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace vx {

namespace {

// The system's locale shapes the text, so the header's date looks different from one machine to
// another.
std::string StartedAt()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return (locale.toString(now.date(), QLocale::ShortFormat) + " " + locale.toString(now.time(), QLocale::LongFormat))
        .toStdString();
}

} // namespace

TCsvLogger::TCsvLogger(TfrmVeltrix& window, IMessageBoxes& boxes)
    : csv_log_timer(std::make_unique<QTimer>()), FWindow(window), FWindowAlive(&window), FBoxes(boxes),
      FClock([] { return static_cast<std::int64_t>(GetTickCount64()); })
{
    csv_log_timer->setInterval(IntervalMs);
    // The timer is the context object of these connections, so they end with it and cannot call
    // into a destroyed logger.
    QObject::connect(csv_log_timer.get(), &QTimer::timeout, csv_log_timer.get(), [this] { csv_log_timerTimer(); });
    QObject::connect(FWindow.StartcsvLog1, &QAction::triggered, csv_log_timer.get(), [this] { StartcsvLog1Click(); });
    QObject::connect(&window, &QObject::destroyed, csv_log_timer.get(), [this] { csv_log_timer->stop(); });
}

TCsvLogger::~TCsvLogger()
{
    csv_log_timer->stop();
    WriteRows(false);
}

bool TCsvLogger::Running() const
{
    return csv_log_timer->isActive();
}

std::string TCsvLogger::LogFileOf(int serial) const
{
    return CsvLogFilePath(FLogFolder, serial);
}

void TCsvLogger::StartcsvLog1Click()
{
    if (!FWindowAlive)
        return;
    if (!Running()) {
        // Rows pending from an earlier run of the logger stay.
        if (!FLogRecord)
            FLogRecord = std::make_unique<SCsvLogRecord>();
        if (!FLogLines)
            FLogLines = std::make_unique<std::vector<TCsvPendingRow>>();
        FLogFolder = UserDataDir() + "/debug";
        csv_log_timer->start();
        FWindow.StartcsvLog1->setText("Stop .csv logging");
        return;
    }
    Stop();
    // Before a motor's first row CsvLogSerial is 0, so the window's current serial number names
    // the file.
    ShowStopped(CsvLogSerial != 0 ? CsvLogSerial : FWindow.FSerialNumber);
}

void TCsvLogger::Stop()
{
    csv_log_timer->stop();
    FWindow.StartcsvLog1->setText("Start .csv logging");
}

void TCsvLogger::ShowStopped(int serial)
{
    FBoxes.Show(StoppedText + LogFileOf(serial), "", TBoxIcon::None, TBoxButtons::Ok);
}

int TCsvLogger::CommunicationState() const
{
    const ComThread* link = FWindow.Link();
    return link ? link->FState.load() : 0;
}

void TCsvLogger::csv_log_timerTimer()
{
    if (!FLogLines || !FWindowAlive)
        return;
    const std::int64_t now = FClock();
    // Set once, so the elapsed time keeps counting through a stop and a new start; its 32-bit cell
    // can hold about 24.8 days.
    if (!CsvLogStartTick)
        CsvLogStartTick = now;
    // Another motor (or one whose serial number is not read again yet): its rows stay its own.
    if (CsvLogSerial != 0 && CsvLogSerial != FWindow.FSerialNumber) {
        CsvLogTickCounter = 0;
        Stop();
        // Saved before it is cleared, as the message names the old motor's file; the 0 lets the
        // next run take up the new motor.
        const int logged = CsvLogSerial;
        CsvLogSerial = 0;
        ShowStopped(logged);
        return;
    }
    FLogRecord->ElapsedMs = static_cast<std::int32_t>(now - *CsvLogStartTick);
    FLogRecord->CommState = CommunicationState();
    // Set before TakeRow, which stamps it on the row.
    CsvLogSerial = FWindow.FSerialNumber;
    if (!TakeRow()) {
        CsvLogTickCounter = 0;
        CsvLogSerial = 0;
        Stop();
        FBoxes.Show(MissingControlText, "", TBoxIcon::None, TBoxButtons::Ok);
    }
    // The test sees the count before it grows: 0 to 9 only count, and 10, the eleventh tick,
    // writes.
    if (CsvLogTickCounter++ == TicksPerWrite - 1) {
        CsvLogTickCounter = 0;
        WriteRows(true);
    }
}

// Every caption is looked up before anything is read: a missing control takes no row.
bool TCsvLogger::TakeRow()
{
    const int family = FWindow.FMotorFamily;
    const auto lookup = [this, family](const std::string& caption) -> std::optional<TCsvControlValue> {
        const int reg = CsvLogColumnRegister(family, caption);
        const CParamControl* control =
            reg ? FWindow.FindControlByRegisterAndCaption(reg, caption) : FWindow.FindControlByCaption(caption);
        if (!control)
            return std::nullopt;
        return TCsvControlValue{control->GetValue(), control->GetScale()};
    };
    // The time and state pass through into a fresh record, and FLogRecord changes only when that
    // is complete.
    const std::optional<SCsvLogRecord> record =
        ReadCsvLogRecord(family, lookup, FLogRecord->ElapsedMs, FLogRecord->CommState);
    if (!record)
        return false;
    *FLogRecord = *record;
    const TCsvLogGroup group = CsvLogGroupOf(family);
    FLogLines->push_back({CsvLogSerial, group, CsvLogRow(group, *record)});
    return true;
}

void TCsvLogger::WriteRows(bool showError)
{
    if (!FLogLines || FLogLines->empty())
        return;
    // The rows of failed files replace the pending ones, so the next write tries them again.
    TCsvWriteResult result = WriteCsvLogRows(FLogFolder, *FLogLines, StartedAt());
    *FLogLines = std::move(result.Kept);
    if (result.Error.empty())
        return;
    if (showError)
        TGuardedApplication::ShowError(QString::fromStdString(result.Error));
    else
        std::fprintf(stderr, "%s\n", result.Error.c_str());
}

} // namespace vx
