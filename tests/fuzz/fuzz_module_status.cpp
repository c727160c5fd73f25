// The module status decoders on random blocks of every length: whatever a module sends, a read
// stays inside the block (AddressSanitizer sees each byte past the length) and a text is whole.
#include "modules/FSModuleSettings.h"
#include "modules/ModuleStatusDecoders.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact heap copy so that a read past the end is caught.
    auto copy = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(copy.get(), data, size);
    const vx::TStatusBlock block{copy.get(), size};
    for (std::size_t at = 0; at < 48; ++at) {
        const auto byte = block.Byte(at);
        if (byte.has_value() != (at < size))
            std::abort();
        for (int bit = 0; bit < 8; ++bit)
            (void)block.Bit(at, bit);
        if (byte) {
            (void)vx::DeviceNetNodeText(*byte);
            (void)vx::DeviceNetBaudText(*byte);
            (void)vx::FsBaudText(*byte);
            if (vx::EsmStateTextId(*byte) < 4085 || vx::OpStateTextId(*byte) > 4108 ||
                vx::Cia402StateTextId(*byte) > 4100)
                std::abort();
        }
    }
    if (const auto text = vx::DecodeEthernetDebugText(block)) {
        if (text->Text.size() >= 30 || 8 + text->Text.size() > size)
            std::abort();
        (void)vx::EthernetDebugLine(*text);
    }
    if (size >= 4)
        (void)vx::DottedNumber(vx::LittleEndian32(copy.get()));
    if (block.Holds(12, 4))
        (void)vx::EthernetStatusLogLines({}, copy[12], copy[13], copy[14], copy[15]);
    // The FS status's settings block: every field read back and shown in the user's units.
    if (block.Holds(8, vx::SFSModuleSettings::Size)) {
        vx::SFSModuleSettings settings;
        std::memcpy(settings.Bytes.data(), copy.get() + 8, vx::SFSModuleSettings::Size);
        for (const vx::TFSEntryField& field : vx::FSEntryFields())
            (void)vx::FSShownValue(field.Conversion, settings.Read(field.Offset, field.Size, field.Signed));
    }
    return 0;
}
