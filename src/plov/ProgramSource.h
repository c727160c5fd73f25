#pragma once
// Reading a program source into a program. The bytes come from setup files, transfer images and
// the motor's program module: a source that does not read whole changes nothing.
#include "plov/ProgramSetup.h"

#include <string>

namespace vx {

class CGraphicProgram;
class IPlovPrompt;
class TByteStream;

enum class ESourceLoad {
    Loaded,
    Refused,  // nothing read: no stream, or a version message was shown
    Damaged,  // the source does not read whole; the program is as it was
};

struct SSourceLoadResult {
    ESourceLoad Outcome = ESourceLoad::Refused;
    // The header's values when loaded, else the current ones the caller passed.
    ProgramSetup Setup;
    // "The program source is damaged (row n)." and the like, when damaged.
    std::string Damage;
};

SSourceLoadResult LoadProgramSource(CGraphicProgram* program, TByteStream* stream, const ProgramSetup& current,
                                    IPlovPrompt& prompt);

} // namespace vx
