// The hex stream decoder on arbitrary text: a text it accepts encodes back to itself (in upper
// case); one it refuses gives one of its four error texts.
#include "setupfile/HexStreamText.h"

#include "platform/Errors.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    try {
        const auto stream = vx::HexTextToStream(text);
        std::string upper(text);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (vx::StreamToHexText(stream) != upper)
            std::abort();
    } catch (const vx::Exception& e) {
        const char* known[] = {vx::HexTooShortText, vx::HexBadLengthText, vx::HexChecksumText, vx::HexBadDigitText};
        bool found = false;
        for (const char* k : known)
            found = found || std::strcmp(e.what(), k) == 0;
        if (!found)
            std::abort();
    }
    // The digit reader takes only the digits it was given.
    for (int n = 1; n <= 4; ++n) {
        try {
            (void)vx::HexCharsToInt(text, n);
            if (text.size() < 2 * static_cast<std::size_t>(n))
                std::abort();
        } catch (const vx::Exception&) {
        }
    }
    return 0;
}
