/*
 * Reads a program source in two stages, so that a damaged one leaves the program untouched.
 * LoadProgramSource checks the version and hands the stream to TProgramSourceReader, whose Read
 * collects header, rows and variables in its own members. Only when everything has been read does
 * Install empty the program and fill it from them. The parts have no directory, so they must be
 * read in stream order, and the version decides the width of the last index, the output encoding
 * and whether variables follow.
 */
#include "plov/ProgramSourceReader.h"

#include "plov/CommandDataCopy.h"
#include "plov/CommandTable.h"
#include "plov/OutputSetting.h"
#include "plov/PlovPrompt.h"

#include <algorithm>
#include <cstdio>

namespace vx {

namespace {

// Passed for the outputs of a reader A source, whatever version the source itself states.
constexpr std::uint16_t ReaderAOutputVersion = 16;

// Fills a row's cells from the stream. The base class's Copy is started with the command id and
// these overrides supply the data; false from one of them marks the row as damaged.
class TStreamToCells : public TCommandDataCopy {
public:
    TStreamToCells(TElementCells& cells, TByteStream& stream, std::uint16_t outputVersion)
        : TCommandDataCopy(cells), FStream(stream), FOutputVersion(outputVersion)
    {
    }

protected:
    bool Bytes(std::size_t count) override
    {
        // Fits goes first, so that Read cannot write past the cells; the cursor moves only after
        // both succeed.
        if (!Fits(count) || !FStream.Read(FCells.data() + FCursor, count))
            return false;
        FCursor += count;
        return true;
    }

    // Rewritten in the current encoding, so a pulse time takes its smallest exact type again.
    bool Output() override
    {
        SOutputSetting record;
        if (!ReadOutputSetting(record, FOutputVersion, FStream))
            return false;
        // The current encoding may differ in length from the bytes just read, so it is built apart
        // and its own size decides whether it fits and how far the cursor moves.
        TByteStream current;
        WriteOutputSetting(record, current);
        if (!Fits(current.Size()))
            return false;
        std::copy(current.Bytes().begin(), current.Bytes().end(), FCells.begin() + FCursor);
        FCursor += current.Size();
        return true;
    }

    // Looked at only when three bytes follow; bytes that are no extension stay in the stream.
    bool Extension() override
    {
        std::uint8_t bytes[RegisterExtensionLength];
        const std::size_t start = FStream.Position();
        if (FStream.Size() - start < RegisterExtensionLength)
            return true;
        FStream.Read(bytes, RegisterExtensionLength);
        // An extension's first two bytes are complements: 0x44 and 0xBB give 0xFF, as do 0x55 and
        // 0xAA, while 0x05 and 0x12 give 0x17 and are put back. The bytes go to fixed cells, so
        // the cursor plays no part.
        if (HasRegisterExtension(bytes[0], bytes[1]))
            std::copy_n(bytes, RegisterExtensionLength, FCells.begin() + RegisterExtensionCell);
        else
            FStream.Seek(start);
        return true;
    }

private:
    TByteStream& FStream;
    std::uint16_t FOutputVersion;
};

// The catalogue's registers without the program's variables: the names a loaded variable may
// not take are those and the other loaded ones, not the variables of the program it replaces.
class TRegistersOnly : public CPlovParmListEx {
public:
    // Keeps a reference only; the catalogue has to outlive this object.
    explicit TRegistersOnly(const CPlovVOXParmList& catalogue) : FCatalogue(catalogue) {}

