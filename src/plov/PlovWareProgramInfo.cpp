// The program information: the code generated first, the source measured as the writer writes it.
#include "plov/PlovWareState.h"

#include "plov/ByteStream.h"

namespace vx {

SProgramInfo TPlovWareState::ProgramInfo()
{
    GenerateCode();
    SProgramInfo info;
    info.FlashSize = FFlashSize;
    info.Checksum = FExpectedChecksum;
    info.Mode = FProgram.GetProgramMode();
    if (!FCode) {
        const TByteStream* binary = FProgram.BinaryProgram();
        info.CodeSize = binary ? static_cast<int>(binary->Size()) : 0;
        return info;
    }
    info.CodeSize = static_cast<int>(FCode->GetCode().size());
    const SSourceWriteResult withoutRemarks = FProgram.GetSourceSize(true);
    const SSourceWriteResult withRemarks = FProgram.GetSourceSize(false);
    // A row that does not write leaves the source unmeasured.
    if (withoutRemarks.Ok() && withRemarks.Ok()) {
        info.SourceSize = static_cast<int>(withoutRemarks.Size);
        info.RemarkSize = static_cast<int>(withRemarks.Size - withoutRemarks.Size);
    }
    info.Lines = FProgram.GetLastIndex() + 1;
    return info;
}

} // namespace vx
