/*
 * Builds the log's semicolon-separated lines and appends them to one file per motor serial number.
 * The motor family picks a group, and the group picks the header cells, the captions read and the
 * record fields filled, so these have to change together. ReadCsvLogRecord turns looked-up control
 * values into a record, CsvLogRow turns the record into text, and WriteCsvLogRows sorts pending
 * rows by motor and hands back those whose file failed, for another try.
 */
#include "modules/CsvLog.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Windows1252.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

constexpr const char* LineEnd = "\r\n";

// A scaled value as the row stores it: the fraction dropped, then the low 32 bits kept, so that
// no value outside the range is undefined.
std::int32_t Truncated(double value)
{
    // NaN would pass both limit comparisons unchanged, and converting it to an integer is
    // undefined, so it becomes 0 here.
    if (std::isnan(value))
        return 0;
    // Just inside the 64-bit range, which ends at about 9.223e18, so that the conversion below is
    // defined for infinities too.
    constexpr double limit = 9.2e18;
    const double clamped = value > limit ? limit : value < -limit ? -limit : value;
    const auto wide = static_cast<std::int64_t>(std::trunc(clamped));
    // The unsigned steps wrap by rule: 4294967301.0 keeps 5 and -1.9 keeps -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// Reads the low 16 bits as a signed number: 65534 gives -2.
std::int32_t Signed16(std::int32_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Nothing is quoted, so a cell holding a semicolon would shift the columns after it.
std::string Joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ';';
        line += cells[i];
    }
    return line;
}

std::string D(std::int32_t value) { return std::to_string(value); }

