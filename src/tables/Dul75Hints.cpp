// Hint texts of the Dul75 family's rows. Line breaks and the blanks around them are the texts'
// own. The rows also use 8015, 8016, 8019 and 8020, which the small servo's hints hold with the
// same texts.
#include "tables/Dul75Hints.h"

namespace vx {

namespace {

// Each id is a key that rows hold, so an id must not be changed without the rows that use it. The
// Dul85 rows refer to several of these entries as well, such as 8072, 8107 and 8132, and an edit
// here changes the hint in both families. Ids 8071, 8073 and 8075 carry the same text but stay
// separate entries, since a look-up goes by id and not by wording. Adjacent literals join into one
// string without a separator, so each line break and blank must stand inside the quotes.
constexpr TProgramString Dul75Hints[] = {
    {8070, "The voltage that must be measured at powerup before \r"
           " absolute position and error log can be saved to flash."},
    {8071, "Click on the unit to select an alternative unit"},
    {8072, "The number of times the Acceptance Voltage is measured at powerup before \r"
           " absolute position and error log can be saved to flash."},
    {8073, "Click on the unit to select an alternative unit"},
    {8074, "Absolute position and error log will be saved to flash the first time a voltage below this value "
           "is measured."},
    {8075, "Click on the unit to select an alternative unit"},
    {8076, "Select at which analog input the Save Voltage and Acceptance voltage is measured \r"
           " Voltage range: \r"
           " IO1-8 Unfiltered: 0 - 5V \r"
           " IO1-8 Filtered: 0 - 5V  \r"
           " Bus Voltage: 0 - 47.9 V  \r"
           " CVI voltage: 0 - 47.9 V"},
    {8078, "Singleturn absolute encoder will copy the actual value of the internal absolute \r"
           "magnetic encoder to P_IST automatically at early powerup. \r"
           "Multiturn absolute encoder will first copy the saved value of P_IST from the last \r"
           "powerdown into P_IST, and then adjust P_IST according to the difference \r"
           "between the actual value of the internal absolute encoder and the saved value\r"
           "of the internal absolute encoder. \r"
           "This will only work if the axis has been turned <180 deg. since the last powerdown."},
    {8080, "Position limit setup for normal operation or\n"
           "Position limit for rotary table setup.\n"
           "Please find settings in the 'Advanced' -tab for rotary table setup."},
    {8098, "The lamps shows the status of the digital inputs as On or Off.\r"
           "The value to the right shows the analog voltage of one of\r"
           " the inputs. The number in bold shows which input.\r"
           "Click on a lamp to select that input for analog display."},
    {8106, "If checked, the In Physical Position bit in the Run Status register will be updated to show\r"
           "if the follow error is outside the AutoCorrection In Position Window.\r"
           "If cleared, the In Physical Position bit will only be updated after a movement has finished."},
    {8107, "Select how many milliseconds the AutoCorrection should wait after each\r"
           "movement attempt before testing if the actual position is within the In Position Window."},
    {8108, "If non-zero, enables AutoCorrection that will try this number of times\r"
           "to complete a movement that did not reach the physical position."},
    {8109, "Size of the position window the target position must lie within after a\r"
           "movement for the AutoCorrection to accept it as being in physical position."},
    {8110, "You must set your load factor correctly, \r"
           "before you can tune your filter setup."},
    {8132, "PDO configuration, if 'Use Beckhoff CAN configuration' is selected, TxPDO4 is configured\n"
           "to transmit the 16-bit register and the 32bit register\n"
           "if 'Use Beckhoff CAN configuration'  isnt selected the registers are transmitted\n"
           "in TxPDO22."},
    {8145, "External incremental encoder configuration (NOT for SSI encoder use)\r"
           "Select the signal configuration."},
};
// The look-up is a binary search and could miss entries that are out of order, so a misplaced row
// stops the build here. Equal neighbours fail too: 8076 followed by 8078 passes, while a second
// 8078 would be refused because the search could reach just the first of the two.
static_assert(IsSortedById(Dul75Hints));

} // namespace

// Gives ProgramStringSources its second source, searched after the small servo's texts. Gaps
// between ids are allowed: a search for 8077 lands on 8078, sees a different id and yields no text
// from this source.
std::span<const TProgramString> Dul75HintTexts()
{
    // The array converts to a span that takes its length from the array type, so a new entry needs
    // no count. No text is copied, and the array has static storage, so the span stays valid while
    // the program runs.
    return Dul75Hints;
}

} // namespace vx
