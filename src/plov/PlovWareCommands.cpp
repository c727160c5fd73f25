// The editor's program commands, the transfer image reader and the source streams of the setup
// file. The image comes back from a motor: every length in it is checked against the stream.
#include "plov/PlovWareState.h"

#include "plov/ByteStream.h"
#include "plov/PlovPrompt.h"
#include "plov/ProgramSource.h"

#include "platform/Errors.h"

namespace vx {

namespace {

constexpr std::uint8_t ProgramBlockMark = 0xA1;
constexpr std::uint8_t SourceBlockMark = 0xA2;
constexpr std::uint8_t ValueBlockMark = 0xA3;
constexpr std::uint8_t EndMark = 0xAF;
const char* const InvalidStream = "Upload error: Invalid stream!";

// Adds the bytes modulo 65536: FF FF 02 gives 0x0200, and an empty block gives 0. Both block
// readers compare the result with the checksum stored in the block's head.
std::uint16_t Sum16(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t sum = 0;
    for (const std::uint8_t byte : bytes)
        sum = static_cast<std::uint16_t>(sum + byte);
    return sum;
}

std::string HexByte(std::uint8_t value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[value >> 4], Digits[value & 0x0F]};
}

} // namespace

// The stream is used by pcLoadImage alone, so the other commands may be given null. A command
// without a case does nothing.
void TPlovWareState::DoProgramCommand(TPlovProgramCommand command, TByteStream* stream)
{
    switch (command) {
    case pcNew:
        NewProgram();
        return;
    case pcSetup:
        EditSetup();
        return;
    case pcLoadImage:
        LoadImage(stream);
        return;
    case pcInfo:
        FView->ShowProgramInfo(ProgramInfo());
        return;
    case pcPrint:
        FView->PrintProgram();
        return;
    case pcClear:
        ClearProgram();
        return;
    default:
        return;
    }
}

// Answering no to the question leaves the program, its setup and its flags as they were.
void TPlovWareState::NewProgram()
{
    if (FModified && !FPrompt.Ask(Text(txNewUnsaved), "Confirm", EPlovButtons::YesNo))
        return;
    // The last element is looked up afresh on each turn, so the loop does not rely on an index
    // kept from before a removal.
    while (!FProgram.IsEmpty())
        FProgram.RemoveElement(FProgram.Elements().back().Index);
    FProgram.SetProgramMode(pmNone);
    Report(peProgramChanged, 0, 0);
    FView->Relayout();
    FModified = false;
    // -1 means that no checksum is expected: TakeModuleStatus does not count a program as
    // transferred while it stands.
    FExpectedChecksum = -1;
    FView->EndJumpTargetChoice();
    FSetup = {};
}

void TPlovWareState::LoadImage(TByteStream* stream)
{
    if (!FProgram.IsEmpty() && FModified && !FPrompt.Ask(Text(txUploadUnsaved), "", EPlovButtons::YesNo))
        return;
    if (stream == nullptr) {
        FPrompt.ShowMessage("No stream to upload from");
        return;
    }
    std::uint16_t length = 0;
    // The length counts its own two bytes, so the shortest image, a length and an end mark, is 03
    // 00 AF. Any difference from the stream's size is refused, spare bytes at the end included.
    if (!stream->Seek(0) || !stream->ReadU16(length) || length != stream->Size()) {
        FPrompt.ShowMessage("Upload error");
        return;
    }
    // No message is needed here, since each path that returns false has already shown one.
    if (!ReadImageBlocks(*stream))
        return;
    FView->Relayout();
    const ProgramMode mode = FProgram.GetProgramMode();
    Report(peProgramChanged, mode == pmRelativeAbsolute || mode == pmEndlessRelative ? 1 : 0, 0);
}

// Goes from tag to tag until the end mark, so the blocks may come in any order. Each block reader
// must consume its block exactly, or the next byte would be misread as a tag.
bool TPlovWareState::ReadImageBlocks(TByteStream& stream)
{
    for (;;) {
        std::uint8_t tag = 0;
        if (!stream.ReadU8(tag)) {
            FPrompt.ShowMessage(InvalidStream);
            return false;
        }
        switch (tag) {
        case EndMark:
            return true;
        case ProgramBlockMark:
            if (!ReadProgramBlock(stream))
                return false;
            break;
        case SourceBlockMark:
            if (!ReadSourceBlock(stream))
                return false;
            break;
        // The four bytes are read only to reach the next tag; the value is not kept.
        case ValueBlockMark: {
            std::uint8_t value[4];
            if (!stream.Read(value, sizeof value)) {
                FPrompt.ShowMessage(InvalidStream);
                return false;
            }
            break;
        }
        // Nothing tells how long an unknown block is, so it cannot be stepped over and the reading
        // ends.
        default:
            FPrompt.ShowMessage(Text(txUnknownBlock) + HexByte(tag) + "\r\n" + Text(txUnknownBlockEnd));
            return false;
        }
    }
}

