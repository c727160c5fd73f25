/*
 * Compiles one program source and prints the result as a single JSON line. RunCompile reads the
 * file whole, turns hexadecimal text into bytes if asked, loads them into a TPlovWareState, takes
 * over the loaded setup and only then generates code, which PrintCode reads back from the state.
 * Each step returns early on failure, so stdout stays empty unless there is a result; prompts and
 * errors go to stderr.
 */
#include "ProgramCompile.h"

#include "JsonText.h"

#include "plov/ByteStream.h"
#include "plov/PlovPrompt.h"
#include "plov/PlovWareState.h"
#include "plov/ProgramSource.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace vx {

namespace {

// Every message goes to stderr; questions get the answer the command line gave.
class TStderrPrompt : public IPlovPrompt {
public:
    explicit TStderrPrompt(bool yes) : FYes(yes) {}
    void ShowMessage(const std::string& text) override { std::cerr << text << '\n'; }
    bool Ask(const std::string& text, const std::string&, EPlovButtons) override
    {
        // The answer is written after the question so that the log shows what was decided.
        std::cerr << text << (FYes ? "\n-> Yes\n" : "\n-> No\n");
        return FYes;
    }

private:
    bool FYes;
};

struct SCompileArguments {
    int Family = 0;
    bool Hex = false;
    bool Yes = false;
    const char* File = nullptr;
};

int Usage()
{
    std::cerr << "usage: vx-plov compile --family F [--hex] [--yes] FILE\n"
                 "  FILE: a program source, or with --hex the same as hexadecimal digit pairs\n";
    return 2;
}

// The whole text must be a number that fits int: "7" passes, while "7a", "+7" and empty text fail.
// Negative numbers pass.
bool ParseInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return text != end && result.ec == std::errc() && result.ptr == end;
}

std::optional<SCompileArguments> ParseArguments(int argc, char** argv)
{
    SCompileArguments arguments;
    // Kept apart from the value because 0 is a usable family number and cannot stand for "not
    // given".
    bool family = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A repeated --family, or one with no value after it, drops through to the last branch:
        // the file branch refuses names starting with "--".
        if (argument == "--family" && i + 1 < argc && !family) {
            if (!ParseInt(argv[++i], arguments.Family))
                return std::nullopt;
            family = true;
        } else if (argument == "--hex") {
            arguments.Hex = true;
        } else if (argument == "--yes") {
            arguments.Yes = true;
        } else if (!argument.starts_with("--") && arguments.File == nullptr) {
            arguments.File = argv[i];
        } else {
            return std::nullopt;
        }
    }
    if (!family || arguments.File == nullptr)
        return std::nullopt;
    return arguments;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> ReadSource(const SCompileArguments& arguments)
{
    std::ifstream in(arguments.File, std::ios::binary);
    if (!in) {
        std::cerr << "vx-plov: cannot read " << arguments.File << '\n';
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "vx-plov: cannot read " << arguments.File << '\n';
        return std::nullopt;
    }
    if (!arguments.Hex)
        return std::vector<std::uint8_t>(text.begin(), text.end());
    // Bad digits are reported here, because ParseHexPairs only signals failure without saying why.
    auto bytes = ParseHexPairs(text);
    if (!bytes)
        std::cerr << "vx-plov: " << arguments.File << " is not hexadecimal digit pairs\n";
    return bytes;
}

std::string HexOf(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The shift picks the high half and the mask the low one, so 0xC5 becomes "C5" and a byte
        // below 16 keeps its leading zero.
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

// Code and checksum are printed as null when the state holds no code, which RunCompile lets
// through only for a binary-only program.
void PrintCode(const TPlovWareState& state)
{
    const TPlovCode* code = state.Code();
    std::cout << "{\"mode\": " << state.Program().GetProgramMode() << ", \"rows\": " << state.Program().Elements().size()
              << ", \"code\": " << (code ? JsonString(HexOf(code->GetCode())) : std::string("null"))
              << ", \"checksum\": " << (code ? std::to_string(code->GetChecksum()) : std::string("null"))
              << ", \"log\": " << JsonString(PlovCodeLogPath()) << "}\n";
}

} // namespace

std::optional<std::vector<std::uint8_t>> ParseHexPairs(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair until the second arrives; -1 means none is waiting. "1 f"
    // gives 1 * 16 + 15 = 31, since blanks leave it untouched.
    int high = -1;
    for (const char c : text) {
        // isspace needs a value in the unsigned char range; a negative char would be undefined
        // behaviour.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // A digit still waiting means an odd count, so the whole input is refused rather than dropping
    // it.
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

int RunCompile(int argc, char** argv)
{
    const std::optional<SCompileArguments> arguments = ParseArguments(argc, argv);
    if (!arguments)
        return Usage();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSource(*arguments);
    if (!bytes)
        return 1;
    TStderrPrompt prompt(arguments->Yes);
    TPlovWareState state(prompt);
    // Set before the source is loaded, so that loading and code generation both run with the
    // chosen family.
    state.SetMotorType(arguments->Family);
    TByteStream stream(*bytes);
    const SSourceLoadResult loaded = LoadProgramSource(&state.Program(), &stream, state.Setup(), prompt);
    if (loaded.Outcome == ESourceLoad::Refused) {
        std::cerr << "vx-plov: the program source was refused\n";
        return 1;
    }
    if (loaded.Outcome == ESourceLoad::Damaged) {
        std::cerr << "vx-plov: " << loaded.Damage << '\n';
        return 1;
    }
    // Must come before GenerateCode, so that the code is generated with the source's setup and not
    // the one the state started with.
    state.Setup() = loaded.Setup;
    state.GenerateCode();
    if (state.Code() == nullptr && state.Program().GetProgramMode() != pmBinaryOnly) {
        std::cerr << "vx-plov: no code was generated\n";
        return 1;
    }
    PrintCode(state);
    // Checks the stream after printing, so a full disk or closed pipe noticed by then gives 1.
    return std::cout.good() ? 0 : 1;
}

} // namespace vx
