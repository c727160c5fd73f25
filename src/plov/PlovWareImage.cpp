// The transfer image: a length, the program block, the source block and an end tag.
#include "plov/PlovWareState.h"

#include "plov/ByteStream.h"
#include "plov/PlovPrompt.h"

#include "platform/Errors.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vx {

namespace {

// These marks must keep the same values as those in the image reader, which recognises blocks by
// them.
constexpr std::uint8_t SourceBlockMark = 0xA2;
constexpr std::uint8_t ValueBlockMark = 0xA3;
constexpr std::uint8_t EndMark = 0xAF;
// The largest number that the two-byte length at the start of an image can hold.
constexpr std::size_t MaxImageLength = 0xFFFF;


// The length, the value block when a value is given, the blocks, the end tag.
std::string Frame(int value, std::initializer_list<const std::vector<std::uint8_t>*> blocks)
{
    // Two bytes are held free for the length, which is known only when everything else has been
    // appended.
    std::string image(2, '\0');
    // Zero means no value block, so a value of zero cannot be sent as such. Others go least
    // significant byte first: 258 becomes 02 01 00 00. The unsigned cast lets negative values be
    // shifted the same way, -1 giving four FF bytes.
    if (value != 0) {
        image += static_cast<char>(ValueBlockMark);
        for (int i = 0; i < 4; ++i)
            image += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    for (const std::vector<std::uint8_t>* block : blocks)
        image.append(block->begin(), block->end());
    image += static_cast<char>(EndMark);
    // The length includes itself and the end mark: an image of 300 bytes starts with 2C 01.
    image[0] = static_cast<char>(image.size() & 0xFF);
    image[1] = static_cast<char>((image.size() >> 8) & 0xFF);
    return image;
}

// The high four bits stand before the point and the low four after it, in decimal: 0x1A gives
// "1.10".
std::string VersionText(std::uint8_t version)
{
    return std::to_string(version >> 4) + "." + std::to_string(version & 0x0F);
}

// A failed write throws, so BuildImage then returns no image at all.
void WriteDump(const std::string& image)
{
    const std::string path = PrivateTempDir() + "/File.dmp";
    if (const std::string failure = SaveFileAtomically(path, image); !failure.empty())
        throw Exception("Cannot write " + path + ": " + failure);
}

} // namespace

// The image must be smaller than the flash: a size of 4096 admits at most 4095 bytes. Testing for
// a positive size first keeps a negative one from turning into a huge unsigned number.
bool TPlovWareState::Fits(const std::string& image) const
{
    return image.size() <= MaxImageLength && FFlashSize > 0 && image.size() < static_cast<std::size_t>(FFlashSize);
}

std::string TPlovWareState::BinaryOnlyImage()
{
    std::uint16_t info = 0;
    const std::vector<std::uint8_t> block = FProgram.GetBinaryBlock(info);
    // A cleared program has no block: the image of only its length and end tag erases the module.
    if (info == 0)
        return {};
    const auto program = static_cast<std::uint8_t>(info & 0xFF);
    // The low byte of info is the binary's version, and only an exact match with the module's is
    // sent. Otherwise the message names the side to update, and the empty result leaves
    // FLastRefusal as it was.
    if (program == FModuleBinaryVersion)
        return Frame(0, {&block});
    const std::string versions = "\r\nModule binary version: " + VersionText(FModuleBinaryVersion) +
                                 "\r\nVeltrix binary version: " + VersionText(program);
    if (program > FModuleBinaryVersion)
        FPrompt.ShowMessage("You need to update the firmware in the VOX00-Zek module" + versions);
    else
        FPrompt.ShowMessage("You need to update Veltrix" + versions);
    return {};
}

// The head is written as zeros and filled in once the source's length and sum are known. A good
// block has at least those five bytes, so an empty result can only mean a damaged row.
std::vector<std::uint8_t> TPlovWareState::SourceBlock(bool stripRemarks)
{
    TByteStream stream;
    const std::uint8_t head[5] = {SourceBlockMark, 0, 0, 0, 0};
    stream.Write(head, sizeof head);
    const SSourceWriteResult written = FProgram.SaveSource(stream, FSetup, stripRemarks, FPrompt);
    if (!written.Ok()) {
        FPrompt.ShowMessage("Row " + std::to_string(written.BadRow + 1) + " is damaged.");
        return {};
    }
    std::vector<std::uint8_t> block = stream.Bytes();
    // Length and sum cover the source without the head, just as ReadSourceBlock checks them. A
    // source too long for two bytes loses its high bits here, but the image around it then fails
    // Fits.
    const std::size_t length = block.size() - sizeof head;
    std::uint16_t sum = 0;
    for (std::size_t i = sizeof head; i < block.size(); ++i)
        sum = static_cast<std::uint16_t>(sum + block[i]);
    block[1] = static_cast<std::uint8_t>(length & 0xFF);
    block[2] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    block[3] = static_cast<std::uint8_t>(sum & 0xFF);
    block[4] = static_cast<std::uint8_t>(sum >> 8);
    return block;
}

std::string TPlovWareState::BuildTransferImage(int value)
{
    // Cleared first so that a refusal from an earlier call is not taken for this one's.
    FLastRefusal = ETransferRefusal::None;
    FLastImageLength = 0;
    return BuildImage(value);
}

std::string TPlovWareState::BuildImage(int value)
{
    if (FProgram.GetProgramMode() == pmBinaryOnly)
        return BinaryOnlyImage();
    if (!FCode)
        return {};
    const std::vector<std::uint8_t> program = FCode->GetProgramBlock();
    std::string image;
    // Captures the image by reference, so the length noted is that of the last image tried.
    const auto refuse = [&](ETransferRefusal why) {
        FLastRefusal = why;
        FLastImageLength = image.size();
        return std::string();
    };
    if (FSetup.TransferSetting == 2) {
        image = Frame(value, {&program});
        if (!Fits(image))
            return refuse(ETransferRefusal::TooBig);
    } else {
        bool stripRemarks = FSetup.TransferSetting == 1;
        // Runs at most twice: with remarks, then, if the user agrees, without them. If that is
        // still too big, the user may agree to send the program block without its source.
        for (;;) {
            const std::vector<std::uint8_t> source = SourceBlock(stripRemarks);
            if (source.empty())
                return {};
            image = Frame(value, {&program, &source});
            if (Fits(image))
                break;
            if (!stripRemarks) {
                if (!FPrompt.Ask(Text(txTooBigWithRemarks), "Confirm", EPlovButtons::OkCancel))
                    return refuse(ETransferRefusal::Declined);
                stripRemarks = true;
                continue;
            }
            if (!FPrompt.Ask(Text(txStillTooBig), "Confirm", EPlovButtons::OkCancel))
                return refuse(ETransferRefusal::Declined);
            image = Frame(value, {&program});
            if (!Fits(image))
                return refuse(ETransferRefusal::TooBig);
            break;
        }
    }
    // Reached only by an image that fits; refused ones and binary-only programs write no dump.
    WriteDump(image);
    return image;
}

} // namespace vx
