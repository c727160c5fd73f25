// The hint texts of the program's own string table, byte for byte in Windows-1252.
#include "tables/Dul75Hints.h"
#include "tables/Dul75Rows.h"
#include "tables/FamilyTables.h"
#include "tables/ProgramStrings.h"
#include "tables/SmallServoHints.h"
#include "tables/SmallServoTable.h"
#include "tables/Vox400Hints.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

namespace vx {
namespace {

// Compares a sample of texts with literals. The sample covers both kinds of line break, leading
// and trailing spaces and a byte outside ASCII. The comparison covers the full length, so a lost
// trailing space or a \n in place of a \r fails.
TEST(ProgramStrings, HintTextsByteForByte)
{
    // Bytes is a view of a string literal, which lives as long as the program, so nothing is
    // copied.
    struct THint {
        int Id;
        std::string_view Bytes;
    };
    // The literal is split after \xB1 because a hex escape swallows all hex digits that follow it.
    // Written in one piece, the 1 and 0 of 10V would join the escape and give a value too large
    // for a char. The compiler joins the two pieces only after it has read the escapes.
    const THint hints[] = {
        {8000, "Select the startup mode"},
        {8006, "The motor velocity is controlled by a voltage applied at the \xB1"
               "10V analogue input. \r"
               "This mode can be used in several applications but typical applications include main-\r"
               "taining variable but constant speed in feeding mechanisms or as a slave driver in multi-\r"
               "axis systems with a master position controller for several axes."},
        {8017, "Enter a negative torque\n to invert the home sensor trig level\nTorque specified from 0% to +/-300%"},
        {8049, "The motor is in the target position according to the values specified \r"
               "in the fields \"In Position Window\" and \"In Position Count\"."},
        {8125, " Enable SSI-encoder support, remember to setup IO on MAIN-tab.\n Encoder value is stored in register "
               "P8.\nRemember to setup IO2 as\nUser controlled if IO2 is used as 24V power source\nfor the encoder "
               "attached."},
        {8155, "Build in encoder has lost the current position. "},
        {10181, "0=Disabled, Max. average velocity before motor is stopped using all available power.\r"
                "If Max. average velocity is exceeded 'OHM'ic loses too high' -error is raised.\r"
                "Function is available from firmware version 8.02."},
    };
    // The id goes into the failure message because the loop runs all hints through the same line,
    // and the texts alone don't tell which entry failed.
    for (const THint& hint : hints)
        EXPECT_EQ(ProgramString(hint.Id), hint.Bytes) << hint.Id;
}

// Checks the three texts that name the 10V input for the byte 0xB1 directly before the voltage.
// Two of them, 8008 and 8009, are not among the literals compared above.
TEST(ProgramStrings, PlusMinusIsOneWindows1252Byte)
{
    for (int id : {8006, 8008, 8009}) {
        const std::string_view text = ProgramString(id);
        // The searched value is a char like the elements of the text. They compare equal whether
        // plain char is signed or not, which would not hold for the int 0xB1 on a platform with
        // signed char.
        const auto at = text.find('\xB1');
        // This has to stop the test. With npos, at + 1 would wrap around to 0, and the next check
        // would look at the start of the text and report a misleading difference.
        ASSERT_NE(at, std::string_view::npos) << id;
        EXPECT_EQ(text.substr(at + 1, 3), "10V") << id;
    }
}

// An unknown id is no error: the lookup answers with an empty text, and the other tests rely on
// that to tell missing hints from present ones.
TEST(ProgramStrings, MissingIdsGiveAnEmptyText)
{
    // Several of these lie right beside an id that has a text: 7999 before 8000, 8048 before 8049,
    // 8154 before 8155 and 10180 before 10181. A lookup that settled for the nearest entry would
    // fail here. 0, -1 and 65536 stand for ids far outside the range, 65536 being the first that
    // doesn't fit in 16 bits.
    for (int id : {0, 7999, 8204, 8048, 8154, 8158, 8163, 8299, 10180, 19999, 65536, -1})
        EXPECT_TRUE(ProgramString(id).empty()) << id;
}

TEST(ProgramStrings, UnitLabelHintsShareTheirText)
{
    // The unit label of an Edit takes the id after the Edit's own hint. The velocity hint 8015
    // thus leads to 8016 and the torque hint 8017 to 8018. The same sentence therefore has to be
    // found under both ids.
    EXPECT_EQ(ProgramString(8016), "Click on the unit to select an alternative unit");
    EXPECT_EQ(ProgramString(8018), ProgramString(8016));
}

// Looks at the small servo's source as a whole, where the tests above pick single ids.
TEST(ProgramStrings, HintTableIsSortedAndComplete)
{
    const auto hints = SmallServoHintTexts();
    EXPECT_TRUE(IsSortedById(hints));
    // The count is fixed, so a hint added to or removed from this source needs a new number here.
    // Without it, a lost entry would go unnoticed by the loop below, which sees only the entries
    // that are left.
    EXPECT_EQ(hints.size(), 51u);
    for (const TProgramString& hint : hints) {
        EXPECT_FALSE(hint.Text.empty()) << hint.Id;
        // Goes from the source back through the common lookup. It fails if the lookup doesn't
        // reach this source or finds another text under the same id.
        EXPECT_EQ(ProgramString(hint.Id), hint.Text) << hint.Id;
    }
}

// The hint ids that the rows name directly all have a text (the hints of items, buttons and
// unit labels are offsets from these).
TEST(ProgramStrings, EveryHintIdOfTheTableHasAText)
{
    using namespace SmallServo;
    // A set, because several rows may name the same hint; a missing id is then kept once, and the
    // ids are in ascending order.
    std::set<int> missing;
    // Takes a pointer and a count, as the small servo's lists come with separate row counts. The
    // three calls below add to the same set.
    auto check = [&](const InitParamRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const InitParamRow& row = rows[i];
            const int code = row[colControlCode].Int;
            // Bars and pages are passed over before a hint cell is read, so whatever number stands
            // there is not taken for an id.
            if (code == ccBar || code == ccPage)
                continue;
            // The hint id has a different column in the two row layouts, and the control code
            // decides which one applies. Reading the wrong column would take some other number of
            // the row for a hint id.
            const int hint = row[IsRegisterLayout(code) ? colHintId : colBitHintId].Int;
            // A 0 means that the row has no hint. It must be excluded here, since the lookup also
            // gives an empty text for 0 and every such row would count as missing.
            if (hint != 0 && ProgramString(hint).empty())
                missing.insert(hint);
        }
    };
    check(ParamPageList, PageRowCount);
    check(ParamStatusList, StatusRowCount);
    check(ParamTestList, TestRowCount);
    // The message is evaluated only when the check fails, so begin() is not dereferenced on an
    // empty set. It shows the lowest missing id; further ones appear once that one has its text.
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

// The hints of the analogue input filter window.
TEST(ProgramStrings, AnalogFilterHintTexts)
{
    // The space before each \r belongs to the text. In these three hints a line ends with a space
    // and a lone carriage return, without a \n.
    EXPECT_EQ(ProgramString(8111), "Minimum valid input value. \r0-1023 units, or 0-5.0 Volts.");
    EXPECT_EQ(ProgramString(8113),
              "Maximum allowed rate of change between samples. \r0-1023 units, or 0-5.0 Volts per 10ms.");
    EXPECT_EQ(ProgramString(8115), "Controls whether filter parameters are input and shown \rin units or Volts. Can be "
                                   "changed without affecting \rthe settings.");
}

// The Dul75 family's hints, the four it shares with the small servo among them.
TEST(ProgramStrings, Dul75HintTextsByteForByte)
{
    // The map serves twice: for comparing the texts, and further down as the list of ids that the
    // source must hold. A map drops a repeated key without notice, so an id written twice here
    // would be checked against its first text only.
    const std::map<int, std::string_view> hints = {
        {8015, "Enter a negative velocity to invert the direction"},
        {8016, "Click on the unit to select an alternative unit"},
        {8019, "The Motor will go to this\nposition, after the zero search"},
        {8020, "Remember to save in flash after a change to this parameter"},
        {8070, "The voltage that must be measured at powerup before \r absolute position and error log can be saved "
               "to flash."},
        {8071, "Click on the unit to select an alternative unit"},
        {8072, "The number of times the Acceptance Voltage is measured at powerup before \r absolute position and "
               "error log can be saved to flash."},
        {8073, "Click on the unit to select an alternative unit"},
        {8074, "Absolute position and error log will be saved to flash the first time a voltage below this value is "
               "measured."},
        {8075, "Click on the unit to select an alternative unit"},
        {8076, "Select at which analog input the Save Voltage and Acceptance voltage is measured \r Voltage range: \r "
               "IO1-8 Unfiltered: 0 - 5V \r IO1-8 Filtered: 0 - 5V  \r Bus Voltage: 0 - 47.9 V  \r CVI voltage: 0 - "
               "47.9 V"},
        {8078, "Singleturn absolute encoder will copy the actual value of the internal absolute \rmagnetic encoder to "
               "P_IST automatically at early powerup. \rMultiturn absolute encoder will first copy the saved value of "
               "P_IST from the last \rpowerdown into P_IST, and then adjust P_IST according to the difference "
               "\rbetween the actual value of the internal absolute encoder and the saved value\rof the internal "
               "absolute encoder. \rThis will only work if the axis has been turned <180 deg. since the last "
               "powerdown."},
        {8080, "Position limit setup for normal operation or\nPosition limit for rotary table setup.\nPlease find "
               "settings in the 'Advanced' -tab for rotary table setup."},
        {8098, "The lamps shows the status of the digital inputs as On or Off.\rThe value to the right shows the analog "
               "voltage of one of\r the inputs. The number in bold shows which input.\rClick on a lamp to select that "
               "input for analog display."},
        {8106, "If checked, the In Physical Position bit in the Run Status register will be updated to show\rif the "
               "follow error is outside the AutoCorrection In Position Window.\rIf cleared, the In Physical Position "
               "bit will only be updated after a movement has finished."},
        {8107, "Select how many milliseconds the AutoCorrection should wait after each\rmovement attempt before testing "
               "if the actual position is within the In Position Window."},
        {8108, "If non-zero, enables AutoCorrection that will try this number of times\rto complete a movement that did "
               "not reach the physical position."},
        {8109, "Size of the position window the target position must lie within after a\rmovement for the "
               "AutoCorrection to accept it as being in physical position."},
        {8110, "You must set your load factor correctly, \rbefore you can tune your filter setup."},
        {8132, "PDO configuration, if 'Use Beckhoff CAN configuration' is selected, TxPDO4 is configured\nto transmit "
               "the 16-bit register and the 32bit register\nif 'Use Beckhoff CAN configuration'  isnt selected the "
               "registers are transmitted\nin TxPDO22."},
        {8145, "External incremental encoder configuration (NOT for SSI encoder use)\rSelect the signal "
               "configuration."},
    };
    for (const auto& [id, bytes] : hints)
        EXPECT_EQ(ProgramString(id), bytes) << id;
    // These ids must stay without a text. 8079, 8081 and 8133 directly follow hints that exist,
    // and 8077 lies between two of them. 15 is the bit number that a later test expects to find as
    // the one id without a text, so a hint with id 15 would break that test.
    for (const int id : {8079, 8081, 8133, 8077, 8116, 15})
        EXPECT_TRUE(ProgramString(id).empty()) << id;

    // The Dul75 source holds the new ids and nothing else.
    std::set<int> own;
    // Reads the ids from the Dul75 source itself and not through ProgramString, which would not
    // tell the source a text comes from.
    for (const TProgramString& hint : Dul75HintTexts())
        own.insert(hint.Id);
    std::set<int> expected;
    for (const auto& [id, bytes] : hints)
        expected.insert(id);
    // These four come from the small servo's source and are found through the common lookup. They
    // take part in the text comparison above but must not be expected in the Dul75 source. Of the
    // 21 ids in the map, 17 remain.
    for (const int shared : {8015, 8016, 8019, 8020})
        expected.erase(shared);
    // Equal sets rule out both a hint that is missing from the source and one that is in the
    // source but not in the map above. A new Dul75 hint therefore needs an entry in that map as
    // well.
    EXPECT_EQ(own, expected);
}

// A text that two sources hold would hide the later one: every id belongs to one source only.
TEST(ProgramStrings, NoIdIsHeldByTwoSources)
{
    // Remembers for each id the index of the source that brought it first, so that a clash can
    // name both places.
    std::map<int, std::size_t> holder;
    const auto sources = ProgramStringSources();
    // With no sources at all the loop would pass without checking anything. The bound is a
    // minimum, so further sources can be added without touching it.
    ASSERT_GE(sources.size(), 3u);
    for (std::size_t source = 0; source < sources.size(); ++source) {
        // Sorting is required within a source only. The ranges of two sources may interleave, as
        // 8070 of the Dul75 source lies between 8066 and 8099 of the Vox400 source.
        EXPECT_TRUE(IsSortedById(sources[source])) << "source " << source;
        for (const TProgramString& entry : sources[source]) {
            // On a repeated id, emplace adds nothing and returns the entry already there, so
            // at->second is the earlier source. If both numbers in the message are the same, the
            // id stands twice within one source.
            const auto [at, added] = holder.emplace(entry.Id, source);
            EXPECT_TRUE(added) << "id " << entry.Id << " in sources " << at->second << " and " << source;
            EXPECT_FALSE(entry.Text.empty()) << entry.Id;
        }
    }
    // The loop above has shown that no id occurs twice, but not that these occur at all. A count
    // of 1 shows that some source still holds them, although the Dul75 and Vox400 tests leave them
    // out of their own sources.
    for (const int shared : {8015, 8016, 8019, 8020})
        EXPECT_EQ(holder.count(shared), 1u) << shared;
}

// Every hint id a Dul75 row names has a text, but for the CheckBoxBit's bit number 15.
TEST(ProgramStrings, EveryHintIdOfTheDul75RowsHasAText)
{
    std::set<int> missing;
    // The same walk as for the small servo, but over a span, which takes its length from the list
    // passed in. No separate row count has to be kept in step.
    auto check = [&](std::span<const InitParamRow> rows) {
        for (const InitParamRow& row : rows) {
            const int code = row[colControlCode].Int;
            if (code == ccBar || code == ccPage)
                continue;
            // For a CheckBoxBit this cell yields its bit number instead of a hint id. The walk
            // makes no exception for that control, which is why 15 ends up among the missing ids.
            const int hint = row[IsRegisterLayout(code) ? colHintId : colBitHintId].Int;
            if (hint != 0 && ProgramString(hint).empty())
                missing.insert(hint);
        }
    };
    check(Dul75::ParamPageList);
    check(Dul75::ParamStatusList);
    check(Dul75::ParamTestList);
    // The comparison is exact on purpose: it fails if another id lacks a text, and also if 15 no
    // longer turns up. The parentheses keep the macro from splitting its arguments at a comma,
    // which matters as soon as the set has a second member.
    EXPECT_EQ(missing, (std::set<int>{15}));
}

// The big-servo hint texts, byte for byte: the Vox400 unit's, the ten it shares with the small
// servo among them, which the rows of the later big servos reach too.
const std::map<int, std::string_view>& BigServoHintTexts()
{
    // Built on the first call and kept for the rest of the run. The two tests that use it share
    // the same map, and the views in it point to string literals. Where a text has a plus-minus
    // sign, its literal is split after the escape for the reason given in the first test.
    static const std::map<int, std::string_view> hints = {
        {8015, "Enter a negative velocity to invert the direction"},
        {8016, "Click on the unit to select an alternative unit"},
        {8017, "Enter a negative torque\n"
               " to invert the home sensor trig level\n"
               "Torque specified from 0% to +/-300%"},
        {8018, "Click on the unit to select an alternative unit"},
        {8019, "The Motor will go to this\n"
               "position, after the zero search"},
        {8020, "Remember to save in flash after a change to this parameter"},
        {8022, "Torque specified from 0% to 300%\n"
               "100% = maximum allowed continuable torque"},
        {8023, "This movement type is used when a module is activating a position register\r"
               "Please notice that some modules are changing this setting automatically"},
        {8025, "This feature requires firmware version 1.12 or higher"},
        {8026, "Position capture is done by applying 5V on the analog AIN input.\n"
               "The actual trigger level can be configured\n"
               "to be a positive(0V->5V) transistion or negative(5V->0V).\n"
               "This bit is cleared when the capturing is done"},
        {8027, "Select the startup mode"},
        {8028, "The motor will be in complete passive state but communication \r"
               "is active and internal registers can be setup."},
        {8029, "The motor velocity can be controlled using Veltrix software \r"
               "or by sending commands via the serial interface."},
        {8030, "The motor position can be controlled using Veltrix \r"
               "or by sending position commands via the serial interface."},
        {8031, "The position of the motor is controlled by the multifunction I/O, which is configured \r"
               "as input. Either a pulse and direction signal can be applied or a quadrature A and B \r"
               "signal from, for example, an incremental encoder. \r"
               "   This mode is very powerful if the VOX motor is used to upgrade a step motor system \r"
               "or if the motor is used in electronic gear applications such as a flying saw where an \r"
               "external encoder tracks the position of a moving object."},
        {8032, "Same mode as gear mode, except that the input pulses are not buffered so that\r"
               "control strictly follows the input pulses."},
        {8033, "The motor velocity is controlled by a voltage applied at the \xB1" "10V analogue input. \r"
               "This mode can be used in several applications but typical applications include main-\r"
               "taining variable but constant speed in feeding mechanisms or as a slave driver in multi-\r"
               "axis systems with a master position controller for several axes."},
        {8034, "Same function as Analogue Velocity Mode but a deadband around zero is inserted. \r"
               "The deadband is +/-300mV. This feature is useful if a potentiometer or similar device \r"
               "is used to control the speed of the motor since the motor will be stationary if the \r"
               "input voltage is almost at zero."},
        {8035, "This mode is similar to Gear mode but it is possible to increase or decrease the \r"
               "position of the motor by adjusting the voltage applied to the \xB1" "10V input. A Typical \r"
               "application is feeding mechanisms that require 'on-the-fly' adjustment."},
        {8036, "The motor torque is fully controlled by a voltage applied at the \xB1" "10V analogue input. \r"
               "This mode is useful if the motor is used for winding applications where a constant \r"
               "torque is required in the process. Another typical application is as a slave driver in \r"
               "multi-axis systems with a master position controller for several axes. The update \r"
               "frequency is 521 Hz. Use Analogue Torque (Direct) if a higher bandwidth is required."},
        {8037, "Same function as Analogue Torque mode but the update frequency is much higher (7812Hz). \r"
               "Please note that the top speed and acceleration are NOT controlled in this mode. \r"
               "Use Analogue Torque Mode if this limitation is required."},
        {8038, "This mode is a bit similar to Gear mode or Analogue Velocity/Gear mode. The position \r"
               "of the motor is controlled by the multifunction I/O, which is configured as input. \r"
               "Either a pulse and direction signal can be applied or a quadrature A and B signal from, \r"
               "for example, an incremental encoder. \r"
               "   The gear ratio specified will determine the basic gear ratio between the applied pulses \r"
               "and the motor movement. The special feature in this mode is that the basic gear \r"
               "ratio can be changed +/-5% depending on the voltage applied to the analogue input. \r"
               "+10V will adjust the gear ratio +5% higher and -10V will lower the gear ratio 5%. \r"
               "A Typical application is feeding mechanisms that require 'on-the-fly' adjustment."},
        {8039, "Similar to gear mode but the position range can be limited in such a manner that the \r"
               "motor changes direction everytime the upper limit is met and also if the lower limit \r"
               "is met. Both limits can be adjusted. The mode is intended to be used for controlling \r"
               "a wire/cable guider on a winding maschine. The guide will follow the position of the \r"
               "coil driven by a 'main motor' and by using this mode it is possible to feed the wire in \r"
               "a very precise position regardless which speed the 'main motor' is running at."},
        {8040, "The motor will move a certain distance or go to one of 2 positions depending on the \r"
               "voltage at the analogue input. The voltage at the analogue input will be seen as a digital \r"
               "signal meaning either logic low or logic high. \r"
               "   The distance or positions can be setup in 2 internal registers and saved permanent in \r"
               "the motor."},
        {8041, "The position of the motor will change proportional with the voltage at the analogue \r"
               "input between the zero position and a predefined position. \r"
               "   A typical application could be controlling a valve position using a voltage or a current \r"
               "control signal."},
        {8060, "The motor is in the target position according to the values specified \r"
               "in the fields \"In Position Window\" and \"In Position Count\"."},
        {8061, "The motor is accelerating in the CW direction \r"
               "(or decelerating in CCW direction)."},
        {8062, "The motor is decelerating in the CW direction \r"
               "(or accelerating in CCW direction)."},
        {8063, "Intermediate power DC voltage measured to be too low. \r"
               "The motor can be overheated when running af high speed"},
        {8064, "The legal position range has been exceeded. Supervision is \r"
               "disabled to make it possible to return to the legal position range. \r"
               "Supervision will be reactivated when position gets back \r"
               "within the legal range"},
        {8065, "Mains AC voltage is switched on"},
        {8066, "A hazardous situation has occurred, causing a power shut-down to the motor phases. \r"
               "Control power must be turned off/on to re-enable the drive stage"},
        {8099, "The lamps shows the status of the digital inputs as On or Off.\r"
               "Green light means the Input is active\r"
               "Inputs:\r"
               "MF1B: Differential 1 chn. B\r"
               "MF1A: Differential 1 chn. A\r"
               "MF2B: Differential 2 chn. B\r"
               "MF2A: Differential 2 chn. A\r"
               "---: Not Used\r"
               "AIN1: Analog input\r"
               "AIN2: Analog input 2\r"
               "ANINP: Filtered analog input."},
        {8102, "B41 module outputs O1-6\r"
               "Click on the LED to set the output."},
        {8103, "B41 module inputs I1-6."},
        {8104, "Move to the start position and stop there until you remove this checkmark again.\r"
               "When the checkmark is removed, the coil operation will start immediately."},
        {8105, "Normally, coil operation will not start until a start command or signal has been received.\r"
               "If this option is selected, operation will start from any position and move first\r"
               "to either end position depending on the checkmark in \"Start Direction\" above.\r"
               "Also useful for testing."},
        {8136, "Distance from start signal detected to motor must be in sync. with ext. encoder."},
        {8137, "Distance from stop signal detected to motor is stopped."},
        {8144, "output configuration to either use register 113 bit 0-5 or attach\r"
               "a specific bit in a register to an output."},
        {8200, "The temperature in the motor windings or power electronics is \r"
               "too high because the RMS-value of the phase currents has been \r"
               "too high within a period of time."},
        {8201, "The value of the position follow error has been measured \r"
               "to be too high compared to the value configured in the \r"
               "field \"Follow error\"."},
        {8202, "The value of the accumulated Function Error is higher \r"
               "than the limit set in the field \"Function Error Max\". \r"
               "The velocity profile function is corrected each time \r"
               "the torque limit is exceeded. \r"
               "Corrections are accumulated in the \"Function Error\" register."},
        {8203, "The temperature in the power dump resistor is too high, \r"
               "because the power dissipation in the resistor has \r"
               "been too high within a period of time."},
        {8207, "The value of \"Actual Position\" is outside the limits \r"
               "selected in the fields \"Position limit max\" and \"Position limit min\"."},
        {8208, "The temperature in the motor windings or power electronics is \r"
               "too high because the RMS-value of the phase currents has been \r"
               "too high within a period of time."},
        {8209, "A low AC voltage on the mains supply results in an error \r"
               "as requested in the setup of undervoltage handling."},
        {8211, "The intermediate DC powersupply voltage is too high \r"
               "because the AC voltage on the mains supply is too high or \r"
               "because the power dump function is insufficient."},
        {8212, "A phase current has been measured to be Out of Range. \r"
               "A control loop is unstable, or the motor has been blocked."},
        {8213, "The speed of the motor is too high. \r"
               "The motor can be overheated."},
        {8215, "A malfunction in the internal encoder has been detected."},
        {8216, "The Filter settings are not within valid ranges\r"
               "this may cause the motor to be unstable"},
        {8217, "The 24 Volts DC voltage was measured to be too low. \r"
               "Possible malfunction of the control electronics may result."},
        {8220, "PWM Locked, the motor has detected an uncontrollable situation\r"
               "and the motor is stopped."},
        {8225, "Shaft rotation detected during initialization."},
        {8227, "STO (Safe Torque Off) -function active"},
        {8228, "Internal HW has detected a fault condition."},
        {8301, "This enables the wraparound handling of the absolute multiturn encoder.\r"
               "Positions are stored in flash when the motor is powered down.\r"
               "The Absolute positioning -tab is removed since information on this tab is obsolete when the "
               "wraparound handling\r"
               "is enabled."},
        {8302, "Default cycle time is 1.3ms unless this checkbox is checked."},
        {10022, "0=Disabled, Follow error\r"
                "It is possible to define the maximum allowable difference between the actual\r"
                "position of the motor and the desired position.\r"
                "Depending on the setting of the servo filter etc., this position difference\r"
                "will change. For protection it can be useful to define that the difference is not\r"
                "allowed to exceed for example 500 counts.\r"
                "If a mechanical collision occurs, the position difference will typically be exceeded\r"
                "and cause a follow error making the motor passive with no further movement.\r"
                "The default value is 0, meaning that the feature is disabled."},
        {10026, "0=Disabled, Function error\r"
                "Similar to Follow Error but the number of difference counts is only measured from\r"
                "the point where the peak torque is reached, making it impossible for the motor to\r"
                "follow the commanded movement. Default is 0, meaning that the feature is disabled."},
        {10028, "Position limit Min. and Max.\r"
                "Same as the physical limit switches but performed by software.\r"
                "Default is 0, meaning that the feature is disabled."},
        {10030, "Position limit Min. and Max.\r"
                "Same as the physical limit switches but performed by software.\r"
                "Default is 0, meaning that the feature is disabled."},
        {10032, "Error acceleration\r"
                "If an unrecoverable error occurs, it can be expedient to use a controlled\r"
                "deceleration instead of a sudden stop. If the inertia of the system is high\r"
                "and the mechanical parts are weak, a sudden stop may cause damage and unintended\r"
                "behaviour. Use this parameter to define the deceleration during an unrecoverable\r"
                "error. Default is 0, meaning that the feature is disabled."},
    };
    // Returned by reference, not by value. The last test compares the result of find from one call
    // with end() from another, which is valid only because both belong to the same map.
    return hints;
}

// The ids the big-servo rows reach that have no text.
constexpr int BigServoIdsWithoutText[] = {10023, 10027, 10029, 10031, 10033, 8204, 8205, 8206, 8210,
                                          8214,  8218,  8219,  8221,  8222,  8223, 8224, 8226, 8229};

// The Vox400 unit's hints and the ids its rows reach that have no text.
TEST(ProgramStrings, Vox400HintTextsByteForByte)
{
    const std::map<int, std::string_view>& hints = BigServoHintTexts();
    for (const auto& [id, bytes] : hints)
        EXPECT_EQ(ProgramString(id), bytes) << id;
    EXPECT_NE(ProgramString(8031).find("if the VOX motor is used"), std::string_view::npos);
    EXPECT_TRUE(ProgramString(1).empty());
    // Rows can reach these ids by counting on from a hint. An Edit with hint 10022 leads to 10023
    // for its unit label, and likewise 10026, 10028, 10030 and 10032 to the id after them. From
    // 8200 to 8229, the ids listed here fill exactly the gaps between the ids that have a text.
    for (const int id : BigServoIdsWithoutText)
        EXPECT_TRUE(ProgramString(id).empty()) << id;

    // The Vox400 source holds the new ids and nothing else.
    std::set<int> own;
    for (const TProgramString& hint : Vox400HintTexts())
        own.insert(hint.Id);
    std::set<int> expected;
    for (const auto& [id, bytes] : hints)
        expected.insert(id);
    // These ten belong to the small servo's source. Copying one of them into the Vox400 source
    // would fail twice: here as an unexpected id, and in the test that allows an id one source
    // only.
    for (const int shared : {8015, 8016, 8017, 8018, 8019, 8020, 8022, 8023, 8104, 8105})
        expected.erase(shared);
    // Like the Dul75 check, this works in both directions, so a hint added to the Vox400 source
    // has to be added to the big-servo map too.
    EXPECT_EQ(own, expected);
}

// The hint ids the rows of a family's table name; withDerived adds every id a control derives
// from its HintId: the unit label of an Edit, the radio buttons of a RadioGroup2, the item
// labels of a BitList and the bit explanations of a BitStrView.
std::set<int> HintIdsOfFamily(int family, bool withDerived = false)
{
    // The set removes repetitions across rows and lists, so its size is the number of different
    // ids and two families can be compared without regard to row order.
    std::set<int> ids;
    const ParamListDirectory& lists = *FamilyParamLists(family);
    for (const TParamList* list : {&lists.Pages(), &lists.Status(), &lists.Test()})
        for (int i = 0; i < list->RowCount; ++i) {
            const InitParamRow& row = list->FirstRow[i];
            const int code = row[colControlCode].Int;
            // Info and BitView rows are passed over only when derived ids are asked for. Without
            // them, the hint cell of such a row counts like that of any other control. The two
            // modes therefore don't simply differ by added ids: an id that only an Info row names
            // is missing from the larger set.
            if (code == ccBar || code == ccPage || (withDerived && (code == ccInfo || code == ccBitView)))
                continue;
            const int hint = row[IsRegisterLayout(code) ? colHintId : colBitHintId].Int;
            if (hint == 0)
                continue;
            // The row's own id goes in before the derived ones are worked out. A control that
            // derives nothing still contributes it, and so does one whose item count is 0.
            ids.insert(hint);
            if (!withDerived)
                continue;
            // This is the end of the range of offsets, not included itself. It stays 0 for
            // controls without derived ids, so the loop below doesn't run for them.
            int derived = 0;
            // Two offsets, 0 and 1: the hint of the field and that of its unit label. A field with
            // hint 8015 gives 8015 and 8016.
            if (code == ccEdit)
                derived = 2;
            else if (code == ccRadioGroup2)
                derived = row[9].Int + 1;
            else if (code == ccBitList)
                derived = row[10].Int;
            else if (code == ccBitStrView)
                derived = row[colBitWidth].Int;
            // Radio buttons start one id after the group's hint, while the first item of a BitList
            // or BitStrView uses the hint id itself. A RadioGroup2 with hint 8027 and 3 in cell 9
            // would give 8028, 8029 and 8030. A BitList with hint 8060 and 7 in cell 10 would give
            // 8060 to 8066. The one added to the button count above makes up for the later start.
            for (int offset = code == ccRadioGroup2 ? 1 : 0; offset < derived; ++offset)
                ids.insert(hint + offset);
        }
    return ids;
}

// Every hint id a Vox400 row names has a text; the Vox402 and Vox800 rows name the same ids.
TEST(ProgramStrings, EveryHintIdOfTheVoxRowsHasAText)
{
    // Only ids that stand in the rows themselves are collected here. Derived ids are left out
    // because some of them have no text, such as 10023, and would fail the check below.
    const std::set<int> vox400 = HintIdsOfFamily(14);
    // Guards the loop that follows: if the walk found too few ids, or none, the text check would
    // pass with little or nothing checked. A row that names a further hint needs a new count.
    EXPECT_EQ(vox400.size(), 26u);
    for (const int id : vox400)
        EXPECT_FALSE(ProgramString(id).empty()) << id;
    // Once the sets are equal, the texts just checked for family 14 hold for these two families as
    // well, so the loop isn't repeated for them.
    EXPECT_EQ(HintIdsOfFamily(46), vox400);
    EXPECT_EQ(HintIdsOfFamily(6), vox400);
}

// The Vox1500 and Vox3000 rows bring no text of their own: each id they reach has the big-servo
// text or, for the listed ones, none.
TEST(ProgramStrings, TheVox1500RowsReachTheBigServoTexts)
{
    // Starts with the ids that have a text. Together with the ids known to have none, this is the
    // full set that the rows of both families must reach.
    std::set<int> expected;
    for (const auto& [id, bytes] : BigServoHintTexts())
        expected.insert(id);
    expected.insert(std::begin(BigServoIdsWithoutText), std::end(BigServoIdsWithoutText));
    for (const int family : {22, 38}) {
        // Adds the family number to any failure in this round of the loop, as the checks below
        // give at most the hint id.
        SCOPED_TRACE("family " + std::to_string(family));
        // Derived ids are needed here. Without them the unit labels, button hints and bit
        // explanations would be absent, and the set could not match the full list of texts.
        const std::set<int> reached = HintIdsOfFamily(family, true);
        // Fails in both directions. A row that reaches an id outside the two lists shows up, and
        // so does a text or listed gap that no row of this family leads to any longer.
        EXPECT_EQ(reached, expected);
        for (const int id : reached) {
            // An id that isn't in the map is expected to give an empty text. The comparison goes
            // by length and bytes, so a default view equals any other empty one. This way the
            // known gaps are checked in the same loop as the texts.
            const auto text = BigServoHintTexts().find(id);
            EXPECT_EQ(ProgramString(id), text == BigServoHintTexts().end() ? std::string_view() : text->second) << id;
        }
    }
    EXPECT_NE(ProgramString(8031).find("if the VOX motor is used"), std::string_view::npos);
    EXPECT_EQ(ProgramString(8228), "Internal HW has detected a fault condition.");
}

} // namespace
} // namespace vx
