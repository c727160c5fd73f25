/*
 * Turns the editor's program into module code and notes whether the module already holds it.
 * GenerateCode drops the old code, lets PrepareStepperProgram adjust mode and setup, then emits
 * prologue, rows and end into a new object that becomes the current code only once linking has
 * succeeded. The commands used for compiling work on the program's own catalogue, so the
 * constructor and SetMotorType join these parts before generation can run.
 */
#include "plov/PlovWareState.h"

#include "plov/CodeGenerator.h"
#include "plov/PlovPrompt.h"

namespace vx {

namespace {

// Element numbers are 16-bit and signed in the assembler.
constexpr int MaxElementCount = 0x7FFF;
// Takes the input filter value in the prologue.
constexpr std::uint8_t EnabledDebounceVariable = 3;
// Takes the combined output flags in the prologue.
constexpr std::uint8_t DedicatedOutputVariable = 6;
constexpr std::uint8_t RelativeAbsoluteCommand = 0x75;

const char* const EndlessQuestion = "This program is in Endless Relative mode\r\nThis mode is not valid for Dul75/85\r\n\r\n"
                                    "It can only be transfered in Abs/Rel mode.\r\nDo you wish to proceed?";
// Shown for two limits: the element count, before any code is emitted, and a failure found after
// linking.
const char* const TooLargeMessage = "The program is too large to be compiled.";

} // namespace

TPlovWareState::TPlovWareState(IPlovPrompt& prompt) : FPrompt(prompt)
{
    FProgram.Catalogue().SetVarTable(&FProgram.VarTable());
    FProgram.VarTable().SetCatalogue(&FProgram.Catalogue());
    FCalcCmd.SetParmList(&FProgram.Catalogue());
    FCompCmd.SetParmList(&FProgram.Catalogue());
}

TPlovWareState::~TPlovWareState() = default;

const std::string& TPlovWareState::Text(int languageId) const
{
    // Static because the result is a reference; ids without an entry share it.
    static const std::string None;
    const int index = PlovTextIndex(languageId);
    return index < 0 ? None : FTexts[static_cast<std::size_t>(index)];
}

void TPlovWareState::Report(TPlovEvent event, int a, int b) const
{
    if (FEventSink)
        FEventSink(event, a, b);
}

void TPlovWareState::SetMotorType(int family)
{
    FMotorFamily = family;
    FProgram.Catalogue().SetMotorType(family);
    // The links are set again once the catalogue has switched family. Existing code stays until
    // GenerateCode runs.
    FProgram.Catalogue().SetVarTable(&FProgram.VarTable());
    FProgram.VarTable().SetCatalogue(&FProgram.Catalogue());
    FCalcCmd.SetParmList(&FProgram.Catalogue());
    FCompCmd.SetParmList(&FProgram.Catalogue());
}

bool TPlovWareState::PrepareStepperProgram()
{
    // Other families pass unchanged. For these two, a refusal returns before anything is altered;
    // otherwise the new mode and the zeroed settings stay in the program and setup, where
    // EmitPrologue reads them.
    if (FMotorFamily != 1 && FMotorFamily != 17)
        return true;
    if (FProgram.GetProgramMode() == pmEndlessRelative) {
        if (!FPrompt.Ask(EndlessQuestion, "Confirm", EPlovButtons::YesNo))
            return false;
        FProgram.SetProgramMode(pmRelativeAbsolute);
    }
    FSetup.InputFilter = 0;
    FSetup.InPositionOnOutput1 = 0;
    FSetup.ErrorOnOutput2 = 0;
    return true;
}

void TPlovWareState::EmitPrologue(TPlovCode& code) const
{
    if (FProgram.GetProgramMode() == pmEndlessRelative)
        code.EmitEndlessPrologue();
    else
        code.EmitFastCommand(0, RelativeAbsoluteCommand);
    code.EmitLoadImmediate(0, FSetup.InputFilter, AutoType);
    code.EmitLoadStore(0, true, true, EnabledDebounceVariable, AutoType);
    if (!FSetup.SkipInitialization) {
        code.EmitSetStartMode(0, 2);
        code.EmitSetMode(0, 2);
    }
    // Two flags in one number: error alone gives 2, both together give 3.
    code.EmitLoadImmediate(0, FSetup.InPositionOnOutput1 + 2 * FSetup.ErrorOnOutput2, AutoType);
    code.EmitLoadStore(0, true, true, DedicatedOutputVariable, AutoType);
}

bool TPlovWareState::EmitElements(TPlovCode& code)
{
    TCodeGenerator generator(code, FProgram, FCalcCmd, FCompCmd, FMotorFamily);
    for (const ProgramElement& element : FProgram.Elements()) {
        const SElementCodeResult result = generator.Generate(element);
        const std::string row = std::to_string(element.Index + 1);
        switch (result.Outcome) {
        case EElementCode::Done:
            break;
        // Does not stop generation: the loop goes on with the next row, unlike the two cases
        // below.
        case EElementCode::UnknownCommand:
            FPrompt.ShowMessage("Generate: CommandID " + std::to_string(element.CommandId) + " not implemented");
            break;
        case EElementCode::Damaged:
            FPrompt.ShowMessage("Row " + row + " is damaged.");
            return false;
        case EElementCode::UndefinedVariable:
            FPrompt.ShowMessage("Row " + row + " uses the user register at address " + std::to_string(result.Address) +
                                ", which is not defined.");
            return false;
        }
    }
    return true;
}

void TPlovWareState::GenerateCode()
{
    FCode.reset();
    if (FProgram.GetProgramMode() == pmBinaryOnly)
        return;
    // A last index of 9 gives 11, one more than the ten row positions.
    const int elementCount = FProgram.GetLastIndex() + 2;
    if (!PrepareStepperProgram() || FProgram.GetProgramMode() == pmNone)
        return;
    // Has to come before the 16-bit casts, where 32768 would turn into -32768.
    if (elementCount > MaxElementCount) {
        FPrompt.ShowMessage(TooLargeMessage);
        return;
    }
    auto code = std::make_unique<TPlovCode>(static_cast<std::int16_t>(elementCount), FSetup, FMotorFamily);
    EmitPrologue(*code);
    if (!EmitElements(*code))
        return;
    code->EmitEndOfProgram(static_cast<std::int16_t>(elementCount));
    code->Link();
    // The emit calls are not checked one by one; their failure is asked for once, here.
    if (code->Failed()) {
        FPrompt.ShowMessage(TooLargeMessage);
        return;
    }
    FCode = std::move(code);
    FExpectedChecksum = FCode->GetChecksum();
    // Generating an unchanged program again therefore keeps it marked as transferred.
    FTransferred = FModuleChecksum == FExpectedChecksum;
}

} // namespace vx
