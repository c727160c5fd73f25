#pragma once
// One program source of a version the program reads, read into scratch storage and put into
// the program only when every byte of it was read.
#include "plov/GraphicProgram.h"
#include "plov/ProgramSource.h"
#include "plov/ProgramSourceFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class TProgramSourceReader {
public:
    // Versions 16 to 23.
    TProgramSourceReader(CGraphicProgram& program, TByteStream& stream, std::uint16_t version, IPlovPrompt& prompt);
    SSourceLoadResult Read(const ProgramSetup& current);

private:
    bool ReadBinaryBody();
    bool ReadLastIndex(std::uint16_t& lastIndex);
    // The error's place when the row does not read whole, else empty.
    std::string ReadRow(std::uint16_t row);
    bool ReadRemark(ProgramElement& element);
    bool ReadVariables();
    void Install();

    bool IsReaderA() const { return FVersion < FirstWideIndexVersion; }
    std::uint8_t LastKnownId() const { return IsReaderA() ? 16 : 18; }

    CGraphicProgram& FProgram;
    TByteStream& FStream;
    std::uint16_t FVersion;
    IPlovPrompt& FPrompt;

    ProgramMode FMode = pmNone;
    std::vector<ProgramElement> FElements;
    std::optional<std::vector<std::uint8_t>> FBinary;
    TPlovVarTable FVariables;
    bool FVariablesRead = false;
};

} // namespace vx