    // The qualified call bypasses virtual dispatch, here and in the methods below:
    // CPlovVOXParmList's own version runs even when the catalogue object's class overrides it.
    int GetSizeClass(std::uint16_t reg) const override { return FCatalogue.CPlovVOXParmList::GetSizeClass(reg); }
    std::uint8_t IndexToAddress(std::uint16_t reg) const override
    {
        return FCatalogue.CPlovVOXParmList::IndexToAddress(reg);
    }
    bool IsVariable(std::uint16_t reg) const override { return FCatalogue.CPlovVOXParmList::IsVariable(reg); }
    int ToRegisterNumber(std::uint8_t number, bool variable) const override
    {
        return FCatalogue.CPlovVOXParmList::ToRegisterNumber(number, variable);
    }
    void FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const override
    {
        FCatalogue.CPlovVOXParmList::FillList(readable, shortNames, numbered, list);
    }
    std::string GetName(std::uint16_t reg, bool firmwareName) const override
    {
        return FCatalogue.CPlovVOXParmList::GetName(reg, firmwareName);
    }
    int GetRegisterNumber(std::uint8_t number, bool variable) const override
    {
        return FCatalogue.CPlovVOXParmList::GetRegisterNumber(number, variable);
    }
    std::uint16_t FindByName(std::string_view name) const override
    {
        return FCatalogue.CPlovVOXParmList::FindByName(name);
    }

private:
    const CPlovVOXParmList& FCatalogue;
};

std::string DamageText(const std::string& where)
{
    return "The program source is damaged (" + where + ").";
}

ProgramMode ModeOfCode(std::uint8_t code, ProgramMode current)
{
    switch (code) {
    case 0:
        return pmRelativeAbsolute;
    case 1:
        return pmEndlessRelative;
    case BinaryOnlyModeCode:
        return pmBinaryOnly;
    default:
        // Two bits leave only code 3 for this branch, which keeps the mode the program has before
        // loading.
        return current;
    }
}

} // namespace

TProgramSourceReader::TProgramSourceReader(CGraphicProgram& program, TByteStream& stream, std::uint16_t version,
                                           IPlovPrompt& prompt)
    : FProgram(program), FStream(stream), FVersion(version), FPrompt(prompt)
{
}

SSourceLoadResult TProgramSourceReader::Read(const ProgramSetup& current)
{
    SSourceLoadResult result;
    // Set up as a failure from the start, so each early return below hands back the caller's
    // setup; success replaces both values at the end.
    result.Outcome = ESourceLoad::Damaged;
    result.Setup = current;
    std::uint8_t header = 0;
    if (!FStream.ReadU8(header)) {
        result.Damage = DamageText("header");
        return result;
    }
    FMode = ModeOfCode(header & 0x03, FProgram.GetProgramMode());
    if (FMode == pmBinaryOnly) {
        if (!ReadBinaryBody()) {
            result.Damage = DamageText("header");
            return result;
        }
    } else {
        std::uint16_t lastIndex = 0;
        if (!ReadLastIndex(lastIndex)) {
            result.Damage = DamageText("header");
            return result;
        }
        // The last index is inclusive, so 0 still means one row. The counter is wider than the
        // index because a 16-bit one would wrap after 65535 and never end the loop.
        for (std::uint32_t row = 0; row <= lastIndex; ++row) {
            result.Damage = ReadRow(static_cast<std::uint16_t>(row));
            if (!result.Damage.empty())
                return result;
        }
        if (!ReadVariables()) {
            result.Damage = DamageText("variables");
            return result;
        }
    }
    // First change to the program; anything that can find damage has to stay above this call.
    Install();
    result.Outcome = ESourceLoad::Loaded;
    result.Setup = DecodeHeaderSetup(header);
    return result;
}

bool TProgramSourceReader::ReadBinaryBody()
{
    std::uint16_t length = 0;
    if (!FStream.ReadU16(length))
        return false;
    std::vector<std::uint8_t> bytes(length);
    if (!FStream.Read(bytes.data(), length))
        return false;
    // A length of 0 still sets FBinary, so Install takes the binary path with no bytes.
    FBinary = std::move(bytes);
    return true;
}

bool TProgramSourceReader::ReadLastIndex(std::uint16_t& lastIndex)
{
    // Reader A sources hold the index in one byte, which limits them to 256 rows; the others use
    // two.
    if (!IsReaderA())
        return FStream.ReadU16(lastIndex);
    std::uint8_t narrow = 0;
    if (!FStream.ReadU8(narrow))
        return false;
    lastIndex = narrow;
    return true;
}

std::string TProgramSourceReader::ReadRow(std::uint16_t row)
{
    // Messages count rows from 1, so index 0 is reported as row 1. An empty return value means
    // success.
    const std::string here = DamageText("row " + std::to_string(row + 1));
    ProgramElement element;
    element.Index = row;
    if (!FStream.ReadU8(element.CommandId))
        return here;
    // Tested before the range check, so a remark is accepted wherever its id lies.
    if (element.CommandId == RemarkCommandId) {
        if (!ReadRemark(element))
            return here;
    } else if (element.CommandId > LastKnownId()) {
        // Loading ends here, since without a known command there is no telling where the next row
        // starts.
        FPrompt.ShowMessage("Load Not implemented for CommandID: " + std::to_string(element.CommandId));
        return here;
    } else {
        const std::uint16_t outputVersion = IsReaderA() ? ReaderAOutputVersion : FVersion;
        if (!TStreamToCells(element.Cells, FStream, outputVersion).Copy(element.CommandId))
            return here;
    }
    FElements.push_back(std::move(element));
    return {};
}

bool TProgramSourceReader::ReadRemark(ProgramElement& element)
{
    std::uint8_t length = 0;
    if (!FStream.ReadU8(length) || !FStream.ReadText(length, element.Remark))
        return false;
    // Cuts at the first zero character: five characters "ab", zero, "cd" become "ab". Without a
    // zero, find returns npos and the minimum keeps the full size.
    element.Remark.resize(std::min(element.Remark.size(), element.Remark.find('\0')));
    return true;
}

bool TProgramSourceReader::ReadVariables()
{
    // FVariablesRead stays false, so Install leaves the program's variables as they are.
    if (IsReaderA())
        return true;
    FVariablesRead = true;
    // Version 21 has no table although 20 does, so a plain lower limit would not do.
    const bool carriesTable = FVersion == 20 || FVersion >= 22;
    // A source that ends right after its rows is not damaged; like one without a table, it gets
    // the system variables.
    if (!carriesTable || FStream.Position() == FStream.Size()) {
        FVariables.ResetToSystem();
        return true;
    }
    const TRegistersOnly registers(FProgram.Catalogue());
    FVariables.SetCatalogue(&registers);
    const bool whole = !FVariables.LoadVariables(FStream).Truncated;
    // The register list is local to this method, so the link must be cut before it goes out of
    // scope.
    FVariables.SetCatalogue(nullptr);
    return whole;
}

void TProgramSourceReader::Install()
{
    while (!FProgram.IsEmpty())
        FProgram.RemoveElement(FProgram.Elements().back().Index);
    // The binary body excludes rows and variables, hence the early return. Its size came from a
    // 16-bit length, so the cast loses nothing.
    if (FBinary) {
        FProgram.SetBinaryProgram(FBinary->data(), static_cast<std::uint16_t>(FBinary->size()),
                                  FProgram.BinaryInfo());
        return;
    }
    FProgram.SetProgramMode(FMode);
    for (const ProgramElement& element : FElements) {
        if (element.CommandId == RemarkCommandId)
            FProgram.SetRemark(element.Index, element.Remark);
        else
            FProgram.SetElement(element.Index, element.CommandId, element.Cells);
    }
    if (FVariablesRead)
        FProgram.VarTable().TakeVariables(FVariables);
}

SSourceLoadResult LoadProgramSource(CGraphicProgram* program, TByteStream* stream, const ProgramSetup& current,
                                    IPlovPrompt& prompt)
{
    SSourceLoadResult refused;
    refused.Setup = current;
    // Refused without a message, unlike the version cases below.
    if (program == nullptr || stream == nullptr)
        return refused;
    std::uint16_t version = 0;
    if (!stream->ReadU16(version)) {
        SSourceLoadResult damaged = refused;
        damaged.Outcome = ESourceLoad::Damaged;
        damaged.Damage = DamageText("header");
        return damaged;
    }
    // Needs its own test ahead of the range check, which would also catch version 1 but show the
    // other message.
    if (version == RejectedSourceVersion) {
        prompt.ShowMessage("Incompatible file format!");
        return refused;
    }
    if (version < FirstSourceVersion || version > SourceFormatVersion) {
        // Room enough: a 16-bit version has at most four hex digits plus the terminator. Version
        // 24 shows as 18.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", version);
        prompt.ShowMessage("The program you have tried to load requires a newer version of Veltrix.\n"
                           "The binary program has been uploaded, but the source code cannot be \n"
                           "edited with this version of Veltrix. Source format version is 0x" +
                           std::string(hex) + ".");
        return refused;
    }
    return TProgramSourceReader(*program, *stream, version, prompt).Read(current);
}

} // namespace vx
