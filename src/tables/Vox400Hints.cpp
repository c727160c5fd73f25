// Hint texts of the Vox400 unit's rows. Line breaks and the blanks around them are the texts'
// own. The rows also use 8015 to 8020, 8022, 8023, 8104 and 8105, which the small servo's hints
// hold with the same texts. 8228 belongs to error bit 28, which no item lists.
#include "tables/Vox400Hints.h"

namespace vx {

namespace {

// A new entry goes where its id falls in ascending order. Adjacent literals are joined by the
// compiler, so a new source line breaks nothing in the shown text; the break comes from the \r or
// \n inside the quotes. Text 8301 runs over a source line end in this way. The literal is split
// after "\xB1" because a hex escape takes in every hex digit that follows: written in one piece,
// the 1 and 0 of "10V" would become part of the escape. The sign is a single byte, the plus-minus
// sign in Windows-1252, and not its two-byte UTF-8 form.
constexpr TProgramString Vox400Hints[] = {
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
// Checked while compiling, which is possible because the table is constexpr, so an entry put in
// the wrong place stops the build instead of misleading code that counts on the order. Ids need
// not be consecutive: 8041 is followed by 8060, and 8302 by 10022. The order is that of the
// numbers, so the five-digit ids come after the four-digit ones.
static_assert(IsSortedById(Vox400Hints));

} // namespace

// The table has internal linkage, so this function is the way for other units to reach it. The
// span refers to the static array and copies no entries: the caller has nothing to free, and the
// view stays valid for the whole run. As the table is a compile-time constant, the call also works
// during the start-up of other units, whatever their order.
std::span<const TProgramString> Vox400HintTexts()
{
    // The array converts to a span that takes its length from the array bound, so an added or
    // removed hint needs no count changed elsewhere, unlike the small servo's row lists with their
    // constants. The elements are const, so callers can read the entries but not change them
    // through the span.
    return Vox400Hints;
}

} // namespace vx
