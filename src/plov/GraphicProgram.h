#pragma once
// The editable program: its rows sorted by row number, the lanes of its jump lines, its mode,
// the binary program of a binary-only program, and its catalogue and variable table.
#include "plov/ByteStream.h"
#include "plov/GraphicProgramJumpLines.h"
#include "plov/PlovVOXParmListZek.h"
#include "plov/PlovVarTable.h"
#include "plov/ProgramElement.h"
#include "plov/ProgramSetup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class IPlovPrompt;

// What writing a source came to: its size, or the first row whose data runs past its cells
// (then nothing was written).
struct SSourceWriteResult {
    int BadRow = -1;  // 0-based
    std::size_t Size = 0;
    bool Ok() const { return BadRow < 0; }
};

enum ProgramMode : int {
    pmNone = 0,
    pmRelativeAbsolute = 1,
    pmEndlessRelative = 2,
    pmBinaryOnly = 3,
};

class CGraphicProgram {
public:
    CGraphicProgram() = default;
    virtual ~CGraphicProgram() = default;
    CGraphicProgram(const CGraphicProgram&) = delete;
    CGraphicProgram& operator=(const CGraphicProgram&) = delete;

    // Inserts the element at its place or replaces the one with that index. The first
    // ElementCellCount cells are taken, the rest start at 0; passing the element's own cells
    // changes only its command.
    void SetElement(std::uint16_t index, std::uint8_t commandId, std::span<const std::uint8_t> cells = {});
    void SetRemark(std::uint16_t index, std::string_view text);
    bool RemoveElement(std::uint16_t index);
    // The program's own cells, as many as the command has; none for a remark (see GetRemark).
    bool GetElement(std::uint16_t index, std::uint8_t& commandId, std::span<const std::uint8_t>& cells) const;
    std::string GetRemark(std::uint16_t index) const;
    // commandId 0 when there is no element. True when cells were copied: never for a remark or
    // for a command without cells.
    bool CopyElementCells(std::uint16_t index, std::uint8_t& commandId, TElementCells& cells) const;
    std::uint16_t GetLastIndex() const;
    bool IsEmpty() const { return FElements.empty(); }
    // Removes the row and moves the rows and jump targets after it up by one.
    void DeleteElementAt(std::uint16_t index);
    // Opens row index by moving the rows and jump targets from it down by one. False, and
    // nothing changes, when a row or a target that would move is already the last row 65535.
    bool InsertElementAt(std::uint16_t index);
    // Rebuilds the lanes first when the rows changed.
    bool GetJumpInfo(std::uint16_t index, std::uint16_t& target, std::uint16_t& lane);
    void RebuildJumpLanes();

    void SetProgramMode(ProgramMode mode);
    ProgramMode GetProgramMode() const { return FMode; }
    void SetBinaryProgram(const std::uint8_t* bytes, std::uint16_t length, std::uint16_t info);
    const TByteStream* BinaryProgram() const { return FBinaryProgram ? &*FBinaryProgram : nullptr; }
    std::uint16_t BinaryInfo() const { return FBinaryInfo; }
    // No binary program, or one of size 0.
    bool IsBinaryEmpty() const { return !FBinaryProgram || FBinaryProgram->Size() == 0; }

    std::string GetRegisterName(int reg) const;

    // The current source format. A set-register row's old marker pair is changed to the
    // current one in the row's cells first.
    SSourceWriteResult SaveSource(TByteStream& stream, const ProgramSetup& setup, bool stripRemarks,
                                  IPlovPrompt& prompt);
    // What SaveSource would write, without a message.
    SSourceWriteResult GetSourceSize(bool stripRemarks) const;
    // The program block of the binary program (empty without one), also written to
    // "BinBlock.Plov" in the private temporary folder; throws vx::Exception when that fails.
    std::vector<std::uint8_t> GetBinaryBlock(std::uint16_t& info) const;

    bool LanesDirty() const { return FLanesDirty != 0; }
    const CGraphicProgramJumpLines& JumpLines() const { return FJumpLines; }
    const std::vector<ProgramElement>& Elements() const { return FElements; }
    CPlovVOXParmListZek& Catalogue() { return FCatalogue; }
    const CPlovVOXParmListZek& Catalogue() const { return FCatalogue; }
    TPlovVarTable& VarTable() { return FVarTable; }
    const TPlovVarTable& VarTable() const { return FVarTable; }

private:
    void WriteSource(TByteStream& stream, const ProgramSetup& setup, bool stripRemarks, IPlovPrompt* prompt,
                     SSourceWriteResult& result) const;
    ProgramElement* Find(std::uint16_t index);
    const ProgramElement* Find(std::uint16_t index) const;

    std::vector<ProgramElement> FElements;  // strictly increasing Index
    CGraphicProgramJumpLines FJumpLines;
    std::uint8_t FLanesDirty = 0;
    ProgramMode FMode = pmNone;
    CPlovVOXParmListZek FCatalogue;
    std::optional<TByteStream> FBinaryProgram;
    std::uint16_t FBinaryInfo = 0;
    TPlovVarTable FVarTable;
};

} // namespace vx
