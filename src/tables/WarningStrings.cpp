/*
 * Holds a constant table of English warning texts and hands it out whole as a span. A warning has
 * a short title and a longer explanation 100 ids apart, so warning 3 is titled by 20003 and
 * explained by 20103. The order by id is checked while compiling, and nothing is built or changed
 * at run time.
 */
#include "tables/WarningStrings.h"

namespace vx {

namespace {

// The ids have gaps, 20009 is followed by 20011 and that by 20100, so a position in the array does
// not give the warning number. Neighbouring literals of one entry are joined with nothing between
// them, which is why a piece that breaks off in mid-sentence ends in a space. 20005 and 20105 each
// hold one %s, so they need a formatting step with one string argument before they are shown.
constexpr TProgramString Entries[] = {
    {20000, "Save in flash is required"},
    {20001, "I/O Type must be serial, when using module"},
    {20002, "Motor will not move, Max Velocity = 0"},
    {20003, "Gear ratio must not exceed 1023"},
    {20004, "Don't use 'Power up: ' homing mode with module connected"},
    {20005, "The VOX00-Rx requieres startup mode = \"%s\""},
    {20006, "This Veltrix should only be used with VOX00-Rx Version 1.11 or higher"},
    {20007, "The new S-Curve setting will first be active after passive mode"},
    {20008, "Firmware mismatch, please check for latest firmware versions in both module and motor. "},
    {20009, "Please check Modbus UART settings. Settings are incorrect."},
    {20011, "Old firmware version detected."},
    {20100, "Some parameters only have effect when the motor is powered up. Therefor it's required to save the "
            "setup in flash, before the changes take effekt.\nThe parameters that requires save in flash is:\n"
            "\tI/O Type\n\tInput type\n\tFast input filter\n\tInvert pulse input direction"},
    {20101, "Please set the I/O Type = Serial Data, because the module needs to communicate with the VOX Motor "
            "through the I/O."},
    {20102, "Do not set the velocity to 0, because the motor will move.\nIf you are doing a zero search, the zero "
            "search might newer finish."},
    {20103, "If the gear ratio exceeds 1023 the gear calculations will overflow and the movement will be "
            "inpredictable."},
    {20104, "You must not select an automatic zero search mode, when using a module. Because the module has no way "
            "to detect that the zero search is in progress.\nIf you are using a VOX00-Rx module you should enable "
            "power up homing on the -Rx page and download the format again."},
    {20105, "The format of the VOX00-Rx module expects \"%s mode\" as startup mode, you must select the correct "
            "startup mode or the module will not function properly."},
    {20106, "Due to changes in the VOX00-Rx firmware you should upgrade the firmware in the VOX00-Rx module.\n"
            "Please select update firmware... in the update menu"},
    {20107, "When the S-Curve setting is changed the motor will not use the setting immeditaley, but first when the "
            "motor has been in passive mode"},
    {20108, "Due to a different internal communication protocol used between motor and module.The motor firmware "
            "version needs to be at least V9.00 for VOX50-141 and at least V2.0 for VOX400-800 with module firmware "
            "V3.00 or later.\nPlease verify that both the motor and the module is updated."},
    {20109, "Please find the Advanced->ModBus settings and check that it is set to 'Modbus for module'."},
    {20110, "Please dont use O1 or O2 as user defined output, when using the Zek-module."},
    {20111, "The firmware version in the motor is outdated. Halvex strongly recommends that the firmware is updated "
            "in the motor.\n\n\nVeltrix will automatically download the latest version if an Internet connection is "
            "available."},
};
// A new entry has to go in at its place by id, otherwise the build stops here.
static_assert(IsSortedById(Entries));

} // namespace

std::span<const TProgramString> WarningStringTexts()
{
    // The span views the array itself, which has static storage, so it stays valid for the whole
    // run and the caller frees nothing.
    return Entries;
}

} // namespace vx
