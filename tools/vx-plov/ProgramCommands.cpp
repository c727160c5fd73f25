/*
 * Each command parses its arguments into the shared SArguments, refuses options it does not take,
 * reads the whole input and drives a new TPlovWareState that reports through a TToolPrompt.
 * Compile, image and describe pass the bytes through LoadSourceFile; load hands them to the state
 * as a transfer image and writes the resulting program back out as a source. Results go to stdout,
 * messages and errors to stderr, so the output can be piped on its own. The motor type is set
 * before any input reaches the state.
 */
#include "ProgramCommands.h"

#include "JsonText.h"

#include "plov/ByteStream.h"
#include "plov/CommandDescriber.h"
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

// Every message goes to stderr and is kept; questions get the answer the command line gave.
class TToolPrompt : public IPlovPrompt {
public:
    explicit TToolPrompt(bool yes) : FYes(yes) {}
    void ShowMessage(const std::string& text) override
    {
        std::cerr << text << '\n';
        Messages.push_back(text);
    }
    bool Ask(const std::string& text, const std::string&, EPlovButtons) override
    {
        // The answer is echoed after the question, so the stderr log shows which way each one
        // went.
        std::cerr << text << (FYes ? "\n-> Yes\n" : "\n-> No\n");
        return FYes;
    }
    // In the order they were shown; RunLoad prints them as part of its result.
    std::vector<std::string> Messages;

private:
    bool FYes;
};

// An empty optional means the option was not given, which lets each command tell a missing option
// from a value of 0 and refuse the ones it has no use for.
struct SArguments {
    std::optional<int> Family;
    std::optional<int> Flash;
    std::optional<int> Setting;
    std::optional<int> ModuleVersion;
    bool Hex = false;
    bool Yes = false;
    const char* File = nullptr;
};

const char* const UsageText =
    "usage: vx-plov compile --family F [--hex] [--yes] FILE\n"
    "       vx-plov image --family F --flash N [--setting 0|1|2] [--module-version HH] [--hex] [--yes] FILE\n"
    "       vx-plov load --module-version HH [--hex] [--yes] IMAGE\n"
    "       vx-plov describe --family F [--hex] FILE\n"
    "  FILE: a program source, IMAGE: a transfer image; with --hex as hexadecimal digit pairs\n";

int Usage()
{
    std::cerr << UsageText;
    return 2;
}

// Succeeds only if the whole text is one number in the given base: "12x" stops at the x and fails,
// as do empty text and a number too large for int. A minus sign is accepted, so callers check
// ranges themselves. A value that is already set also fails, which refuses a repeated option.
bool ParseNumber(const char* text, int base, std::optional<int>& value)
{
    const char* end = text + std::strlen(text);
    int number = 0;
    const auto result = std::from_chars(text, end, number, base);
    if (text == end || result.ec != std::errc() || result.ptr != end || value)
        return false;
    value = number;
    return true;
}

// Takes options and the file name in any order. An option that needs a value but comes last
// matches no branch, because the file branch refuses anything starting with "--", and so it fails
// like an unknown option; a second file name fails too.
std::optional<SArguments> ParseArguments(int argc, char** argv)
{
    SArguments arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (argument == "--family" && hasValue)
            ok = ParseNumber(argv[++i], 10, arguments.Family);
        else if (argument == "--flash" && hasValue)
            ok = ParseNumber(argv[++i], 10, arguments.Flash);
        else if (argument == "--setting" && hasValue)
            ok = ParseNumber(argv[++i], 10, arguments.Setting);
        else if (argument == "--module-version" && hasValue)
            ok = ParseNumber(argv[++i], 16, arguments.ModuleVersion);
        else if (argument == "--hex")
            arguments.Hex = true;
        else if (argument == "--yes")
            arguments.Yes = true;
        else if (!argument.starts_with("--") && arguments.File == nullptr)
            arguments.File = argv[i];
        else
            ok = false;
        if (!ok)
            return std::nullopt;
    }
    if (arguments.File == nullptr)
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

