// What the module reports and holds of the program: its information record, its status reports,
// and the reset and clear that leave the module an empty program; the setup command.
#include "plov/PlovWareState.h"

#include "plov/PlovPrompt.h"

namespace vx {

namespace {

constexpr int DownloadEnded = 12;
constexpr int ModuleStopped = 7;
constexpr int FlashChecksumError = 11;

std::uint8_t RecordByte(std::span<const std::uint8_t> record, std::size_t at)
{
    return at < record.size() ? record[at] : 0;
}

} // namespace

void TPlovWareState::SetModuleInfo(std::span<const std::uint8_t> record)
{
    FFlashSize = RecordByte(record, 2) | (RecordByte(record, 3) << 8);
    FModuleBinaryVersion = RecordByte(record, 5);
    FModuleType = RecordByte(record, 0);
}

int TPlovWareState::TakeModuleStatus(int state, std::uint16_t checksum)
{
    int module = checksum;
    if (state == DownloadEnded) {
        // The link's own report after a download carries no checksum.
        module = FExpectedChecksum;
        FAfterDownload = true;
    } else if (state == ModuleStopped) {
        if (FAfterDownload)
            module = FExpectedChecksum;
    } else if (state == FlashChecksumError) {
        if (checksum == 0 && FExpectedChecksum < 1)
            state = 0;
    } else {
        FAfterDownload = false;
    }
    FModuleChecksum = module;
    FTransferred = FExpectedChecksum != -1 && FExpectedChecksum == module;
    return state;
}

void TPlovWareState::ResetToEndOnly()
{
    FCode.reset();
    while (!FProgram.IsEmpty())
        FProgram.RemoveElement(FProgram.Elements().back().Index);
    // The module's checksum of an erased program: that of the end instruction alone.
    TPlovCode endOnly(1, FSetup, FMotorFamily);
    endOnly.EmitEndOfProgram(0);
    endOnly.Link();
    FExpectedChecksum = endOnly.GetChecksum();
    FTransferred = FModuleChecksum == FExpectedChecksum;
    FProgram.SetProgramMode(pmBinaryOnly);
}

void TPlovWareState::FinishReset()
{
    FProgram.SetProgramMode(pmNone);
    FView->Relayout();
    FModified = false;
    FExpectedChecksum = -1;
    FView->EndJumpTargetChoice();
    FSetup = {};
}

void TPlovWareState::ResetProgram()
{
    ResetToEndOnly();
    FinishReset();
}

void TPlovWareState::ClearProgram()
{
    if (FModified && !FPrompt.Ask(Text(txClearUnsaved), "Confirm", EPlovButtons::YesNo))
        return;
    ResetToEndOnly();
    Report(peTransfer, 0, 0);
    FinishReset();
}

void TPlovWareState::EditSetup()
{
    const ProgramMode mode = FProgram.GetProgramMode();
    const bool modeShown = mode == pmRelativeAbsolute || mode == pmEndlessRelative;
    const int current = modeShown ? static_cast<int>(mode) - 1 : -1;
    ProgramSetup setup = FSetup;
    int choice = current;
    if (FView->ShowSetupDialog(setup, choice)) {
        FSetup = setup;
        if (modeShown && choice != current && FPrompt.Ask(Text(txChangeProgramMode), "Confirm", EPlovButtons::YesNo))
            FProgram.SetProgramMode(choice == 1 ? pmEndlessRelative : pmRelativeAbsolute);
        FModified = true;
        FExpectedChecksum = -1;
    }
    FView->UpdateTransferCaption();
}

} // namespace vx
