// Hint texts of the small servo family's rows. Line breaks are the texts' own (\r, \n); "\xB1" is
// the plus-minus sign.
#include "tables/SmallServoHints.h"

namespace vx {

namespace {

// These texts are not the small servo's alone: the Dul85 velocity rows use 8015, for instance, so
// an edit here shows in other families too. In "\xB1" "10V" the literal is split on purpose,
// because 1 and 0 are hex digits and would be read as part of the escape. Blanks at the start of a
// piece, as before "This mode is very powerful", belong to the text and indent it. Some texts
// break lines with \r and others with \n; keep the one an entry already uses. 8016 and 8018 read
// the same but are separate keys.
constexpr TProgramString SmallServoHints[] = {
    {8000, "Select the startup mode"},
    {8001, "The motor will be in complete passive state but communication \r"
           "is active and internal registers can be setup."},
    {8002, "The motor velocity can be controlled using Veltrix software \r"
           "or by sending commands via the serial interface."},
    {8003, "The motor position can be controlled using Veltrix \r"
           "or by sending position commands via the serial interface."},
    {8004, "The position of the motor is controlled by the multifunction I/O, which is configured \r"
           "as input. Either a pulse and direction signal can be applied or a quadrature A and B \r"
           "signal from, for example, an incremental encoder. \r"
           "   This mode is very powerful if the Vox motor is used to upgrade a step motor system \r"
           "or if the motor is used in electronic gear applications such as a flying saw where an \r"
           "external encoder tracks the position of a moving object."},
    {8005, "Same mode as gear mode, except that the input pulses are not buffered so that\r"
           "control strictly follows the input pulses."},
    {8006, "The motor velocity is controlled by a voltage applied at the \xB1" "10V analogue input. \r"
           "This mode can be used in several applications but typical applications include main-\r"
           "taining variable but constant speed in feeding mechanisms or as a slave driver in multi-\r"
           "axis systems with a master position controller for several axes."},
    {8007, "Same function as Analogue Velocity Mode but a deadband around zero is inserted. \r"
           "The deadband is +/-600mV. This feature is useful if a potentiometer or similar device \r"
           "is used to control the speed of the motor since the motor will be stationary if the \r"
           "input voltage is almost at zero."},
    {8008, "This mode is similar to Gear mode but it is possible to increase or decrease the \r"
           "position of the motor by adjusting the voltage applied to the \xB1" "10V input. A Typical \r"
           "application is feeding mechanisms that require 'on-the-fly' adjustment."},
    {8009, "The motor torque is fully controlled by a voltage applied at the \xB1" "10V analogue input. \r"
           "This mode is useful if the motor is used for winding applications where a constant \r"
           "torque is required in the process. Another typical application is as a slave driver in \r"
           "multi-axis systems with a master position controller for several axes. The update \r"
           "frequency is 521 Hz. Use Analogue Torque (Direct) if a higher bandwidth is required."},
    {8010, "Same function as Analogue Torque mode but the update frequency is much higher (7812Hz). \r"
           "Please note that the top speed and acceleration are NOT controlled in this mode. \r"
           "Use Analogue Torque Mode if this limitation is required."},
    {8011, "This mode is a bit similar to Gear mode or Analogue Velocity/Gear mode. The position \r"
           "of the motor is controlled by the multifunction I/O, which is configured as input. \r"
           "Either a pulse and direction signal can be applied or a quadrature A and B signal from, \r"
           "for example, an incremental encoder. \r"
           "   The gear ratio specified will determine the basic gear ratio between the applied pulses \r"
           "and the motor movement. The special feature in this mode is that the basic gear \r"
           "ratio can be changed +/-5% depending on the voltage applied to the analogue input. \r"
           "+10V will adjust the gear ratio +5% higher and -10V will lower the gear ratio 5%. \r"
           "A Typical application is feeding mechanisms that require 'on-the-fly' adjustment."},
    {8012, "Similar to gear mode but the position range can be limited in such a manner that the \r"
           "motor changes direction everytime the upper limit is met and also if the lower limit \r"
           "is met. Both limits can be adjusted. The mode is intended to be used for controlling \r"
           "a wire/cable guider on a winding maschine. The guide will follow the position of the \r"
           "coil driven by a 'main motor' and by using this mode it is possible to feed the wire in \r"
           "a very precise position regardless which speed the 'main motor' is running at."},
    {8013, "The motor will move a certain distance or go to one of 2 positions depending on the \r"
           "voltage at the analogue input. The voltage at the analogue input will be seen as a digital \r"
           "signal meaning either logic low or logic high. \r"
           "   The distance or positions can be setup in 2 internal registers and saved permanent in \r"
           "the motor."},
    {8014, "The position of the motor will change proportional with the voltage at the analogue \r"
           "input between the zero position and a predefined position. \r"
           "   A typical application could be controlling a valve position using a voltage or a current \r"
           "control signal."},
    {8015, "Enter a negative velocity to invert the direction"},
    {8016, "Click on the unit to select an alternative unit"},
    {8017, "Enter a negative torque\n"
           " to invert the home sensor trig level\n"
           "Torque specified from 0% to +/-300%"},
    {8018, "Click on the unit to select an alternative unit"},
    {8019, "The Motor will go to this\n"
           "position, after the zero search"},
    {8020, "Remember to save in flash after a change to this parameter"},
    {8021, "Please notice that the undervoltage has a hysteresis on 25%\r"
           "Ex. if Min voltage is 20v, the voltage must be\r"
           "20v+25%=25v before the undervoltage condition is released"},
    {8022, "Torque specified from 0% to 300%\n"
           "100% = maximum allowed continuable torque"},
    {8023, "This movement type is used when a module is activating a position register\r"
           "Please notice that some modules are changing this setting automatically"},
    {8024, "This feature requires firmware version 7.4 or higher"},
    {8049, "The motor is in the target position according to the values specified \r"
           "in the fields \"In Position Window\" and \"In Position Count\"."},
    {8050, "The motor is accelerating in the CW direction \r"
           "(or decelerating in CCW direction)."},
    {8051, "The motor is decelerating in the CW direction \r"
           "(or accelerating in CCW direction)."},
    {8052, "The DC voltage on the main supply was measured to be \r"
           "lower then the value in the register \"Min Voltage\"."},
    {8053, "The legal position range has been exceeded. \r"
           "Supervision is disabled to make it possible to return to the legal position range. \r"
           "Supervision will be reactivated when position gets within the legal range."},
    {8104, "Move to the start position and stop there until you remove this checkmark again.\r"
           "When the checkmark is removed, the coil operation will start immediately."},
    {8105, "Normally, coil operation will not start until a start command or signal has been received.\r"
           "If this option is selected, operation will start from any position and move first\r"
           "to either end position depending on the checkmark in \"Start Direction\" above.\r"
           "Also useful for testing."},
    {8124, "For FastVox commands, see section 4.5.7 in the Vox-manual"},
    {8125, " Enable SSI-encoder support, remember to setup IO on MAIN-tab.\n"
           " Encoder value is stored in register P8.\n"
           "Remember to setup IO2 as\n"
           "User controlled if IO2 is used as 24V power source\n"
           "for the encoder attached."},
    {8126, " Set's P_IST and P_SOLL to encoder value at startup."},
    {8127, " Reset encoder position to preset value stored\n"
           "in register P5. Follow this procedure:\n"
           " 1. Reset motor to get encoder value\n"
           "2. Activate reset\n"
           "3. Save in flash"},
    {8128, " Encoder position, scaled to motor resolution\n"
           "(1024 = encoder res. motor = 4096, so P8 = EncoderPos x 4)"},
    {8129, " Setup IO1 user controllable, default IO1 is used as 'In position' -output"},
    {8130, " Setup IO2 user controllable, default IO2 is used as 'In position' -output"},
    {8131, " Set/Reset output, remember that output is inverted, this can be altered by\n"
           "setting up the 'Invert output 1(O1)' and 'Invert output 1(O2)'"},
    {8150, "The temperature in the motor windings or power electronics is \r"
           "too high because the RMS-value of the phase currents has been \r"
           "too high within a period of time.\r"
           "Could also be the average velocity has exceeded the Max. velocity\r"
           "setup value (see 'Max. velocity surveillance' on the 'Advanced' -tab)."},
    {8151, "The value of the position follow error has been measured \r"
           "to be too high compared to the value configured in the \r"
           "field \"Follow error\"."},
    {8152, "The value of the accumulated Function Error is higher \r"
           "than the limit set in the field \"Function Error Max\". \r"
           "The velocity profile function is corrected each time \r"
           "the torque limit is exceeded. \r"
           "Corrections are accumulated in the \"Function Error\" register."},
    {8153, "The temperature in the power dump resistor is too high, \r"
           "because the power dissipation in the resistor has \r"
           "been too high within a period of time."},
    {8155, "Build in encoder has lost the current position. "},
    {8156, "Build in encoder did a false reed - sensor reading."},
    {8157, "The value of \"Actual Position\" is outside the limits \r"
           "selected in the fields \"Position limit max\" and \"Position limit min\"."},
    {8161, "A phase current has been measured to be Out of Range. \r"
           "A control loop is unstable, or the motor has been physically blocked. \r"
           "The \"Current Filter\" setup has been changed to default values."},
    {8162, "The voltage of the intermediate DC powersupply has been measured to be \r"
           "lower than the limit selected in the regiser \"Min voltage\". \r"
           "This has resulted in an error as configured in the setup of \r"
           "\"Undervoltage handling\"."},
    {8300, "Power saving feature, puts motor into passive-mode when the motor is in position.\r"
           "If the motor gets out of position, it is put into the startup mode again."},
    {10181, "0=Disabled, Max. average velocity before motor is stopped using all available power.\r"
            "If Max. average velocity is exceeded 'OHM'ic loses too high' -error is raised.\r"
            "Function is available from firmware version 8.02."},
};
// Put a new entry at its place by id and not at the end: 8025, for example, belongs between 8024
// and 8049. The check compares neighbours only and needs no consecutive ids, so the jump from 8300
// to 10181 is accepted. It covers this array alone and does not notice an id that another source
// holds as well; since this source is searched first, its text would then hide the other one.
static_assert(IsSortedById(SmallServoHints));

} // namespace

// First in the order of ProgramStringSources, so ids found here end the look-up at once. Other ids
// pass through: for 8700 the search here stops at 10181, which does not match; the Dul75 texts end
// at 8145 and give nothing either, and the Dul85 texts then supply the hint. An entry with an
// empty text would be treated like a missing one, and the search would go on to the next source.
std::span<const TProgramString> SmallServoHintTexts()
{
    // Returns a view of the constant array and not a copy. Both the array and the literals behind
    // its string views last as long as the program, so callers may keep the span or a text taken
    // from it. The length comes from the array type and follows when entries are added.
    return SmallServoHints;
}

} // namespace vx
