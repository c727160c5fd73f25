#pragma once
// The program editor's state without its window: the program, its setup and generated code,
// the motor family, the checksums that say whether the module holds the program, and the
// calculator's and comparison's current commands, which the dialogs edit and code generation
// compiles through (so an added row starts from the last one compiled).
#include "plov/CalcCmd.h"
#include "plov/CompCmd.h"
#include "plov/GraphicProgram.h"
#include "plov/PlovCode.h"
#include "plov/ProgramSetup.h"

#include <memory>
#include <string>

namespace vx {

class IPlovPrompt;

class TPlovWareState {
public:
    // The prompt is not owned and outlives the state.
    explicit TPlovWareState(IPlovPrompt& prompt);
    TPlovWareState(const TPlovWareState&) = delete;
    TPlovWareState& operator=(const TPlovWareState&) = delete;

    // The program's part of a family switch: catalogue tables, the links between catalogue and
    // variables, and the catalogue of both commands.
    void SetMotorType(int family);
    int MotorFamily() const { return FMotorFamily; }

    // Replaces the code. Leaves none for a binary-only program, a program without mode, a
    // declined endless program and whenever a row cannot be compiled (after saying why).
    void GenerateCode();
    const TPlovCode* Code() const { return FCode.get(); }
    void DropCode() { FCode.reset(); }

    CGraphicProgram& Program() { return FProgram; }
    const CGraphicProgram& Program() const { return FProgram; }
    ProgramSetup& Setup() { return FSetup; }
    const ProgramSetup& Setup() const { return FSetup; }
    IPlovPrompt& Prompt() { return FPrompt; }
    CCalcCmd& CalcCommand() { return FCalcCmd; }
    CCompCmd& CompCommand() { return FCompCmd; }

    int ModuleChecksum() const { return FModuleChecksum; }
    void SetModuleChecksum(int checksum) { FModuleChecksum = checksum; }
    int ExpectedChecksum() const { return FExpectedChecksum; }
    bool Transferred() const { return FTransferred; }
    void SetTransferred(bool transferred) { FTransferred = transferred; }
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }

private:
    // False when generation stops here, the question declined.
    bool PrepareStepperProgram();
    void EmitPrologue(TPlovCode& code) const;
    // False, after the message, when the rows do not compile.
    bool EmitElements(TPlovCode& code);

    CGraphicProgram FProgram;
    std::unique_ptr<TPlovCode> FCode;
    ProgramSetup FSetup;
    int FMotorFamily = 0;
    int FModuleChecksum = -1;
    int FExpectedChecksum = -1;
    bool FTransferred = false;
    bool FModified = false;
    IPlovPrompt& FPrompt;
    CCalcCmd FCalcCmd;
    CCompCmd FCompCmd;
};

} // namespace vx