void WriteAll(int fd, const std::string& bytes, const std::string& path)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it ended; an
        // interruption by a signal is simply tried again.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (n <= 0)
            throw Exception("Cannot write file " + path + ". " + std::strerror(n < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

TCsvLogGroup CsvLogGroupOf(int family)
{
    if (family == 0)
        return TCsvLogGroup::SmallServo;
    if (family == 1 || family == 17)
        return TCsvLogGroup::Stepper;
    // Every other number, an unknown one included, counts as a big servo.
    return TCsvLogGroup::BigServo;
}

std::string CsvLogHeader(TCsvLogGroup group, const std::string& dateTime)
{
    std::vector<std::string> cells{"Elapsed time [ms]", "Actual position", "Actual velocity", "Follow error",
                                   "Function error"};
    switch (group) {
    case TCsvLogGroup::SmallServo:
        cells.insert(cells.end(), {"Actual torque", "Temperature", "Busvoltage", "Analog input AIN1"});
        break;
    case TCsvLogGroup::Stepper:
        cells.insert(cells.end(), {"Actual torque", "Temperature", "Busvoltage", "Inputs"});
        break;
    case TCsvLogGroup::BigServo:
        cells.insert(cells.end(),
                     {"Motor load (mean)", "Actual torque", "Temperature", "Busvoltage", "Analog input AIN1"});
        break;
    }
    // The start time is a header cell with no value below it: a small servo's header has 12 cells
    // and its rows have 11.
    cells.insert(cells.end(), {"Motor error Reg. 35", "Communication state", "Log started:" + dateTime});
    return Joined(cells);
}

std::string CsvLogRow(TCsvLogGroup group, const SCsvLogRecord& r)
{
    std::vector<std::string> cells{D(r.ElapsedMs), D(r.Position), D(r.Velocity), D(r.FollowError),
                                   D(r.FunctionError)};
    if (group == TCsvLogGroup::BigServo)
        cells.push_back(D(r.MotorLoad));
    cells.insert(cells.end(), {D(r.Torque), D(r.Temperature), D(r.Voltage), D(r.AnalogInput), D(r.ErrorList),
                               D(r.CommState)});
    return Joined(cells);
}

std::vector<std::string> CsvLogCaptions(int family)
{
    switch (CsvLogGroupOf(family)) {
    case TCsvLogGroup::SmallServo:
        return {"Actual position", "Actual velocity", "Follow error", "Function error", "Actual motor torque",
                "Supply voltage", "Analogue input", "Error List"};
    case TCsvLogGroup::Stepper:
        return {"Actual position", "Actual velocity", "Follow error", "Temperature", "Bus voltage (P+)", "Inputs",
                "Error List"};
    case TCsvLogGroup::BigServo:
        break;
    }
    return {"Actual position", "Actual velocity", "Follow error", "Function error", "Motor load (mean)",
            "Actual motor torque", "Temperature", "Bus voltage", "Analogue input AIN1", "Error List"};
}

int CsvLogColumnRegister(int family, const std::string& caption)
{
    if (CsvLogGroupOf(family) != TCsvLogGroup::Stepper)
        return 0;
    if (caption == "Follow error")
        return 20;
    if (caption == "Inputs")
        return 18;
    return 0;
}

// The captions from CsvLogCaptions and the reads below must agree, since values.at throws for a
// caption that was not looked up. Fields that a group does not read stay 0, such as a small
// servo's temperature or a stepper's torque.
std::optional<SCsvLogRecord> ReadCsvLogRecord(int family, const TCsvControlLookup& lookup, std::int32_t elapsedMs,
                                              std::int32_t commState)
{
    std::map<std::string, TCsvControlValue> values;
    for (const std::string& caption : CsvLogCaptions(family)) {
        const std::optional<TCsvControlValue> value = lookup(caption);
        if (!value)
            return std::nullopt;
        values.emplace(caption, *value);
    }
    auto v = [&](const char* caption) { return values.at(caption).Value; };
    // A value of 7 with scale 0.25 is stored as 1; with factor 1000 it is stored as 1750, which
    // keeps three decimals of an analogue input.
    auto scaled = [&](const char* caption, double factor = 1.0) {
        const TCsvControlValue& c = values.at(caption);
        return Truncated(c.Value * factor * c.Scale);
    };
    SCsvLogRecord r;
    r.ElapsedMs = elapsedMs;
    r.CommState = commState;
    r.Position = v("Actual position");
    r.FollowError = v("Follow error");
    r.ErrorList = v("Error List");
    switch (CsvLogGroupOf(family)) {
    case TCsvLogGroup::SmallServo: {
        const TCsvControlValue& velocity = values.at("Actual velocity");
        // The sign is taken before the scaling here: 65534 with scale 0.5 is read as -2 and stored
        // as -1.
        r.Velocity = Truncated(Signed16(velocity.Value) * velocity.Scale);
        r.FunctionError = v("Function error");
        r.Torque = Signed16(v("Actual motor torque"));
        r.Voltage = scaled("Supply voltage");
        r.AnalogInput = scaled("Analogue input", 1000.0);
        break;
    }
    case TCsvLogGroup::Stepper:
        r.Velocity = scaled("Actual velocity");
        // Family 1 takes the sign from the low 16 bits after the scaling, so 65530 at scale 1
        // gives -6; family 17 keeps all 32 bits.
        if (family == 1)
            r.Velocity = Signed16(r.Velocity);
        r.Temperature = scaled("Temperature");
        r.Voltage = scaled("Bus voltage (P+)");
        r.AnalogInput = v("Inputs");
        break;
    case TCsvLogGroup::BigServo:
        r.Velocity = scaled("Actual velocity");
        r.FunctionError = v("Function error");
        r.MotorLoad = v("Motor load (mean)");
        r.Torque = v("Actual motor torque");
        r.Temperature = scaled("Temperature");
        r.Voltage = scaled("Bus voltage");
        r.AnalogInput = scaled("Analogue input AIN1", 1000.0);
        break;
    }
    return r;
}

std::string CsvLogFilePath(const std::string& folder, int serial)
{
    return folder + "/QZ_DataLog_" + std::to_string(serial) + ".csv";
}

void AppendCsvLogFile(const std::string& path, const std::string& header, const std::vector<std::string>& rows)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Exception("Cannot open file " + path + ". " + std::strerror(errno));
    // Closes the file on each way out, the throws below included.
    struct FdCloser {
        int Fd;
        ~FdCloser() { ::close(Fd); }
    } closer{fd};
    struct stat info {};
    // The size found here decides about the header and is the point to cut back to, so a device or
    // pipe is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw Exception("Cannot open file " + path + ". Not a regular file");
    std::string bytes;
    if (info.st_size == 0)
        bytes = EncodeWindows1252Lossy(header) + LineEnd;
    for (const std::string& row : rows)
        bytes += row + LineEnd;
    try {
        WriteAll(fd, bytes, path);
    } catch (...) {
        // No half rows: the rows stay pending and are written again.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, info.st_size);
        // The error goes on to WriteCsvLogRows, which then keeps this motor's rows.
        throw;
    }
}

TCsvWriteResult WriteCsvLogRows(const std::string& folder, const std::vector<TCsvPendingRow>& rows,
                                const std::string& headerDate)
{
    TCsvWriteResult result;
    if (rows.empty())
        return result;
    MakeDirs(folder);
    // Each motor's rows in the order they were taken; its first row's group names its header.
    std::vector<int> order;
    // The lists point into rows, which must stay unchanged during the call. The separate order
    // vector keeps the motors in the order of their first rows, where the map would go by serial
    // number.
    std::map<int, std::vector<const TCsvPendingRow*>> bySerial;
    for (const TCsvPendingRow& row : rows) {
        auto& list = bySerial[row.Serial];
        if (list.empty())
            order.push_back(row.Serial);
        list.push_back(&row);
    }
    // One motor's failure does not stop the others. With rows for 7, 9 and 7 and a failing file
    // for 9, the file of 7 gets two rows and Kept holds the one for 9.
    std::map<int, bool> failed;
    for (int serial : order) {
        const auto& list = bySerial[serial];
        std::vector<std::string> texts;
        for (const TCsvPendingRow* row : list)
            texts.push_back(row->Text);
        try {
            AppendCsvLogFile(CsvLogFilePath(folder, serial), CsvLogHeader(list.front()->Group, headerDate), texts);
        } catch (const std::exception& error) {
            failed[serial] = true;
            if (result.Error.empty())
                result.Error = error.what();
        }
    }
    for (const TCsvPendingRow& row : rows)
        if (failed.count(row.Serial))
            result.Kept.push_back(row);
    return result;
}

} // namespace vx
