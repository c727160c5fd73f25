// The first two passes over a setup file's lines: its sections, and the questions it raises;
// and the tables of old captions and filter registers.
#include "setupfile/SetupFileReader.h"

#include "link/MotorKinds.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vx {

namespace {

// Compared case-sensitively and only as the beginning of a line, so text between this caption and
// the "=" does not stop the line from counting.
constexpr std::string_view PositionBackupCaption = "Enable position backup at powerloss";

// Works byte by byte on the single-byte text. The cast to unsigned char is needed because tolower
// is undefined for negative values, which bytes from 0x80 up become where char is signed.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The number of a section line from position from (0 on) to the closing "]".
int SectionNumber(const std::string& line, std::size_t from, int lineNumber)
{
    // Demands at least one character between from and the "]": "[Motor type 5]" has 14 characters
    // and passes with from 12, "[Motor type ]" has 13 and throws. This also keeps the length
    // subtraction below from wrapping.
    if (line.size() < from + 2 || line.back() != ']')
        throw TSetupReadError("section line without its number or its ']'", lineNumber, line);
    const std::optional<std::int64_t> number = StrictNumber(std::string_view(line).substr(from, line.size() - 1 - from));
    if (!number)
        throw TSetupReadError("section number is no number", lineNumber, line);
    // StrictNumber admits values up to 2^32 - 1, so the upper half wraps to negative numbers:
    // 4294967295 becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*number));
}

// A repeated section overwrites what the earlier one set, and an unknown section is passed over
// without an error. ModuleTypeByte is shared by four branches, so the last module section in file
// order decides it.
void ScanSectionLine(const std::string& line, int lineNumber, TSetupSections& s)
{
    const std::string_view text(line);
    // The whole line must be equal; even a trailing blank leaves HeaderFound false, and then no
    // parameters are loaded.
    if (text == "[Vox Setup file]") {
        s.HeaderFound = true;
    } else if (text.starts_with("[Motor type ")) {
        s.FileModel = SectionNumber(line, 12, lineNumber);
    } else if (Lower(text.substr(0, 13)) == "[filter type ") {
        // The only section name compared without regard to case.
        s.FileFilterType = SectionNumber(line, 13, lineNumber);
    } else if (text.starts_with("[DMX Data]")) {
        s.ModuleTypeByte = 6;
        s.DmxSeen = true;
    } else if (text.starts_with("[EthernetModuleType")) {
        // The name is 19 characters long; the number starts at 20, after one separating character
        // that is not checked. "[ModuleType" with its 11 characters and position 12 works the same
        // way.
        s.FileEthernetType = SectionNumber(line, 20, lineNumber);
        s.ModuleTypeByte = s.FileEthernetType;
        s.EthernetSeen = true;
    } else if (text.starts_with("[ModuleType")) {
        s.FileModuleType = SectionNumber(line, 12, lineNumber);
        s.ModuleTypeByte = s.FileModuleType;
        // Assigns rather than adds: a type that is no Ethernet module clears a flag set by an
        // earlier "[EthernetModuleType" line, while an Ethernet type sets it without such a line.
        // The order of the two lines therefore matters.
        s.EthernetSeen = IsEthernetModule(s.FileModuleType);
    } else if (text.starts_with("[DeviceNetSettings")) {
        s.ModuleTypeByte = 5;
        s.DeviceNetSeen = true;
    }
}

} // namespace

// Stops at the first bad line, so the caller gets either a full result or an exception. Line
// numbers in the errors count from 1.
TSetupSections ScanSections(const std::vector<std::string>& lines)
{
    TSetupSections sections;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = static_cast<int>(i + 1);
        if (line.empty())
            throw TSetupReadError("empty line", lineNumber, line);
        if (line[0] == '[')
            ScanSectionLine(line, lineNumber, sections);
        const std::size_t equals = line.find('=');
        if (line.starts_with(PositionBackupCaption) && equals != std::string::npos) {
            const std::optional<std::int64_t> value = StrictNumber(std::string_view(line).substr(equals + 1));
            if (!value)
                throw TSetupReadError("value is no number", lineNumber, line);
            // Any value but 0 means the backup is on. The last such line counts, and a file
            // without one keeps the default, off.
            sections.PositionBackupOff = *value == 0;
        }
    }
    return sections;
}

// Needs the sections of a finished ScanSections over the same lines, since a line that raises a
// question may stand before the section or backup line it depends on. An answer whose question
// never comes up stays false.
TSetupAnswers AskQuestions(const std::vector<std::string>& lines, const TSetupSections& sections,
                           const TQuestionConditions& conditions, ISetupQuestions& questions)
{
    TSetupAnswers answers;
    // PositionBackupOff is also true when the file has no backup line, so such a file raises the
    // warning too.
    const bool offsetWarning = conditions.Online && conditions.AbsEncoder && sections.PositionBackupOff;
    for (const std::string& line : lines) {
        const std::string_view name = LineName(line);
        // Compares the first 13 characters without case, so longer names that begin this way match
        // as well; the other questions want the exact name.
        if (conditions.ProfiBusAddress && Lower(std::string_view(line).substr(0, 13)) == "motor address")
            answers.UseBusAddress = questions.UseBusAddress();
        if (offsetWarning && name == "P_OFFS")
            questions.EncoderOffsetWarning();
        if (sections.EthernetSeen && conditions.Online && name == "IPAddr")
            answers.LoadIpAddress = questions.UseIpAddress();
        if (sections.DeviceNetSeen && name == "DeviceNetNodeId")
            answers.LoadNodeId = questions.UseNodeId();
    }
    return answers;
}

