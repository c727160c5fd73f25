// A transfer image on arbitrary bytes, read as an upload from the module: the reader reports
// every image it does not take, and one whose source it takes compiles, is built into an image
// again and reads back to the same source and code.
#include "plov/ByteStream.h"
#include "plov/PlovPrompt.h"
#include "plov/PlovWareState.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TCountingPrompt : public vx::IPlovPrompt {
public:
    void ShowMessage(const std::string&) override { ++Messages; }
    bool Ask(const std::string&, const std::string&, vx::EPlovButtons) override { return false; }
    int Messages = 0;
};

struct SEditor {
    SEditor()
    {
        State.SetMotorType(0);
        State.SetFlashSize(64000);
        State.SetModuleBinaryVersion(0x11);
        State.SetEventSink([this](vx::TPlovEvent event, int, int) { Changed = Changed || event == vx::peProgramChanged; });
    }
    void Load(std::vector<std::uint8_t> image)
    {
        vx::TByteStream stream(std::move(image));
        State.DoProgramCommand(vx::pcLoadImage, &stream);
    }
    std::vector<std::uint8_t> Source()
    {
        vx::TByteStream stream;
        TCountingPrompt quiet;
        if (!State.Program().SaveSource(stream, State.Setup(), false, quiet).Ok())
            std::abort();
        return stream.Bytes();
    }
    TCountingPrompt Prompt;
    vx::TPlovWareState State{Prompt};
    bool Changed = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SEditor first;
    first.Load(std::vector<std::uint8_t>(data, data + size));
    if (!first.Changed) {
        if (first.Prompt.Messages == 0)
            std::abort();
        return 0;
    }
    const vx::ProgramMode mode = first.State.Program().GetProgramMode();
    if (mode == vx::pmBinaryOnly || mode == vx::pmNone || first.State.Code() == nullptr ||
        first.State.Setup().TransferSetting == 2)
        return 0;
    const std::string image = first.State.BuildTransferImage(0);
    if (image.empty())
        return 0;
    SEditor second;
    second.Load(std::vector<std::uint8_t>(image.begin(), image.end()));
    if (!second.Changed || second.State.Code() == nullptr || second.Source() != first.Source() ||
        second.State.ExpectedChecksum() != first.State.ExpectedChecksum())
        std::abort();
    return 0;
}