bool TPlovWareState::ReadProgramBlock(TByteStream& stream)
{
    std::uint16_t length = 0;
    std::uint16_t checksum = 0;
    if (!stream.ReadU16(length) || !stream.ReadU16(checksum)) {
        FPrompt.ShowMessage(InvalidStream);
        return false;
    }
    // A block that runs past the image is refused, not filled up.
    std::vector<std::uint8_t> code(length);
    if (!stream.Read(code.data(), code.size())) {
        FPrompt.ShowMessage(InvalidStream);
        return false;
    }
    // The program is replaced only after the sum matches, so a block with a wrong checksum leaves
    // it untouched.
    if (Sum16(code) != checksum) {
        FPrompt.ShowMessage(Text(txUploadChecksumError));
        return false;
    }
    FProgram.SetBinaryProgram(code.data(), length, FModuleBinaryVersion);
    // The checksum from the image becomes the expected one, so a later module status carrying the
    // same number counts as transferred.
    FExpectedChecksum = checksum;
    FModified = false;
    return true;
}

bool TPlovWareState::ReadSourceBlock(TByteStream& stream)
{
    std::uint16_t length = 0;
    std::uint16_t checksum = 0;
    std::vector<std::uint8_t> source;
    if (!stream.ReadU16(length) || !stream.ReadU16(checksum)) {
        FPrompt.ShowMessage(InvalidStream);
        return false;
    }
    source.resize(length);
    if (!stream.Read(source.data(), source.size())) {
        FPrompt.ShowMessage(InvalidStream);
        return false;
    }
    if (Sum16(source) != checksum) {
        FPrompt.ShowMessage(Text(txUploadChecksumError));
        return false;
    }
    // Damage arrives from LoadSource as an exception and becomes a message here, whereas
    // LoadSourceFromStream lets it pass to its caller. A refused source returns normally, so the
    // remaining blocks are still read.
    try {
        LoadSource(source);
    } catch (const TErr& error) {
        FPrompt.ShowMessage(error.Message);
        return false;
    }
    FView->ReloadSetupControls(FSetup);
    return true;
}

void TPlovWareState::LoadSourceFromStream(std::span<const std::uint8_t> source)
{
    if (!FProgram.IsEmpty() && FModified && !FPrompt.Ask(Text(txLoadUnsaved), "", EPlovButtons::YesNo))
        return;
    LoadSource(source);
}

void TPlovWareState::LoadSource(std::span<const std::uint8_t> source)
{
    TByteStream stream(std::vector<std::uint8_t>(source.begin(), source.end()));
    const SSourceLoadResult loaded = LoadProgramSource(&FProgram, &stream, FSetup, FPrompt);
    if (loaded.Outcome == ESourceLoad::Refused)
        return;
    if (loaded.Outcome == ESourceLoad::Damaged)
        throw TErr(0, loaded.Damage);
    // The setup is taken over only once both failing outcomes are ruled out; until then FSetup and
    // FModified keep their values.
    FSetup = loaded.Setup;
    FModified = false;
    SetMotorType(FMotorFamily);
    FView->ApplyMotorFamily(FMotorFamily);
    GenerateCode();
    FView->Relayout();
}

// Appends to the target, whose earlier bytes stay. An empty program adds nothing and leaves
// FModified alone.
void TPlovWareState::SaveSourceToStream(std::vector<std::uint8_t>& target)
{
    if (FProgram.IsEmpty())
        return;
    TByteStream stream;
    const SSourceWriteResult written = FProgram.SaveSource(stream, FSetup, false, FPrompt);
    // Rows count from zero, so BadRow 4 is reported as row 5. The throw comes before the target is
    // touched and before FModified is cleared.
    if (!written.Ok())
        throw TErr(0, "Row " + std::to_string(written.BadRow + 1) + " is damaged.");
    target.insert(target.end(), stream.Bytes().begin(), stream.Bytes().end());
    FModified = false;
}

} // namespace vx