// The steppers' former SSI captions, which hold an "=" of their own.
constexpr std::pair<const char*, const char*> OldStepperCaptions[] = {
    {"Number of Data bits (24 = 25 data bit)", "Number of Data bits"},
    {"Clock frequency (9 = 100 KHz)", "SSI Clock frequency"},
};

std::string AlternativeCaption(int family, std::string_view name)
{
    if (family == 0 || IsBigServoFamily(family)) {
        const std::string lower = Lower(name);
        // "IO3 active level" has 16 characters, a digit from 1 to 6 at index 2 and the fixed rest
        // from index 3; it becomes "I3 Active level".
        if (lower.size() == 16 && lower.starts_with("io") && lower[2] >= '1' && lower[2] <= '6' &&
            lower.substr(3) == " active level")
            return std::string("I") + lower[2] + " Active level";
        if (EqualNoCase(name, "Paired Master"))
            return "Paired Master (Multidrop)";
        if (EqualNoCase(name, "Paired Slave"))
            return "Paired Slave (Multidrop)";
    } else if (IsStepperFamily(family)) {
        // The name must be the complete former caption. LineName would cut "Clock frequency (9 =
        // 100 KHz)" at its own "=", so such a line's name has to be taken with OldCaptionLength.
        for (const auto& [former, current] : OldStepperCaptions)
            if (EqualNoCase(name, former))
                return current;
    }
    return {};
}

std::size_t OldCaptionLength(int family, std::string_view line)
{
    if (!IsStepperFamily(family))
        return 0;
    for (const auto& [former, current] : OldStepperCaptions) {
        const std::size_t length = std::string_view(former).size();
        if (line.size() <= length || !EqualNoCase(line.substr(0, length), former))
            continue;
        // Only blanks may stand between the caption and the line's "=". For "Clock frequency (9 =
        // 100 KHz) =5" the caption's length is 29, the "=" is found at index 30, and 29 is
        // returned.
        const std::size_t next = line.find_first_not_of(' ', length);
        if (next != std::string_view::npos && line[next] == '=')
            return length;
    }
    return 0;
}

// Both ends of each range belong to it: on family 0, 89 and 111 are filter registers, 88 and 112
// are not. Families outside the two branches have none.
bool IsFilterRegister(int family, int reg)
{
    if (family == 0)
        return (reg >= 89 && reg <= 111) || reg == 126;
    if (IsBigServoFamily(family))
        return (reg >= 121 && reg <= 149) || reg == 173;
    return false;
}

TModuleKeys ModuleKeyGroup(const TSetupSections& s)
{
    // The file's module type decides, so a stale section beside the module's own is passed over.
    if (s.FileModuleType == 6 && s.DmxSeen)
        return TModuleKeys::Dmx;
    if (IsEthernetModule(s.FileModuleType) && s.EthernetSeen)
        return TModuleKeys::Ethernet;
    if (s.FileModuleType == 5 && s.DeviceNetSeen)
        return TModuleKeys::DeviceNet;
    // A known module type whose own section is absent yields None. Without this test a type 6 file
    // holding only a DeviceNet section would fall through and have its DeviceNet keys read.
    if (s.FileModuleType == 6 || IsEthernetModule(s.FileModuleType) || s.FileModuleType == 5)
        return TModuleKeys::None;
    // Reached for the remaining types, such as the default 0. The order of these tests decides,
    // not the order of the sections in the file.
    if (s.DmxSeen)
        return TModuleKeys::Dmx;
    if (s.EthernetSeen)
        return TModuleKeys::Ethernet;
    if (s.DeviceNetSeen)
        return TModuleKeys::DeviceNet;
    return TModuleKeys::None;
}

// Shared by the two value passes. A line's name has lost its trailing blanks, so a caption that
// ends in a blank is compared without them as well.
bool CaptionMatches(const std::string& caption, std::string_view name, const std::string& alternative)
{
    std::string_view key = caption;
    while (!key.empty() && key.back() == ' ')
        key.remove_suffix(1);
    auto equal = [&](std::string_view text) { return EqualNoCase(caption, text) || EqualNoCase(key, text); };
    // An empty alternative means there is none; without the test for it, a caption that is empty
    // or all blanks would match every line.
    return equal(name) || (!alternative.empty() && equal(alternative));
}

std::string LowerText(std::string_view text)
{
    return Lower(text);
}

} // namespace vx
