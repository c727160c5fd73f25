// The dialog's message texts (the built-in English ones, which the language library replaces),
// the status table and the pass-through guard setting.
#include "update/gui/FirmwareUpdate.h"

#include "platform/qt/SettingsStore.h"

#include <array>
#include <charconv>

namespace vx {

namespace {

// The position is the meaning: StatusText uses entries 0 to 14 as status codes, and the dialog
// picks later ones by number, such as 23 for the serial port. Neighbouring literals without a
// comma form one entry, so a lost comma joins two texts and shifts all that follow. An array left
// short would end in null pointers, which a std::string cannot be assigned from.
constexpr std::array<const char*, 44> DefaultTexts = {
    "Starting",
    "Please wait - resetting motor",
    "Connecting - Please turn off/on the motor",
    "Connected",
    "Got setup",
    "Erasing",
    "Transfering",
    "Transfer OK",
    "Done",
    "Failed!",
    "Aborted!",
    "Transfering EPP",
    "Erasing",
    "Testing communication",
    "Writing to flash",
    "Selected module firmware version will not work with the motor firmware in the attached motor due to "
    "different\ninternal communication protocol used.\nUsing the chosen module firmware, please update the motor "
    "firmware afterwards.\n\nProceed with the firmware update anyway?",
    "Selected motor firmware version will not work with the firmware in the attached module due to "
    "different\ninternal communication protocol used.\nFor VOX400/800 use firmware version V2.00 or greater with "
    "module firmware V3.00 or greater\n\nProceed with the firmware update anyway?",
    "Selected motor firmware version will not work with the firmware in the attached module due to "
    "different\ninternal communication protocol used.\nFor VOX50-141 use firmware version V9.00 or greater with "
    "module firmware V3.00 or greater\n\nProceed with the firmware update anyway?",
    "Firmware mismatch",
    "Remember to update the motor firmware",
    "Remember to update the module firmware",
    "Hardware and firmware doesnt match, are you sure?",
    "Error loading firmware file",
    "Error opening serial port",
    "The firmware update failed\nErrors:",
    "Do you want to set the module settings to factory defaults?\nSettings include IPaddress, subnetmask, gateway "
    "-settings and cyclic data setup.",
    "Set factory defaults in the module?",
    "The program still exists in the motor\nDo you want to clear the program?",
    "The program still exists in the module\nDo you want to clear the program?",
    "Warning",
    "New updates found",
    "No new updates",
    "Failed to connect to the internet",
    "error in .vaf file:",
    "Sorry, this firmware file doesn't contain any release notes",
    "Info",
    "Error reading the file",
    "Error!",
    "",
    "",
    "",
    "",
    "Checking for new updates",
    "Update error",
};

// Entry 15 is already a question of the dialog, so a larger limit would let a status code show it.
constexpr int HighestStatus = 14;

// These codes carry a percentage in value; for others it can mean something else, such as the
// loader kind with code 9.
bool ShowsPercent(int code)
{
    return code == 6 || code == 11 || code == 12 || code == 14;
}

} // namespace

std::vector<std::string> DefaultFirmwareUpdateTexts()
{
    // TextCount must be at least 44, or the loop writes past the end. Entries beyond the defaults
    // stay empty strings.
    std::vector<std::string> texts(TfrmUpdate::TextCount);
    for (std::size_t i = 0; i < DefaultTexts.size(); ++i)
        texts[i] = DefaultTexts[i];
    return texts;
}

// Code 6 with value 42 gives "Transfering 42%", code 8 gives "Done" whatever the value, and code
// 15 or a negative code gives an empty text.
std::string TfrmUpdate::StatusText(int code, int value) const
{
    if (code < 0 || code > HighestStatus)
        return {};
    std::string text = FTexts[static_cast<std::size_t>(code)];
    if (ShowsPercent(code))
        text += " " + std::to_string(value) + "%";
    return text;
}

// Accepts a decimal number or a hexadecimal one after 0x or 0X, up to 65535: "0x1F" gives 31,
// "65536" gives no value. A lone "0x" is too short to count as hexadecimal; it is read as decimal,
// stops at the x and is refused.
std::optional<std::uint16_t> ParsePassThroughGuard(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be used up, so a trailing blank or unit is refused. from_chars skips no
    // leading blanks and takes no sign for an unsigned type, and a number too large for the type
    // comes back as an error.
    if (first == last || error != std::errc{} || end != last || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// A missing store, a failed read and an unreadable value all give the same empty result, so the
// caller cannot tell them apart.
std::optional<std::uint16_t> ReadPassThroughGuard(const TSettingsStore* settings)
{
    std::string text;
    if (!settings || settings->ReadText("PassThroughGuard", text) != TReadStatus::Ok)
        return std::nullopt;
    return ParsePassThroughGuard(text);
}

} // namespace vx
