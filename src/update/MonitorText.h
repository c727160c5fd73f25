#pragma once
// The text side of a module's ROM monitor: its command lines, the echo test, the DUMP answer
// and the router of what the monitor prints while a CALL runs. Plain functions over text, so
// that whatever a monitor prints can be fed to them without a port.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::monitor {

// 0 to 15 for "0" to "9" and "A" to "F"; 255 for anything else, lower case included: the
// monitor prints upper case only.
std::uint8_t HexDigitValue(char c);

// The command lines, hexadecimal in upper case with the digits given, ended by a line feed.
std::string FillLine(std::uint32_t address, std::uint32_t value);
std::string DumpLine(std::uint32_t address);
std::string LoadLine(std::uint32_t address, std::uint32_t size, std::uint16_t crc);
std::string CallLine(std::uint32_t address, std::uint32_t parameterAddress);

// True when the answer begins with the command's four letters.
bool EchoAccepts(std::string_view answer, std::string_view line);

// The sum of the eight-digit fields that follow ":" and one skipped character; none when the
// answer has no field or a field that is not eight hexadecimal digits.
std::optional<std::uint32_t> ParseDumpAnswer(std::string_view answer);

// Eight hexadecimal digits, most significant first; none for anything else.
std::optional<std::uint32_t> ParseHexWord(std::string_view digits);

// Routes the monitor's output while its CALL runs, one character at a time: "*" starts the
// result line, "#" a message line, "%" a progress line ("% " done "/" total, CR LF). Every line
// is kept within a bound; what goes beyond it is dropped.
class TCallRouter {
public:
    static constexpr std::size_t MaxLine = 128;
    static constexpr std::size_t FieldDigits = 8;
    static constexpr const char* OkLine = "* OK *";

    struct TEvent {
        // A progress line ended: done x 100 / total (total 0 taken as 1), unsigned 32-bit.
        std::optional<std::uint32_t> Percent;
        // The result line "* OK *" ended.
        bool Finished = false;
    };

    TEvent Feed(char c);
    bool Finished() const { return FFinished; }

private:
    enum class TField { None, Done, Total };

    TEvent ProgressChar(char c);
    void MessageChar(char c);
    TEvent ResultChar(char c);
    static void Append(std::string& line, char c, std::size_t bound);

    bool FResult = false;
    bool FMessage = false;
    bool FProgress = false;
    TField FField = TField::None;
    std::string FDone;
    std::string FTotal;
    std::string FMessageLine;
    std::string FResultLine;
    bool FFinished = false;
};

} // namespace vx::monitor
