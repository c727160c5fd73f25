/*
 * Converts sample sets to and from the text lines of a scope file. Loading decodes the bytes,
 * splits them into lines, looks for set heads and hands the lines after a head to ReadSampleSet,
 * which dispatches them by key to the current channel or to the set. Saving builds the complete
 * byte text first and then writes it in one step. Parsing helpers report bad input by throwing;
 * ReadSampleSets turns that into the returned failure text. One sample budget is shared by the
 * sets of a load and drops as channels are allocated.
 */
#include "scope/ScopeFile.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"
#include "platform/FileSave.h"
#include "platform/Numbers.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>

namespace vx {

namespace {

constexpr std::string_view SetHead = "[Scope v0.9]";
constexpr std::string_view SetupStart = "[Setup file start]";
constexpr std::string_view SetupEnd = "[Setup file end]";
constexpr std::string_view SetEnd = "[Scope end]";
constexpr std::string_view LineEnd = "\r\n";
constexpr int RealDigits = 15;
constexpr int FirstZoom = 0;
constexpr int LastZoom = 2;

// As C's "%.15g" writes it, in the C locale whatever the process's locale is.
std::string FormatReal(double value)
{
    char buffer[64];
    // to_chars writes no NUL, so the string ends at result.ptr. With 15 digits, 1.0 / 770 is
    // written as 0.0012987012987013, so a value read back can differ in its last bits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, RealDigits);
    return std::string(buffer, result.ptr);
}

// Changes ASCII letters only and keeps the length, so an offset found in the original line also
// fits the lowered one; ReadSampleSet cuts its key that way.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::int32_t ToInt(std::string_view text)
{
    const auto value = ParseInt(text);
    // The parsed number can be wider than 32 bits; the range is checked here so that the cast
    // below cannot change the value.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
        throw Exception("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<std::int32_t>(*value);
}

double ToReal(std::string_view text)
{
    const auto value = ParseDouble(text);  // finite numbers only
    if (!value)
        throw Exception("'" + std::string(text) + "' is not a valid floating point value");
    return *value;
}

std::string JoinedSamples(const SChannelData& channel)
{
    std::string text;
    for (std::size_t i = 0; i < channel.Data.size(); ++i) {
        if (i > 0)
            text += ',';
        text += FormatInt(channel.Sample(i));
    }
    return text;
}

// The NewChannel line comes first because it makes the reader create the channel that the
// following keys fill. ChannelName precedes Data so that an error in the samples can name the
// channel.
void WriteChannel(const SChannelData& channel, std::vector<std::string>& lines)
{
    lines.emplace_back("NewChannel");
    lines.push_back("ChannelName=" + channel.ChannelName);
    lines.push_back("UnitName=" + channel.UnitName);
    lines.push_back("Factor=" + FormatReal(channel.Factor));
    lines.push_back("Color=" + FormatInt(channel.Color));
    lines.push_back("Data=" + JoinedSamples(channel));
    lines.emplace_back();
}

std::string LineName(int index)
{
    return "Line " + FormatInt(index + 1);
}

// A channel's samples, at most its count. A line with fewer is refused: a cut file would
// otherwise show zeros that were never measured.
void FillSamples(SChannelData& channel, std::string_view value, int index)
{
    const std::string where = LineName(index) + " (the samples of channel \"" + channel.ChannelName + "\")";
    std::size_t filled = 0;
    try {
        // Reading stops at the channel's size. With a Count of 3, "5,6,7,8" fills 5, 6 and 7 and
        // ignores the rest, while "5,6" leaves filled at 2 and is refused below. "5,6," fails
        // earlier, on the empty text after its last comma.
        while (!value.empty() && filled < channel.Data.size()) {
            const auto comma = value.find(',');
            channel.Data[filled++] = ToInt(value.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            value.remove_prefix(comma + 1);
            if (value.empty())
                ToInt(value);  // a line that ends in a comma was cut
        }
    } catch (const Exception& e) {
        // Adds the line and channel to the bare conversion error, which knows only the text that
        // failed.
        throw Exception(where + ": " + e.what());
    }
    if (filled < channel.Data.size())
        throw Exception(where + " holds " + FormatInt(static_cast<long long>(filled)) + " of the " +
                        FormatInt(static_cast<long long>(channel.Data.size())) +
                        " samples its set's Count gives: the file may have been cut");
}

std::unique_ptr<SChannelData> NewChannel(std::int32_t count, std::int64_t& samplesLeft)
{
    // Checked before the allocation, so a huge Count in a damaged file fails here and not in the
    // allocator. With 16777216 samples to spend and a Count of 6000000, two channels fit; the
    // third finds 4777216 left and throws.
    if (count > samplesLeft)
        throw Exception("The file holds more than " + FormatInt(MaxLoadedSamples) + " samples");
    samplesLeft -= count;
    return std::make_unique<SChannelData>(count);
}

// A key of the current channel; false for any other key.
bool ReadChannelKey(SChannelData* channel, const std::string& key, std::string_view value, int index)
{
    // The return value says whether the key belongs to channels, not whether it was stored. A key
    // listed here needs a branch below, since the last branch treats whatever remains as Data.
    if (key != "channelname" && key != "unitname" && key != "factor" && key != "color" && key != "data")
        return false;
    if (!channel)
        return true;  // before the first channel: ignored
    if (key == "channelname")
        channel->ChannelName = value;
    else if (key == "unitname")
        channel->UnitName = value;
    else if (key == "factor")
        channel->Factor = ToReal(value);
    else if (key == "color")
        channel->Color = ToInt(value);
    else
        FillSamples(*channel, value, index);
    return true;
}

// A time or a count that later figures divide by.
double Positive(double value, std::string_view key, int index)
{
    if (value <= 0)
        throw Exception(LineName(index) + ": " + std::string(key) + "=" + FormatReal(value) + " is not above 0");
    return value;
}

// Keys that match no branch are ignored, which lets blank lines and unknown entries pass. The key
// has to arrive in lower case.
void ReadSetKey(TSampleSet& set, const std::string& key, std::string_view value, int index)
{
    if (key == "zoomxtype") {
        const std::int32_t zoom = ToInt(value);
        // A zoom type outside 0 to 2 falls back to 0 instead of failing the load.
        set.ZoomXType = zoom >= FirstZoom && zoom <= LastZoom ? zoom : FirstZoom;
    } else if (key == "sampledivider") {
        set.SampleDivider = ToInt(value);
    } else if (key == "sampletime") {
        set.SampleTime = Positive(ToReal(value), "SampleTime", index);
    } else if (key == "zeropoint") {
        set.ZeroPoint = ToReal(value);
    } else if (key == "count") {
        // A negative count becomes 0, so NewChannel cannot be asked for a negative size or raise
        // samplesLeft by subtracting one.
        set.Count = std::max(ToInt(value), 0);
    } else if (key == "v_soll") {
        set.V_Soll = ToInt(value);
    } else if (key == "a_soll") {
        set.A_Soll = ToInt(value);
    } else if (key == "t_soll") {
        set.T_Soll = ToInt(value);
    } else if (key == "kvout") {
        set.Kvout = ToReal(value);
    } else if (key == "scurve") {
        set.Scurve = ToInt(value);
    } else if (key == "revcounts") {
        // The detour through double loses nothing, as a double holds every 32-bit integer exactly.
        set.Revcounts = static_cast<std::int32_t>(Positive(ToInt(value), "Revcounts", index));
    } else if (key == "scopename") {
        set.ScopeName = value;
    }
}

} // namespace

// Count has to be written before the channels, because the reader sizes a channel when it meets
// its NewChannel line. The setup lines follow between their own markers, and the set's end line
// closes the block.
void WriteSampleSet(const TSampleSet& set, std::vector<std::string>& lines)
{
    lines.emplace_back(SetHead);
    lines.push_back("ScopeName=" + set.ScopeName);
    lines.push_back("ZoomXType=" + FormatInt(set.ZoomXType));
    lines.push_back("SampleDivider=" + FormatInt(set.SampleDivider));
    lines.push_back("SampleTime=" + FormatReal(set.SampleTime));
    lines.push_back("ZeroPoint=" + FormatReal(set.ZeroPoint));
    lines.push_back("Count=" + FormatInt(set.Count));
    lines.push_back("V_Soll=" + FormatInt(set.Load(&TSampleSet::V_Soll)));
    lines.push_back("A_Soll=" + FormatInt(set.Load(&TSampleSet::A_Soll)));
    lines.push_back("T_Soll=" + FormatInt(set.Load(&TSampleSet::T_Soll)));
    lines.push_back("Kvout=" + FormatReal(set.Load(&TSampleSet::Kvout)));
    lines.push_back("Scurve=" + FormatInt(set.Load(&TSampleSet::Scurve)));
    lines.push_back("Revcounts=" + FormatInt(set.Load(&TSampleSet::Revcounts)));
    lines.emplace_back();
    // Empty channel slots are left out, so the channels read back can move up to lower positions.
    for (const auto& channel : set.Channels)
        if (channel)
            WriteChannel(*channel, lines);
    lines.emplace_back();
    lines.emplace_back(SetupStart);
    lines.insert(lines.end(), set.SetupLines.begin(), set.SetupLines.end());
    lines.emplace_back(SetupEnd);
    lines.emplace_back(SetEnd);
    lines.emplace_back();
}

int ReadSampleSet(TSampleSet& set, const std::vector<std::string>& lines, int first, std::int64_t& samplesLeft)
{
    // The markers are lowered once and compared with lowered lines, so these three match in any
    // case. The set head, in contrast, is matched exactly by ReadSampleSets.
    const std::string setupStart = Lower(SetupStart);
    const std::string setupEnd = Lower(SetupEnd);
    const std::string setEnd = Lower(SetEnd);
    const int count = static_cast<int>(lines.size());
    // The channel that the latest NewChannel line added, null until there is one; the set owns it.
    SChannelData* channel = nullptr;
    int i = std::max(first, 0);
    while (i < count) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const std::string lower = Lower(line);
        // Tested before the set's end line and copied in an inner loop, so a "[Scope end]" inside
        // the setup block is kept as text and does not end the set.
        if (Contains(lower, setupStart)) {
            for (++i; i < count && !Contains(Lower(lines[static_cast<std::size_t>(i)]), setupEnd); ++i)
                set.SetupLines.push_back(lines[static_cast<std::size_t>(i)]);
            if (i >= count)
                return count;  // a set whose setup end is missing keeps every later line
            ++i;  // past the end line
            continue;
        }
        // Found anywhere in the line, not just at its start, so a marker inside a name or value
        // would end the set; ScopeNameProblem guards the scope name against this.
        if (Contains(lower, setEnd))
            return i;
        const auto equals = line.find('=');
        // A line without "=" serves as both key and value. That is how "NewChannel" is recognised;
        // a bare "Count" line reaches ToInt as the text "Count" and throws.
        const std::string key = equals == std::string::npos ? lower : lower.substr(0, equals);
        const std::string_view value =
            equals == std::string::npos ? std::string_view(line) : std::string_view(line).substr(equals + 1);
        // Uses the Count read so far: a Count line after this point does not resize the channel,
        // and a set without one relies on the value a new TSampleSet starts with.
        if (key == "newchannel")
            channel = &set.AddChannel(NewChannel(set.Count, samplesLeft));
        else if (!ReadChannelKey(channel, key, value, i))
            ReadSetKey(set, key, value, i);
        ++i;
    }
    // Only a set cut short ends outside its setup lines without its end line.
    throw Exception("The file ends at line " + FormatInt(count) + " before the \"" + std::string(SetEnd) +
                    "\" line of the set \"" + set.ScopeName + "\": the file may have been cut");
}

std::string ScopeNameProblem(std::string_view name)
{
    const std::string lower = Lower(name);
    // Just the two markers that ReadSampleSet searches for outside a setup block. The setup end is
    // looked for only inside one, and a head only at the start of a line, where the writer puts
    // "ScopeName=". A name like "a [SCOPE END] b" is refused, since case does not matter.
    for (const std::string_view marker : {SetEnd, SetupStart})
        if (Contains(lower, Lower(marker)))
            return "The name \"" + std::string(name) + "\" cannot be used: a scope file reads \"" +
                   std::string(marker) + "\" in it as a marker";
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return "The name cannot be used: a scope file reads a line break in it as the end of the name";
    return {};
}

std::string ReadSampleSets(const std::vector<std::string>& lines, std::vector<std::unique_ptr<TSampleSet>>& sets)
{
    // Declared outside the loop so that the limit holds for the load as a whole, not per set.
    std::int64_t samplesLeft = MaxLoadedSamples;
    std::size_t i = 0;
    try {
        while (i < lines.size()) {
            // Text before the first head and between sets is skipped without an error, so a file
            // with no head gives no sets and no failure.
            if (!lines[i].starts_with(SetHead)) {
                ++i;
                continue;
            }
            auto set = std::make_unique<TSampleSet>();
            // Starts after the head and resumes at the index returned: the set's end line, from
            // where the search for the next head goes on, or the number of lines, which ends the
            // loop.
            i = static_cast<std::size_t>(ReadSampleSet(*set, lines, static_cast<int>(i + 1), samplesLeft));
            // Appended only once it has been read in full; a set that throws is destroyed with its
            // unique_ptr.
            sets.push_back(std::move(set));
        }
    } catch (const Exception& e) {
        return std::string(ScopeFileLoadFailure) + e.what();
    }
    return {};
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one line end: in "a\r\nb" the CR is at 1 and the next line starts at 3.
        // "a\n\nb" keeps its empty middle line, while a line end at the very end of the text adds
        // no further line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string LoadScopeFile(const std::string& path, std::vector<std::unique_ptr<TSampleSet>>& sets)
{
    TFileError error;
    const std::optional<std::string> bytes = ReadRegularFile(path, error);
    if (!bytes)
        return std::string(ScopeFileLoadFailure) + "Cannot open file \"" + path + "\". " + error.Reason;
    // Decoded before splitting, so the lines and the names taken from them are UTF-8 from here on.
    return ReadSampleSets(SplitLines(DecodeWindows1252(*bytes)), sets);
}

std::string SaveScopeFile(const std::string& path, const std::vector<const TSampleSet*>& sets)
{
    std::vector<std::string> lines;
    for (const TSampleSet* set : sets) {
        if (!set)
            continue;
        // Checked before the set's lines are added; one unusable name fails the save for the whole
        // list.
        if (const std::string problem = ScopeNameProblem(set->ScopeName); !problem.empty())
            return std::string(ScopeFileSaveFailure) + problem;
        WriteSampleSet(*set, lines);
    }
    std::string bytes;
    for (const std::string& line : lines) {
        // The strict encoder gives no result for a character it cannot represent, so the save
        // stops with the line in its message instead of replacing the character.
        const auto encoded = EncodeWindows1252(line);
        if (!encoded)
            return std::string(ScopeFileSaveFailure) + "The line \"" + line + "\" holds a character outside Windows-1252";
        bytes += *encoded;
        bytes += LineEnd;
    }
    // The last step, after the name and encoding checks have passed, so a refusal above leaves an
    // existing file as it was.
    if (const std::string failure = SaveFileAtomically(path, bytes); !failure.empty())
        return std::string(ScopeFileSaveFailure) + "Cannot write file \"" + path + "\". " + failure;
    return {};
}

} // namespace vx
