// Writing a program in the source format, and the program block of a binary-only program.
#include "plov/CommandDataCopy.h"
#include "plov/CommandTable.h"
#include "plov/GraphicProgram.h"
#include "plov/PlovPrompt.h"
#include "plov/ProgramSourceFormat.h"

#include "platform/Errors.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace vx {

namespace {

constexpr std::uint8_t ProgramBlockMark = 0xA1;
constexpr std::size_t MaxRemarkBytes = 255;

// Sink for one row's command data: bytes go out from the cursor onwards, and the register
// extension from its own fixed cells.
class TCellsToStream : public TCommandDataCopy {
public:
    TCellsToStream(TElementCells& cells, TByteStream& stream) : TCommandDataCopy(cells), FStream(stream) {}

protected:
    bool Bytes(std::size_t count) override
    {
        // Checked before anything is written, so a refused run leaves both the stream and the
        // cursor where they were.
        if (!Fits(count))
            return false;
        FStream.Write(FCells.data() + FCursor, count);
        FCursor += count;
        return true;
    }

    bool Extension() override
    {
        // Read at a fixed position, so the cursor is neither used nor moved. A row without the
        // extension is normal: nothing is written and the copy still succeeds.
        if (HasRegisterExtension(FCells[RegisterExtensionCell], FCells[RegisterExtensionCell + 1]))
            FStream.Write(FCells.data() + RegisterExtensionCell, RegisterExtensionLength);
        return true;
    }

private:
    TByteStream& FStream;
};

std::uint8_t ModeCode(ProgramMode mode)
{
    switch (mode) {
    case pmRelativeAbsolute:
        return 0;
    case pmEndlessRelative:
        return 1;
    case pmBinaryOnly:
        return BinaryOnlyModeCode;
    default:
        return KeepModeCode;  // no program type chosen yet
    }
}

bool IsOldRegisterMarker(const TElementCells& cells)
{
    return cells[RegisterExtensionCell] == OldRegisterMarker[0] &&
           cells[RegisterExtensionCell + 1] == OldRegisterMarker[1];
}

void WriteRemark(const std::string& text, TByteStream& stream)
{
    // The length goes out as one byte, so a remark of 300 bytes is cut to its first 255 and the
    // count always matches the text that follows.
    const std::size_t length = std::min(text.size(), MaxRemarkBytes);
    stream.WriteU8(static_cast<std::uint8_t>(length));
    stream.WriteText(std::string_view(text).substr(0, length));
}

// False when the data runs past the element's cells.
bool WriteRow(const ProgramElement* element, bool stripRemarks, IPlovPrompt* prompt, TByteStream& stream)
{
    // A gap between rows and a stripped remark both become a single 0 byte, which keeps the later
    // rows at their row numbers.
    if (element == nullptr || (stripRemarks && element->CommandId == RemarkCommandId)) {
        stream.WriteU8(0);
        return true;
    }
    stream.WriteU8(element->CommandId);
    if (element->CommandId == RemarkCommandId) {
        WriteRemark(element->Remark, stream);
        return true;
    }
    if (element->CommandId >= CommandCount) {
        if (prompt)
            prompt->ShowMessage("Save Not implemented for CommandID: " + std::to_string(element->CommandId));
        return true;
    }
    // Works on a copy because the element is const here. GetSourceSize does not change old marker
    // pairs in the rows as SaveSource does, so replacing the pair in the copy makes both produce
    // the same bytes.
    TElementCells cells = element->Cells;
    if (element->CommandId == 10 && IsOldRegisterMarker(cells))
        std::copy_n(RegisterMarker, 2, cells.begin() + RegisterExtensionCell);
    return TCellsToStream(cells, stream).Copy(element->CommandId);
}

} // namespace