std::optional<std::vector<std::uint8_t>> ReadInput(const SArguments& arguments)
{
    std::ifstream in(arguments.File, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets the fail bit without the end-of-file bit, and that is the
    // case caught here. An empty file passes and gives an empty vector.
    if (!in && !in.eof()) {
        std::cerr << "vx-plov: cannot read " << arguments.File << '\n';
        return std::nullopt;
    }
    if (!arguments.Hex)
        return std::vector<std::uint8_t>(text.begin(), text.end());
    auto bytes = ParseHexPairs(text);
    if (!bytes)
        std::cerr << "vx-plov: " << arguments.File << " is not hexadecimal digit pairs\n";
    return bytes;
}

// Two upper-case digits a byte, high half first: 0x3A gives '3' from the shift and 'A' from the
// mask.
std::string HexOf(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string HexOf(const std::vector<std::uint8_t>& bytes)
{
    return HexOf(bytes.data(), bytes.size());
}

// The source read as the editor loads one; false after saying why.
bool LoadSourceFile(TPlovWareState& state, const std::vector<std::uint8_t>& bytes, IPlovPrompt& prompt)
{
    TByteStream stream(bytes);
    const SSourceLoadResult loaded = LoadProgramSource(&state.Program(), &stream, state.Setup(), prompt);
    if (loaded.Outcome == ESourceLoad::Refused) {
        std::cerr << "vx-plov: the program source was refused\n";
        return false;
    }
    if (loaded.Outcome == ESourceLoad::Damaged) {
        std::cerr << "vx-plov: " << loaded.Damage << '\n';
        return false;
    }
    // Taken over only after both failure outcomes have returned. It replaces the whole setup, so a
    // caller's own changes to it must come after this call.
    state.Setup() = loaded.Setup;
    return true;
}

// The tags and lengths of the image's blocks, as far as they lie inside it.
std::string BlocksJson(const std::vector<std::uint8_t>& image)
{
    std::string json = "[";
    // The first two bytes are skipped; the first tag is expected at offset 2, so an image of two
    // bytes or fewer gives "[]".
    std::size_t at = 2;
    while (at < image.size()) {
        const std::uint8_t tag = image[at];
        std::size_t length = 0;
        // The length is stored low byte first: 10 01 gives 0x10 | 0x01 << 8 = 272. If the image
        // ends before both length bytes, 0 is reported instead of reading past the end.
        if (tag == 0xA1 || tag == 0xA2)
            length = at + 2 < image.size() ? image[at + 1] | (image[at + 2] << 8) : 0;
        else if (tag == 0xA3)
            length = 4;
        // The text holds only "[" before the first entry, so a size above 1 means a comma is due.
        json += (json.size() > 1 ? ", " : "") + std::string("{\"tag\": \"") + HexOf(&tag, 1) +
                "\", \"length\": " + std::to_string(length) + "}";
        // An unknown tag is still listed, with length 0, but ends the walk because nothing tells
        // where the next block would start.
        if (tag != 0xA1 && tag != 0xA2 && tag != 0xA3)
            break;
        // One byte for the tag, then the length, then four more for A1 and A2. An A1 block at
        // offset 2 with length 5 puts the next tag at 2 + 1 + 5 + 4 = 12; an A3 block there puts
        // it at 2 + 1 + 4 = 7.
        at += 1 + length + (tag == 0xA3 ? 0 : 4);
    }
    return json + "]";
}

std::string MessagesJson(const std::vector<std::string>& messages)
{
    std::string json = "[";
    for (const std::string& message : messages)
        json += (json.size() > 1 ? ", " : "") + JsonString(message);
    return json + "]";
}

} // namespace

std::optional<std::vector<std::uint8_t>> ParseHexPairs(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // The first digit of an unfinished pair, or -1 between pairs. "4 A" gives 4 * 16 + 10 = 74;
    // "4A F" leaves 15 waiting at the end and is refused. Empty text gives an empty vector, not a
    // failure.
    int high = -1;
    for (const char c : text) {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // can hold for bytes above 0x7F.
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
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

int RunCompile(int argc, char** argv)
{
    const std::optional<SArguments> arguments = ParseArguments(argc, argv);
    if (!arguments || !arguments->Family || arguments->Flash || arguments->Setting || arguments->ModuleVersion)
        return Usage();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadInput(*arguments);
    if (!bytes)
        return 1;
    TToolPrompt prompt(arguments->Yes);
    TPlovWareState state(prompt);
    state.SetMotorType(*arguments->Family);
    if (!LoadSourceFile(state, *bytes, prompt))
        return 1;
    state.GenerateCode();
    const TPlovCode* code = state.Code();
    // Missing code is an error except in the binary-only mode, where the result is printed with
    // null for code and checksum.
    if (code == nullptr && state.Program().GetProgramMode() != pmBinaryOnly) {
        std::cerr << "vx-plov: no code was generated\n";
        return 1;
    }
    std::cout << "{\"mode\": " << state.Program().GetProgramMode() << ", \"rows\": " << state.Program().Elements().size()
              << ", \"code\": " << (code ? JsonString(HexOf(code->GetCode())) : std::string("null"))
              << ", \"checksum\": " << (code ? std::to_string(code->GetChecksum()) : std::string("null"))
              << ", \"log\": " << JsonString(PlovCodeLogPath()) << "}\n";
    // A failed write to stdout also turns into exit code 1.
    return std::cout.good() ? 0 : 1;
}

int RunImage(int argc, char** argv)
{
    const std::optional<SArguments> arguments = ParseArguments(argc, argv);
    // The ranges are checked before the module version is narrowed to a byte; otherwise 1FF would
    // silently become FF.
    if (!arguments || !arguments->Family || !arguments->Flash || *arguments->Flash < 0 ||
        (arguments->Setting && (*arguments->Setting < 0 || *arguments->Setting > 2)) ||
        (arguments->ModuleVersion && (*arguments->ModuleVersion < 0 || *arguments->ModuleVersion > 0xFF)))
        return Usage();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadInput(*arguments);
    if (!bytes)
        return 1;
    TToolPrompt prompt(arguments->Yes);
    TPlovWareState state(prompt);
    state.SetMotorType(*arguments->Family);
    state.SetFlashSize(*arguments->Flash);
    state.SetModuleBinaryVersion(static_cast<std::uint8_t>(arguments->ModuleVersion.value_or(0)));
    if (!LoadSourceFile(state, *bytes, prompt))
        return 1;
    // Must follow LoadSourceFile, which overwrites the setup with the source's own, and come
    // before GenerateCode and BuildTransferImage. Without --setting the source's value stands.
    if (arguments->Setting)
        state.Setup().TransferSetting = static_cast<std::uint32_t>(*arguments->Setting);
    state.GenerateCode();
    const std::string image = state.BuildTransferImage(0);
    if (image.empty()) {
        std::cerr << "vx-plov: no transfer image was built\n";
        return 1;
    }
    std::cout << "{\"image\": "
              << JsonString(HexOf(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()))
              << ", \"length\": " << image.size() << "}\n";
    return std::cout.good() ? 0 : 1;
}

int RunLoad(int argc, char** argv)
{
    const std::optional<SArguments> arguments = ParseArguments(argc, argv);
    if (!arguments || !arguments->ModuleVersion || *arguments->ModuleVersion < 0 || *arguments->ModuleVersion > 0xFF ||
        arguments->Family || arguments->Flash || arguments->Setting)
        return Usage();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadInput(*arguments);
    if (!bytes)
        return 1;
    TToolPrompt prompt(arguments->Yes);
    TPlovWareState state(prompt);
    state.SetMotorType(0);
    state.SetModuleBinaryVersion(static_cast<std::uint8_t>(*arguments->ModuleVersion));
    bool loaded = false;
    // Any program change during the load marks it as successful, and later events cannot clear the
    // mark. The flag decides only the exit code: the JSON line is printed either way, so a failed
    // load still shows its blocks and messages.
    state.SetEventSink([&loaded](TPlovEvent event, int, int) { loaded = loaded || event == peProgramChanged; });
    TByteStream stream(*bytes);
    state.DoProgramCommand(pcLoadImage, &stream);
    // No source for a program that nothing was read into.
    std::string source = "null";
    if (state.Program().GetProgramMode() != pmNone) {
        TByteStream written;
        // A separate prompt keeps messages from saving out of the printed list, which covers the
        // load alone, and answers No even when --yes was given. If saving fails, source stays
        // null.
        TToolPrompt quiet(false);
        if (state.Program().SaveSource(written, state.Setup(), false, quiet).Ok())
            source = JsonString(HexOf(written.Bytes()));
    }
    std::cout << "{\"blocks\": " << BlocksJson(*bytes) << ", \"mode\": " << state.Program().GetProgramMode()
              << ", \"source\": " << source << ", \"messages\": "
              << MessagesJson(prompt.Messages) << "}\n";
    return loaded && std::cout.good() ? 0 : 1;
}

int RunDescribe(int argc, char** argv)
{
    const std::optional<SArguments> arguments = ParseArguments(argc, argv);
    // --yes is refused as well, since describe answers every question with No.
    if (!arguments || !arguments->Family || arguments->Flash || arguments->Setting || arguments->ModuleVersion ||
        arguments->Yes)
        return Usage();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadInput(*arguments);
    if (!bytes)
        return 1;
    TToolPrompt prompt(false);
    TPlovWareState state(prompt);
    state.SetMotorType(*arguments->Family);
    if (!LoadSourceFile(state, *bytes, prompt))
        return 1;
    const CGraphicProgram& program = state.Program();
    const TCommandDescriber describer(program, *arguments->Family);
    // The last index is inclusive, so an empty program needs its own check. The counter is wider
    // than the 16-bit row index because a 16-bit one would wrap from 65535 to 0 and never get past
    // a last index of 65535.
    if (!program.IsEmpty())
        for (std::uint32_t index = 0; index <= program.GetLastIndex(); ++index)
            std::cout << describer.RowText(static_cast<std::uint16_t>(index)).Hint << '\n';
    return std::cout.good() ? 0 : 1;
}

} // namespace vx
