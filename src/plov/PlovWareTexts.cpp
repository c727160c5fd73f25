/*
 * Maps scattered language ids onto the dense entries of the text array and fills that array with
 * the built-in English. PlovTextIndex is used for the defaults and the state texts alike;
 * PlovTextLanguageId is its inverse, so a change to the numbering has to be made in both.
 */
#include "plov/PlovWareTexts.h"

#include <utility>

namespace vx {

namespace {

// The order is free, as each id is resolved on its own. An id listed here must be known to
// PlovTextIndex; entries without a line here start empty.
const std::pair<int, const char*> Defaults[] = {
    {3716, "Resume"},
    {3717, "Module Checksum"},
    {3718, "Status"},
    {3719, "Passive"},
    {3720, "Running"},
    {3721, "Single Step"},
    {3722, "Paused"},
    {3723, "Stack Overflow"},
    {3724, "Program Overflow"},
    {3725, "Invalid Command"},
    {3726, "Stopped"},
    {3727, "Error communicating with motor"},
    {3728, "Starting Program"},
    {3729, "Flash Error"},
    {3730, "Flash Checksum Error"},
    {3731, "Checksum error uploading program!"},
    {3732, "State 13"},
    {3733, "State 14"},
    {3734, "State 15"},
    {3735, "State 16"},
    {3764, "State 17"},
    {3765, "State 18"},
    {3831, "Input filter"},
    {3832, "Skip initialization"},
    {3849, "Your program has not been transfered, do you want to transfer it before starting the program?"},
    {3850, "Max program size"},
    {3851, "byte"},
    {3852, "Used prg. memory"},
    {3853, "The program is still too big to be transferred\rwith all the source code\r\nProceed without source code (and "
           "comments)?"},
    {3854, "The program is too big to be transferred with source code and comments\r\nProceed without comments?"},
    {3855, "Your program is not saved, are you sure you want a new program?"},
    {3856, "Do you want to change the program mode of this program?"},
    {3857, "The VOX00-Zek program has not been saved\r\nUpload anyway?"},
    {3858, "Unknown block Type - 0x"},
    {3859, "\r\nAborting Upload.\r\nTry updating Veltrix."},
    {3860, "None"},
    {3861, "Absolute and relative"},
    {3862, "Endless relative"},
    {3863, "Binary source"},
    {3864, "The VOX00-Zek program has not been saved\r\nReplace with program from file?"},
    {3865, "Unable to print.\r\n\r\nThe printing subsystem reported the following error:"},
    {3866, "Page"},
    {3867, "Your program is not saved, are you sure you want to clear the program?"},
    {3714, "Pause"},
    {3869, "Program size is > 8KBytes, do you still want to upload the program from the motor?"},
    {3870, "&Transfer && Start"},
    {3711, "&Transfer"},
};

} // namespace

int PlovTextIndex(int languageId)
{
    if (languageId >= 3716 && languageId <= 3735)
        return languageId - 3716;
    // The second block follows the first without a gap: 3764 gives 20, 3831 gives 87 and 3868
    // gives 124.
    if (languageId >= 3764 && languageId <= 3868)
        return 20 + languageId - 3764;
    switch (languageId) {
    case 3714:
        return 125;
    case 3869:
        return 126;
    case 3870:
        return 127;
    case 3711:
        return 128;
    default:
        return -1;
    }
}

int PlovTextLanguageId(int index)
{
    if (index >= 0 && index <= 19)
        return 3716 + index;
    if (index >= 20 && index <= 124)
        return 3764 + index - 20;
    // Four single ids follow the two blocks; entry 129 has none and ends in the default.
    switch (index) {
    case 125:
        return 3714;
    case 126:
        return 3869;
    case 127:
        return 3870;
    case 128:
        return 3711;
    default:
        return -1;
    }
}

// The result refers into the passed texts or to a static empty string, so the texts must outlive
// it.
const std::string& ModuleStateText(const TPlovTexts& texts, int state)
{
    static const std::string None;
    int id = -1;
    // State 12 gives id 3731 and state 16 gives 3735, the last id of the first block, which is why
    // 17 and 18 need ids of their own.
    if (state >= 0 && state <= 16)
        id = txFirstStateText + state;
    else if (state == 17)
        id = txStateSeventeen;
    else if (state == 18)
        id = txStateEighteen;
    return id < 0 ? None : texts[static_cast<std::size_t>(PlovTextIndex(id))];
}

TPlovTexts DefaultPlovTexts()
{
    TPlovTexts texts;
    // An id that PlovTextIndex answers with -1 would become a huge index here, which operator[]
    // does not check.
    for (const auto& [id, text] : Defaults)
        texts[static_cast<std::size_t>(PlovTextIndex(id))] = text;
    return texts;
}

} // namespace vx
