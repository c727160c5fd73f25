#pragma once
// The CSV data log: the record of one row, the header and row texts of each family group, the
// row read from the status controls, and the appending of pending rows to the motors' files.
// Plain logic: the values come through a look-up, the files are written with POSIX calls.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct SCsvLogRecord {
    std::int32_t ElapsedMs = 0;
    std::int32_t Velocity = 0;
    std::int32_t Position = 0;
    std::int32_t FollowError = 0;
    std::int32_t FunctionError = 0;
    std::int32_t Torque = 0;
    std::int32_t MotorLoad = 0;
    std::int32_t Temperature = 0;
    std::int32_t Voltage = 0;
    std::int32_t AnalogInput = 0;
    std::int32_t CommState = 0;
    std::int32_t ErrorList = 0;
};

enum class TCsvLogGroup { SmallServo, Stepper, BigServo };
TCsvLogGroup CsvLogGroupOf(int family);

// The header line, without its line end; dateTime follows "Log started:" directly.
std::string CsvLogHeader(TCsvLogGroup group, const std::string& dateTime);
// The row line of a record, without its line end.
std::string CsvLogRow(TCsvLogGroup group, const SCsvLogRecord& record);

// What a status control holds: its register value and its display scale.
struct TCsvControlValue {
    std::int32_t Value = 0;
    double Scale = 1.0;
};
using TCsvControlLookup = std::function<std::optional<TCsvControlValue>(const std::string& caption)>;

// The captions a family's row reads, in the order they are looked up.
std::vector<std::string> CsvLogCaptions(int family);
// The register whose control a column reads where the caption alone would find another row
// first (the steppers' follow-error limit and the heading of their inputs); 0: the first control
// of the caption.
int CsvLogColumnRegister(int family, const std::string& caption);
// The record of a family's row; nothing when any of its captions has no control.
std::optional<SCsvLogRecord> ReadCsvLogRecord(int family, const TCsvControlLookup& lookup, std::int32_t elapsedMs,
                                              std::int32_t commState);

// A row taken and not yet written, with the motor and family group it was taken from.
struct TCsvPendingRow {
    int Serial = 0;
    TCsvLogGroup Group = TCsvLogGroup::SmallServo;
    std::string Text;
};

// "QZ_DataLog_" + serial + ".csv" in the folder.
std::string CsvLogFilePath(const std::string& folder, int serial);

// Appends rows to a log file, created when missing; the header goes first when the file is new
// or empty. Nothing is written and vx::Exception is thrown when the file cannot be opened or
// written in full.
void AppendCsvLogFile(const std::string& path, const std::string& header, const std::vector<std::string>& rows);

struct TCsvWriteResult {
    // The rows whose file could not be written, in their order.
    std::vector<TCsvPendingRow> Kept;
    // The first failure; empty when every file was written.
    std::string Error;
};
// Writes each motor's rows to its file in the folder (created with its parents); headerDate is
// the date and time a new file's header carries.
TCsvWriteResult WriteCsvLogRows(const std::string& folder, const std::vector<TCsvPendingRow>& rows,
                                const std::string& headerDate);

} // namespace vx
