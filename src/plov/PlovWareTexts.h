#pragma once
// The program editor's replaceable texts: 130 entries, most of them filled from the language
// library by id; each starts with its built-in English text (empty where none exists yet).
#include <array>
#include <string>

namespace vx {

constexpr int PlovTextCount = 130;
using TPlovTexts = std::array<std::string, PlovTextCount>;

// Language ids of texts the library code uses.
enum EPlovTextId : int {
    txResume = 3716,
    txModuleChecksum = 3717,
    txStatus = 3718,
    txFirstStateText = 3719,  // + module program state 0 to 16
    txUploadChecksumError = 3731,
    txStateThirteen = 3732,  // + state - 13, to 3735 for state 16
    txStateSeventeen = 3764,
    txStateEighteen = 3765,
    txStartUntransferred = 3849,
    txMaxProgramSize = 3850,
    txByte = 3851,
    txUsedMemory = 3852,
    txStillTooBig = 3853,
    txTooBigWithRemarks = 3854,
    txNewUnsaved = 3855,
    txChangeProgramMode = 3856,
    txUploadUnsaved = 3857,
    txUnknownBlock = 3858,
    txUnknownBlockEnd = 3859,
    txInputFilter = 3831,
    txSkipInitialization = 3832,
    txFirstProgramType = 3860,  // + program mode 0 to 3
    txLoadUnsaved = 3864,
    txPrintFailed = 3865,
    txPage = 3866,
    txClearUnsaved = 3867,
    txPause = 3714,
    txAskUpload = 3869,
    txTransferAndStart = 3870,
    txTransfer = 3711,
};

// The text of a module program state up to 18; empty for any other.
const std::string& ModuleStateText(const TPlovTexts& texts, int state);

// The entry that holds the language id; -1 for an id the table does not hold.
int PlovTextIndex(int languageId);
// The language id of the entry; -1 for the entry without one.
int PlovTextLanguageId(int index);
TPlovTexts DefaultPlovTexts();

} // namespace vx
