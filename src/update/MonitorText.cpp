/*
 * Builds and parses the text exchanged with a ROM monitor. The line functions format commands
 * through Hex, and the parsers accept only complete eight-digit fields, so a cut or garbled field
 * gives no value. TCallRouter keeps its state between characters: Feed sets the mode from the
 * marker characters and passes each character to one handler at most, and the progress and result
 * handlers can report an event at the line feed.
 */
#include "update/MonitorText.h"

#include <cstdio>

namespace vx::monitor {

namespace {

constexpr std::size_t CommandLetters = 4;
constexpr std::uint8_t NoDigit = 255;

std::string Hex(std::uint32_t value, int digits)
{
    // Eight digits and the closing NUL, the widest text a 32-bit value needs.
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

} // namespace

std::uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return NoDigit;
}

std::string FillLine(std::uint32_t address, std::uint32_t value)
{
    return "FILL " + Hex(address, 8) + " " + Hex(value, 8) + "\n";
}

std::string DumpLine(std::uint32_t address)
{
    return "DUMP " + Hex(address, 8) + "\n";
}

std::string LoadLine(std::uint32_t address, std::uint32_t size, std::uint16_t crc)
{
    return "LOAD " + Hex(address, 8) + " " + Hex(size, 8) + " " + Hex(crc, 4) + "\n";
}

std::string CallLine(std::uint32_t address, std::uint32_t parameterAddress)
{
    return "CALL " + Hex(address, 8) + " " + Hex(parameterAddress, 8) + "\n";
}

bool EchoAccepts(std::string_view answer, std::string_view line)
{
    // An answer shorter than four characters cannot match, since its shorter piece differs from
    // the line's four letters.
    return line.size() >= CommandLetters && answer.substr(0, CommandLetters) == line.substr(0, CommandLetters);
}

std::optional<std::uint32_t> ParseHexWord(std::string_view digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const std::uint8_t digit = HexDigitValue(c);
        if (digit == NoDigit)
            return std::nullopt;
        // The shift binds tighter than the OR; eight digits of four bits fill the 32 bits exactly.
        value = value << 4 | digit;
    }
    return value;
}

std::optional<std::uint32_t> ParseDumpAnswer(std::string_view answer)
{
    std::optional<std::uint32_t> sum;
    for (std::size_t colon = answer.find(':'); colon != std::string_view::npos; colon = answer.find(':', colon + 1)) {
        const std::string_view rest = answer.substr(colon + 1);
        // The field needs one skipped character and eight digits, so nine at least: ": 00000010"
        // gives 16. The sum of several fields wraps at 32 bits.
        const auto value = rest.size() > 8 ? ParseHexWord(rest.substr(1, 8)) : std::nullopt;
        if (!value)
            return std::nullopt;
        sum = sum.value_or(0) + *value;
    }
    return sum;
}

TCallRouter::TEvent TCallRouter::Feed(char c)
{
    // The marker itself goes on to the handler, as "*" is part of OkLine. FResultLine is not
    // cleared here, because the second "*" of "* OK *" comes this way too.
    if (c == '*') {
        FResult = true;
        FMessage = false;
        FProgress = false;
    } else if (c == '#') {
        FMessage = true;
    } else if (c == '%' && !FProgress) {
        // A progress line cut short by a result marker leaves nothing to the next one.
        FDone.clear();
        FTotal.clear();
        FField = TField::None;
        FProgress = true;
    }
    // Progress goes before message and message before result, so a progress line can interrupt
    // either, and the older mode resumes after its line feed.
    if (FProgress)
        return ProgressChar(c);
    if (FMessage) {
        MessageChar(c);
        return {};
    }
    if (FResult)
        return ResultChar(c);
    return {};
}

TCallRouter::TEvent TCallRouter::ProgressChar(char c)
{
    switch (c) {
    case ' ': FField = TField::Done; return {};
    case '/': FField = TField::Total; return {};
    case '\r': FField = TField::None; return {};
    case '\n': break;
    default:
        if (FField == TField::Done)
            Append(FDone, c, FieldDigits);
        else if (FField == TField::Total)
            Append(FTotal, c, FieldDigits);
        return {};
    }
    TEvent event;
    const auto done = ParseHexWord(FDone);
    const auto total = ParseHexWord(FTotal);
    // A garbled line shows no progress rather than a made-up one.
    if (done && total)
        event.Percent = static_cast<std::uint32_t>(*done * 100u / (*total == 0 ? 1u : *total));
    FDone.clear();
    FTotal.clear();
    FField = TField::None;
    FProgress = false;
    return event;
}

void TCallRouter::MessageChar(char c)
{
    if (c == '\n')
        FMessageLine.clear();
    else if (c != '\r')
        Append(FMessageLine, c, MaxLine);
}

TCallRouter::TEvent TCallRouter::ResultChar(char c)
{
    if (c == '\r')
        return {};
    if (c != '\n') {
        // One past the bound, so that a longer line never reads as the short OK line.
        Append(FResultLine, c, MaxLine + 1);
        return {};
    }
    TEvent event;
    if (FResultLine == OkLine) {
        FFinished = true;
        event.Finished = true;
    }
    // Any other result line is dropped as well, and the router waits for the next marker.
    FResultLine.clear();
    FResult = false;
    FMessage = false;
    FProgress = false;
    return event;
}

void TCallRouter::Append(std::string& line, char c, std::size_t bound)
{
    if (line.size() < bound)
        line.push_back(c);
}

} // namespace vx::monitor
