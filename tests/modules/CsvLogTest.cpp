// The CSV data log's texts and files: headers, rows in the tables' cell order, the values read
// from the status controls, and the appending of pending rows to each motor's file.
#include "TempDir.h"
#include "modules/CsvLog.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace vxtest;

namespace {

using vx::TCsvLogGroup;

// Binary mode hands back each "\r\n" unchanged, so the tests can compare line ends byte for byte.
// A path that cannot be opened reads as an empty string, which then fails the comparison with the
// expected text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the code
// under test finds the bytes on disk. Content already in the file is replaced.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Controls by caption, each with its value and scale.
vx::TCsvControlLookup Controls(std::map<std::string, vx::TCsvControlValue> controls)
{
    // The map is captured by value, so the lookup stays usable after the argument has gone. An
    // unknown caption gives nullopt, which is how these tests present a missing control.
    return [controls](const std::string& caption) -> std::optional<vx::TCsvControlValue> {
        const auto found = controls.find(caption);
        if (found == controls.end())
            return std::nullopt;
        return found->second;
    };
}

// The start text goes into the last column unchanged, right after "Log started:". The groups
// differ in few places: the stepper has "Inputs" where the others have the analog input, and the
// big servo puts "Motor load (mean)" in front of the torque.
TEST(CsvLog, HeadersOfTheFamilyGroups)
{
    EXPECT_EQ(vx::CsvLogHeader(TCsvLogGroup::SmallServo, "1/2/26 3:04:05 PM"),
              "Elapsed time [ms];Actual position;Actual velocity;Follow error;Function error;Actual torque;"
              "Temperature;Busvoltage;Analog input AIN1;Motor error Reg. 35;Communication state;"
              "Log started:1/2/26 3:04:05 PM");
    EXPECT_EQ(vx::CsvLogHeader(TCsvLogGroup::Stepper, "D"),
              "Elapsed time [ms];Actual position;Actual velocity;Follow error;Function error;Actual torque;"
              "Temperature;Busvoltage;Inputs;Motor error Reg. 35;Communication state;Log started:D");
    EXPECT_EQ(vx::CsvLogHeader(TCsvLogGroup::BigServo, "D"),
              "Elapsed time [ms];Actual position;Actual velocity;Follow error;Function error;Motor load (mean);"
              "Actual torque;Temperature;Busvoltage;Analog input AIN1;Motor error Reg. 35;Communication state;"
              "Log started:D");
    EXPECT_EQ(vx::CsvLogGroupOf(0), TCsvLogGroup::SmallServo);
    EXPECT_EQ(vx::CsvLogGroupOf(1), TCsvLogGroup::Stepper);
    EXPECT_EQ(vx::CsvLogGroupOf(17), TCsvLogGroup::Stepper);
    EXPECT_EQ(vx::CsvLogGroupOf(94), TCsvLogGroup::BigServo);
}

TEST(CsvLog, RowsInTheCellOrderOfTheirGroup)
{
    // Each field gets its own number, so a swapped column shows in the row. Position (3) comes
    // before velocity (2), and the error list (12) before the communication state (11). The motor
    // load (7) appears in the big servo's row and is left out of the other two.
    vx::SCsvLogRecord r;
    r.ElapsedMs = 1;
    r.Velocity = 2;
    r.Position = 3;
    r.FollowError = 4;
    r.FunctionError = 5;
    r.Torque = 6;
    r.MotorLoad = 7;
    r.Temperature = 8;
    r.Voltage = 9;
    r.AnalogInput = -10;
    r.CommState = 11;
    r.ErrorList = 12;
    EXPECT_EQ(vx::CsvLogRow(TCsvLogGroup::SmallServo, r), "1;3;2;4;5;6;8;9;-10;12;11");
    EXPECT_EQ(vx::CsvLogRow(TCsvLogGroup::Stepper, r), "1;3;2;4;5;6;8;9;-10;12;11");
    EXPECT_EQ(vx::CsvLogRow(TCsvLogGroup::BigServo, r), "1;3;2;4;5;7;6;8;9;-10;12;11");
}

TEST(CsvLog, ValuesReadFromTheControls)
{
    // Each control is a raw number and its scale, and the product loses its fraction: 100 x
    // 7.62939453125 = 762.9 is written as 762, and 512 x 0.047 = 24.06 as 24. The analogue input
    // is written in thousandths: 450 x 0.01112 = 5.004 gives 5004. The temperature column is 0 for
    // family 0, although the map has no such control.
    const std::map<std::string, vx::TCsvControlValue> smallServo = {
        {"Actual position", {12345, 1.0}}, {"Actual velocity", {100, 7.62939453125}}, {"Follow error", {7, 1.0}},
        {"Function error", {-3, 1.0}},     {"Actual motor torque", {100, 1.0}},      {"Supply voltage", {512, 0.047}},
        {"Analogue input", {450, 0.01112}}, {"Error List", {3, 1.0}}};
    // The map comes in by value, so each case changes one control of its own copy and the base map
    // stays as it is for the next case.
    auto with = [](std::map<std::string, vx::TCsvControlValue> controls, const std::string& caption,
                   vx::TCsvControlValue value) {
        controls[caption] = value;
        return controls;
    };
    // No function error and no torque control are listed here, yet a record is still read and both
    // columns are 0. The rest scale as before: 300 x 0.1 = 30 and 480 x 0.1 = 48, and the inputs
    // 0x15 are written as decimal 21.
    const std::map<std::string, vx::TCsvControlValue> stepper = {
        {"Actual position", {-5, 1.0}}, {"Actual velocity", {40000, 1.0}}, {"Follow error", {2, 1.0}},
        {"Temperature", {300, 0.1}},    {"Bus voltage (P+)", {480, 0.1}},  {"Inputs", {0x15, 1.0}},
        {"Error List", {0, 1.0}}};
    struct TCase {
        const char* Name;
        int Family;
        std::map<std::string, vx::TCsvControlValue> Controls;
        std::string Row;
    };
    // The 16-bit cases wrap by 65536: torque 0xFFFE becomes -2, and velocity 40000 of family 1
    // becomes 40000 - 65536 = -25536. In the overflow case 2000000000 x 4 = 8000000000, and taking
    // off 2 x 4294967296 leaves -589934592.
    const TCase cases[] = {
        {"small servo", 0, smallServo, "1000;12345;762;7;-3;100;0;24;5004;3;1"},
        // 0xFFFF is -1 as a 16-bit number: -0.5 is written as 0.
        {"velocity -1 x 0.5", 0, with(smallServo, "Actual velocity", {0xFFFF, 0.5}),
         "1000;12345;0;7;-3;100;0;24;5004;3;1"},
        {"torque 16-bit", 0, with(smallServo, "Actual motor torque", {0xFFFE, 1.0}),
         "1000;12345;762;7;-3;-2;0;24;5004;3;1"},
        // Family 1 takes the scaled velocity as a 16-bit number; family 17 does not.
        {"family 1", 1, stepper, "1000;-5;-25536;2;0;0;30;48;21;0;1"},
        {"family 17", 17, stepper, "1000;-5;40000;2;0;0;30;48;21;0;1"},
        // A scaled value beyond 32 bits keeps its low 32 bits.
        {"overflow", 17, with(stepper, "Temperature", {2000000000, 4.0}), "1000;-5;40000;2;0;0;-589934592;48;21;0;1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The elapsed time 1000 and the communication state 1 are passed in and do not come from a
        // control. They appear as the first and last cells of each expected row.
        const auto record = vx::ReadCsvLogRecord(c.Family, Controls(c.Controls), 1000, 1);
        // A fatal check is needed here, because the next line dereferences the optional.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(vx::CsvLogRow(vx::CsvLogGroupOf(c.Family), *record), c.Row);
    }
}

TEST(CsvLog, AMissingControlGivesNoRecord)
{
    // The map is filled from the caption list of family 6 itself, so the first check proves that
    // this list is enough for a record. Taking one caption away then has to give no record at all,
    // not a row with a 0 in that column.
    std::map<std::string, vx::TCsvControlValue> bigServo;
    for (const std::string& caption : vx::CsvLogCaptions(6))
        bigServo[caption] = {1, 1.0};
    ASSERT_TRUE(vx::ReadCsvLogRecord(6, Controls(bigServo), 0, 1).has_value());
    bigServo.erase("Temperature");
    EXPECT_FALSE(vx::ReadCsvLogRecord(6, Controls(bigServo), 0, 1).has_value());
    // The small servo reads no temperature control.
    EXPECT_FALSE(vx::ReadCsvLogRecord(0, Controls(bigServo), 0, 1).has_value());
}

// The fixture is built anew for each test, so a file or folder left at File() by one test is not
// seen by the next.
class CsvLogFiles : public testing::Test {
protected:
    std::filesystem::path File() const { return Dir / "QZ_DataLog_12345.csv"; }
    TTempDir Dir;
};

TEST_F(CsvLogFiles, NewEmptyAndExistingFiles)
{
    struct TCase {
        const char* Name;
        // nullopt means that no file is there, and an empty string means a file of zero bytes.
        // Both must receive the header, so the choice depends on the content and not on whether
        // the file exists.
        std::optional<std::string> Before;
        std::string After;
    };
    const TCase cases[] = {
        {"new", std::nullopt, "H\r\nr1\r\nr2\r\n"},
        {"empty", std::string(), "H\r\nr1\r\nr2\r\n"},
        // Earlier bytes stay as they are, even a last line without its end.
        {"existing", std::string("H0\r\nold\r\nhalf"), "H0\r\nold\r\nhalfr1\r\nr2\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file of the previous case has to go first, or the "new" case would depend on its
        // place in the table. Removing a path that does not exist is no error.
        std::filesystem::remove(File());
        if (c.Before)
            WriteFile(File(), *c.Before);
        // The header "H" is written only where the file holds no bytes yet, and each line added
        // ends in "\r\n". In the last case "r1" therefore joins the unfinished "half" to give
        // "halfr1".
        vx::AppendCsvLogFile(File().string(), "H", {"r1", "r2"});
        EXPECT_EQ(ReadFile(File()), c.After);
    }
}

TEST_F(CsvLogFiles, AFolderInThePlaceOfTheFileWritesNothing)
{
    // A folder at this path cannot be opened as a file for writing, which gives a failure that
    // does not depend on the access rights of the user running the test.
    std::filesystem::create_directory(File());
    EXPECT_THROW(vx::AppendCsvLogFile(File().string(), "H", {"r1"}), vx::Exception);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(CsvLogFiles, EachMotorsRowsGoToItsFileAndFailedOnesAreKept)
{
    const std::string folder = (Dir / "user" / "debug").string();
    // The rows of the two motors alternate, so the writer must sort them by serial number while it
    // keeps the order within each motor.
    const std::vector<vx::TCsvPendingRow> rows = {{12345, TCsvLogGroup::SmallServo, "a1"},
                                                  {777, TCsvLogGroup::BigServo, "b1"},
                                                  {12345, TCsvLogGroup::SmallServo, "a2"},
                                                  {777, TCsvLogGroup::BigServo, "b2"}};
    // The folder named like motor 777's file makes that one write fail. Creating it also creates
    // the log folder above it.
    std::filesystem::create_directories(folder + "/QZ_DataLog_777.csv");
    const vx::TCsvWriteResult result = vx::WriteCsvLogRows(folder, rows, "D");
    EXPECT_EQ(ReadFile(folder + "/QZ_DataLog_12345.csv"),
              vx::CsvLogHeader(TCsvLogGroup::SmallServo, "D") + "\r\na1\r\na2\r\n");
    // One motor's failure must not hold up the other. Both rows of 777 come back in their order,
    // and the error text names the file concerned. The count is a fatal check because the next
    // lines index into the list.
    ASSERT_EQ(result.Kept.size(), 2u);
    EXPECT_EQ(result.Kept[0].Text, "b1");
    EXPECT_EQ(result.Kept[1].Text, "b2");
    EXPECT_NE(result.Error.find("QZ_DataLog_777.csv"), std::string::npos) << result.Error;

    std::filesystem::remove(folder + "/QZ_DataLog_777.csv");
    // The kept rows can be passed straight back in. The file is new this time, so its header
    // carries the start text of this call, "E", and not that of the failed one.
    const vx::TCsvWriteResult retry = vx::WriteCsvLogRows(folder, result.Kept, "E");
    EXPECT_TRUE(retry.Kept.empty());
    EXPECT_TRUE(retry.Error.empty());
    EXPECT_EQ(ReadFile(folder + "/QZ_DataLog_777.csv"),
              vx::CsvLogHeader(TCsvLogGroup::BigServo, "E") + "\r\nb1\r\nb2\r\n");
}

} // namespace
