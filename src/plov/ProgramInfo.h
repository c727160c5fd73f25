#pragma once
// What the "Program information" dialog shows of a program: its sizes against the module's
// flash, its checksum, its rows and its mode.
#include "plov/GraphicProgram.h"

namespace vx {

struct SProgramInfo {
    int FlashSize = 0;
    // The generated code, or a binary-only program's stored code.
    int CodeSize = 0;
    // The source written without remarks, and what the remarks add to it; both 0 without code.
    int SourceSize = 0;
    int RemarkSize = 0;
    // The last element index + 1; -1 without code.
    int Lines = -1;
    int Checksum = -1;
    ProgramMode Mode = pmNone;
};

} // namespace vx