void CGraphicProgram::WriteSource(TByteStream& stream, const ProgramSetup& setup, bool stripRemarks,
                                  IPlovPrompt* prompt, SSourceWriteResult& result) const
{
    stream.WriteU16(SourceFormatVersion);
    stream.WriteU8(EncodeHeader(ModeCode(FMode), setup));
    // A binary-only source ends after the length and the program bytes: neither rows nor variables
    // are written. Without a binary program the length is 0.
    if (FMode == pmBinaryOnly) {
        const std::vector<std::uint8_t> empty;
        const std::vector<std::uint8_t>& bytes = FBinaryProgram ? FBinaryProgram->Bytes() : empty;
        stream.WriteU16(static_cast<std::uint16_t>(bytes.size()));
        stream.Write(bytes.data(), std::min<std::size_t>(bytes.size(), 0xFFFF));
        return;
    }
    const std::uint16_t lastIndex = GetLastIndex();
    stream.WriteU16(lastIndex);
    auto next = FElements.begin();
    // The counter is wider than the row number: with a last row of 65535 a 16-bit one would wrap
    // to 0 and the loop would never end.
    for (std::uint32_t row = 0; row <= lastIndex; ++row) {
        const ProgramElement* element = nullptr;
        // Relies on the elements being sorted by strictly increasing index, so one forward pass
        // finds them all. With elements at 0 and 2, row 1 matches nothing and is written as a gap.
        if (next != FElements.end() && next->Index == row)
            element = &*next++;
        if (!WriteRow(element, stripRemarks, prompt, stream)) {
            result.BadRow = static_cast<int>(row);
            return;
        }
    }
    FVarTable.SaveVariables(stream);
}

SSourceWriteResult CGraphicProgram::SaveSource(TByteStream& stream, const ProgramSetup& setup, bool stripRemarks,
                                               IPlovPrompt& prompt)
{
    // Changes the program itself, and the change stays even when the save then fails on a bad row.
    for (ProgramElement& element : FElements)
        if (element.CommandId == 10 && IsOldRegisterMarker(element.Cells))
            std::copy_n(RegisterMarker, 2, element.Cells.begin() + RegisterExtensionCell);
    SSourceWriteResult result;
    // The source is built aside and handed over only when every row was written, so a bad row
    // leaves the caller's stream untouched.
    TByteStream scratch;
    WriteSource(scratch, setup, stripRemarks, &prompt, result);
    if (result.Ok()) {
        stream.Write(scratch.Bytes().data(), scratch.Size());
        result.Size = scratch.Size();
    }
    return result;
}

SSourceWriteResult CGraphicProgram::GetSourceSize(bool stripRemarks) const
{
    SSourceWriteResult result;
    TByteStream scratch;
    // The setup only affects the one header byte, so a default one gives the same size. The null
    // prompt keeps the pass silent.
    WriteSource(scratch, ProgramSetup{}, stripRemarks, nullptr, result);
    if (result.Ok())
        result.Size = scratch.Size();
    return result;
}

std::vector<std::uint8_t> CGraphicProgram::GetBinaryBlock(std::uint16_t& info) const
{
    // Set even when there is no binary program and the returned block is empty.
    info = FBinaryInfo;
    if (!FBinaryProgram)
        return {};
    const std::vector<std::uint8_t>& code = FBinaryProgram->Bytes();
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(code.size(), 0xFFFF));
    // The sum wraps at 16 bits. Code bytes FF 02 give length 2 and sum 0x0101, so the block is A1
    // 02 00 01 01 FF 02, low bytes first.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = static_cast<std::uint16_t>(sum + code[i]);
    std::vector<std::uint8_t> block = {ProgramBlockMark, static_cast<std::uint8_t>(length & 0xFF),
                                       static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(sum & 0xFF),
                                       static_cast<std::uint8_t>(sum >> 8)};
    block.insert(block.end(), code.begin(), code.begin() + length);

    const std::string path = PrivateTempDir() + "/BinBlock.Plov";
    const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
    // The block is returned only once the file has been saved.
    if (const std::string failure = SaveFileAtomically(path, bytes); !failure.empty())
        throw Exception("Cannot write " + path + ": " + failure);
    return block;
}

} // namespace vx
