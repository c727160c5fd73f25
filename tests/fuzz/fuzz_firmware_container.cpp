// The firmware container reader on arbitrary files: a record list or one of its error texts.
#include "platform/Errors.h"
#include "update/VoxLoadCore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One private folder for the run's input file, removed when the run ends.
class TInputFolder {
public:
    TInputFolder()
    {
        char folder[] = "/tmp/vxfuzz-container-XXXXXX";
        // mkdtemp writes the generated name over the six X's in place, so the template has to be a
        // writable array and not a pointer to a literal.
        if (!mkdtemp(folder))
            std::abort();
        FFolder = folder;
        FFile = FFolder + "/input.vaf";
    }
    ~TInputFolder()
    {
        ::unlink(FFile.c_str());
        ::rmdir(FFolder.c_str());
    }
    const std::string& File() const { return FFile; }

private:
    std::string FFolder, FFile;
};

const std::string& InputFile()
{
    // Built on the first call and destroyed at normal exit, so each input overwrites the same
    // file.
    static const TInputFolder folder;
    return folder.File();
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(InputFile().c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. The result of fclose counts too,
    // because buffered bytes may fail to reach the disk only there.
    if (!out || (size && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteInput(data, size);
    vx::TVoxLoadCore loader;
    // The first byte serves twice: as the module type and as the first byte of the file.
    loader.FModuleType = size ? data[0] : 0;
    try {
        loader.LoadFile(InputFile());
    } catch (const vx::TErr& error) {
        if (error.Message != "CRC Error in file")
            std::abort();
    }
    std::size_t total = 0;
    // Runs after a refused load as well, so whatever records the loader still holds then must meet
    // the same limits.
    for (int i = 0; const vx::SFirmwareRecord* record = loader.GetRecord(i); ++i) {
        if (record->Bytes.size() < vx::SFirmwareRecord::HeadSize)
            std::abort();
        total += record->Bytes.size() + vx::SFirmwareRecord::CrcSize;
    }
    if (total > size)
        std::abort();
    (void)loader.GetDescription().size();
    (void)loader.GetReleaseNotes().size();
    if (const auto notes = loader.FindReleaseNotes())
        (void)notes->size();
    return 0;
}
