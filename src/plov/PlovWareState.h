#pragma once
// The program editor's state without its window: the program, its setup and generated code,
// the motor family, the checksums that say whether the module holds the program, and the
// calculator's and comparison's current commands, which the dialogs edit and code generation
// compiles through (so an added row starts from the last one compiled).
#include "plov/CalcCmd.h"
#include "plov/CompCmd.h"
#include "plov/GraphicProgram.h"
#include "plov/PlovCode.h"
#include "plov/PlovEvent.h"
#include "plov/PlovView.h"
#include "plov/PlovWareTexts.h"
#include "plov/ProgramInfo.h"
#include "plov/ProgramSetup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vx {

class IPlovPrompt;

// Why the last transfer image came back empty although there was code to send.
enum class ETransferRefusal { None, TooBig, Declined };

class TPlovWareState {
public:
    // The prompt is not owned and outlives the state.
    explicit TPlovWareState(IPlovPrompt& prompt);
    ~TPlovWareState();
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

    CGraphicProgram& Program() { return FProgram; }
    const CGraphicProgram& Program() const { return FProgram; }
    ProgramSetup& Setup() { return FSetup; }
    const ProgramSetup& Setup() const { return FSetup; }
    IPlovPrompt& Prompt() { return FPrompt; }
    CCalcCmd& CalcCommand() { return FCalcCmd; }
    CCompCmd& CompCommand() { return FCompCmd; }

    // The image that the module takes for the program; empty when there is nothing to send or the
    // user declined. A non-zero value travels in a value block. The image sent is also written
    // to "File.dmp" in the private temporary folder; throws vx::Exception when that fails.
    std::string BuildTransferImage(int value = 0);
    ETransferRefusal LastTransferRefusal() const { return FLastRefusal; }
    // The length of the smallest image the last build tried.
    std::size_t LastImageLength() const { return FLastImageLength; }
    // pcNew, pcSetup, pcLoadImage (from the stream's start) and pcClear here; pcInfo and pcPrint
    // through the view.
    void DoProgramCommand(TPlovProgramCommand command, TByteStream* stream = nullptr);
    // Replaces the program by the source in the bytes, after asking when it has unsaved changes.
    // Raises TErr (code 0) with the reader's text on a damaged source, changing nothing.
    void LoadSourceFromStream(std::span<const std::uint8_t> source);
    // Generates the code, then measures the program for the information dialog.
    SProgramInfo ProgramInfo();
    // Appends the source, remarks kept, when the program has elements. Raises TErr when a row
    // does not write, appending nothing.
    void SaveSourceToStream(std::vector<std::uint8_t>& target);

    // Not owned; null gives the view that does nothing.
    void SetView(IPlovView* view) { FView = view ? view : &FNullView; }
    void SetEventSink(TPlovEventSink sink) { FEventSink = std::move(sink); }
    // The event to the sink; false when none is set.
    bool Raise(TPlovEvent event, int a, int b) const
    {
        if (!FEventSink)
            return false;
        FEventSink(event, a, b);
        return true;
    }
    const std::string& Text(int languageId) const;
    TPlovTexts& Texts() { return FTexts; }

    int FlashSize() const { return FFlashSize; }
    void SetFlashSize(int size) { FFlashSize = size; }
    std::uint8_t ModuleBinaryVersion() const { return FModuleBinaryVersion; }
    void SetModuleBinaryVersion(std::uint8_t version) { FModuleBinaryVersion = version; }

    int ModuleType() const { return FModuleType; }
    // The module information record: byte 0 the module type, bytes 2-3 the flash size, byte 5
    // the binary version; missing bytes count as 0.
    void SetModuleInfo(std::span<const std::uint8_t> record);
    // The module's status report: the checksum it holds (the expected one right after a
    // download) and whether that is this program's. Returns the state to show (a flash checksum
    // error of a module without a program shows as passive).
    int TakeModuleStatus(int state, std::uint16_t checksum);

    // Empties the program, without code; the checksum of an erased module program is the expected
    // one while the reset runs; then no program, unmodified, unknown checksum, setup cleared.
    void ResetProgram();
    // The same, after asking when modified, and the cleared program is reported for transfer.
    void ClearProgram();

    int ModuleChecksum() const { return FModuleChecksum; }
    void SetModuleChecksum(int checksum) { FModuleChecksum = checksum; }
    int ExpectedChecksum() const { return FExpectedChecksum; }
    bool Transferred() const { return FTransferred; }
    void SetTransferred(bool transferred) { FTransferred = transferred; }
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }
    // The rows changed: unsaved, and the module no longer holds this program.
    void MarkChanged()
    {
        FModified = true;
        FExpectedChecksum = -1;
        FTransferred = false;
    }

private:
    void Report(TPlovEvent event, int a, int b) const;
    void NewProgram();
    void EditSetup();
    // The reset's first half: the end-only code, then the binary-only mode without a block.
    void ResetToEndOnly();
    void FinishReset();
    void LoadImage(TByteStream* stream);
    // The image's blocks from the stream's position; false after the message that ends it.
    bool ReadImageBlocks(TByteStream& stream);
    bool ReadProgramBlock(TByteStream& stream);
    bool ReadSourceBlock(TByteStream& stream);
    // Without the question; raises TErr on a damaged source.
    void LoadSource(std::span<const std::uint8_t> source);
    std::string BinaryOnlyImage();
    // The source block of the program; empty after the message when a row does not write.
    std::vector<std::uint8_t> SourceBlock(bool stripRemarks);
    bool Fits(const std::string& image) const;
    std::string BuildImage(int value);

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
    int FFlashSize = 0;
    std::uint8_t FModuleBinaryVersion = 0;
    int FModuleType = 0;
    // A download ended (state 12) and no other report came since but "stopped".
    bool FAfterDownload = false;
    ETransferRefusal FLastRefusal = ETransferRefusal::None;
    std::size_t FLastImageLength = 0;
    IPlovPrompt& FPrompt;
    TNullPlovView FNullView;
    IPlovView* FView = &FNullView;
    TPlovEventSink FEventSink;
    TPlovTexts FTexts = DefaultPlovTexts();
    CCalcCmd FCalcCmd;
    CCompCmd FCompCmd;
};

} // namespace vx
