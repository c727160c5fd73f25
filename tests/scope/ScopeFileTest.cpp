// The scope file: the lines of a set, the reading of them, and whole files on disk.
#include "TempDir.h"
#include "scope/ScopeFile.h"
#include "scope/ScopeLabels.h"
#include "scope/ScopeScaling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

using TLines = std::vector<std::string>;
using TSets = std::vector<std::unique_ptr<TSampleSet>>;

// The fourteen lines written for a default set. Tests change single entries by index, such as 4
// for SampleTime and 6 for Count, so the order here has to match the writer's.
const TLines Head = {
    "[Scope v0.9]", "ScopeName=", "ZoomXType=0", "SampleDivider=1", "SampleTime=0", "ZeroPoint=0.5", "Count=0",
    "V_Soll=0", "A_Soll=0", "T_Soll=0", "Kvout=0", "Scurve=0", "Revcounts=4096", "",
};
// The five lines that close a set without setup lines. Together with Head they make nineteen, a
// number that the expected line numbers further down rely on.
const TLines SetupBlock = {"", "[Setup file start]", "[Setup file end]", "[Scope end]", ""};

TLines Concat(std::initializer_list<TLines> parts)
{
    TLines all;
    for (const TLines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The set that the lines after a head give.
TSampleSet ReadOne(const TLines& body)
{
    TSampleSet set;
    // Hands over the whole sample allowance, so a small body is never refused for its size.
    std::int64_t left = MaxLoadedSamples;
    // Reading starts at index 0 because the bodies leave out the "[Scope v0.9]" line.
    ReadSampleSet(set, body, 0, left);
    return set;
}

std::vector<std::int32_t> Samples(const SChannelData& channel)
{
    return channel.Data;
}

// Builds a set whose head values differ from those in Head, so a field that is lost on the way
// through a file shows up as a default. A count of 0 is allowed and gives two channels without
// samples.
std::unique_ptr<TSampleSet> RecordedSet(const std::string& name, int count)
{
    auto set = std::make_unique<TSampleSet>();
    set->ScopeName = name;
    set->Count = count;
    set->SampleTime = 1.0 / 770;
    set->ZeroPoint = 0.25;
    set->ZoomXType = 2;
    set->SampleDivider = 3;
    set->V_Soll = -1000;
    set->A_Soll = 10;
    set->T_Soll = 1023;
    set->Kvout = 0.1;
    set->Scurve = 3;
    set->Revcounts = 8192;
    // Setup lines have to come back exactly as they are, so these contain an equals sign, a
    // semicolon and blanks at both ends.
    set->SetupLines = {"[Veltrix setup]", "P5=1000 ; velocity", "  indented = kept  "};
    for (int c = 0; c < 2; ++c) {
        SChannelData& channel = set->AddChannel(std::make_unique<SChannelData>(count));
        channel.ChannelName = "Channel " + std::to_string(c);
        // The superscript two takes two bytes in UTF-8 and one, B2, in Windows-1252, so the unit
        // tests the conversion in both directions.
        channel.UnitName = c == 0 ? "m/s\xC2\xB2" : "RPM";
        channel.Factor = c == 0 ? 0.00192 : -1e-5;
        channel.Color = c == 0 ? 0xFF0000 : 0x800080;
        // For k = 0 to 3 the first channel gets -5000, 2919, 10838, 18757 and the second, times
        // -3, gets 15000, -8757, -32514, -56271. The cut files in the last test are cut inside
        // exactly these numbers.
        for (int k = 0; k < count; ++k)
            channel.SetSample(static_cast<std::size_t>(k), (k * 7919 - 5000) * (c == 0 ? 1 : -3));
    }
    return set;
}

// Binary mode keeps the carriage returns, which the tests compare. A file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ScopeFileWrite, LinesOfASet)
{
    TSampleSet empty;
    TLines lines;
    WriteSampleSet(empty, lines);
    EXPECT_EQ(lines, Concat({Head, SetupBlock}));

    TSampleSet set;
    set.Count = 3;
    set.SampleTime = 1.0 / 770;
    SChannelData& channel = set.AddChannel(std::make_unique<SChannelData>(3));
    channel.ChannelName = "Actual velocity";
    channel.UnitName = "RPM";
    channel.Factor = 0.00192;
    channel.Color = 0x008000;
    channel.SetSample(0, 1);
    channel.SetSample(1, -2);
    channel.SetSample(2, 30);
    TLines written;
    WriteSampleSet(set, written);
    TLines expected = Concat({Head, {"NewChannel", "ChannelName=Actual velocity", "UnitName=RPM", "Factor=0.00192",
                                     "Color=32768", "Data=1,-2,30", ""},
                              SetupBlock});
    // 1/770 is 0.00129870129870129..., which agrees with fifteen significant digits once the last
    // one is rounded up and the trailing 0 is dropped. The colour above is likewise written in
    // decimal: 0x008000 is 32768.
    expected[4] = "SampleTime=0.0012987012987013";
    expected[6] = "Count=3";
    EXPECT_EQ(written, expected);

    TSampleSet none;
    none.AddChannel(std::make_unique<SChannelData>(0));
    TLines noSamples;
    WriteSampleSet(none, noSamples);
    // A channel without samples still gets its Data line. Index 19 follows from the fourteen head
    // lines, then NewChannel, the name, the unit, the factor and the colour.
    EXPECT_EQ(noSamples[19], "Data=");
}

TEST(ScopeFileRead, KeysAndTheirEdges)
{
    // Body is the text after a set's head line and Check looks at the set read from it. A check
    // that stops at a failed ASSERT leaves only its own lambda, so the remaining cases still run.
    struct TCase {
        const char* Name;
        TLines Body;
        std::function<void(const TSampleSet&)> Check;
    };
    const std::vector<TCase> cases = {
        {"samples beyond the count are dropped", {"Count=5", "NewChannel", "Data=1,2,3,4,5,6", "[Scope end]"},
         [](const TSampleSet& s) {
             // Count stands before NewChannel, so the channel has room for five samples and the
             // sixth value is dropped without an error.
             ASSERT_EQ(s.Channels.size(), 1u);
             EXPECT_EQ(s.Channels[0]->Count, 5);
             EXPECT_EQ(Samples(*s.Channels[0]), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
         }},
        {"keys in capitals are recognised", {"SCOPENAME=Big", "ZOOMXTYPE=1", "NEWCHANNEL", "CHANNELNAME=Torque", "[Scope end]"},
         [](const TSampleSet& s) {
             EXPECT_EQ(s.ScopeName, "Big");
             EXPECT_EQ(s.ZoomXType, 1);
             EXPECT_EQ(s.Channels.at(0)->ChannelName, "Torque");
         }},
        {"a blank before the equals sign hides the key", {"Count =5", "ScopeName =x", "Count= 3", "[Scope end]"},
         [](const TSampleSet& s) {
             // The key is everything before the equals sign, so "Count " with its blank is unknown
             // and its 5 is ignored. A blank after the sign does no harm: "Count= 3" gives 3.
             EXPECT_EQ(s.Count, 3);
             EXPECT_EQ(s.ScopeName, "");
         }},
        {"a negative count counts as 0", {"Count=-5", "NewChannel", "Data=1", "[Scope end]"},
         [](const TSampleSet& s) {
             // The channel is created after the count has become 0, so its single value has
             // nowhere to go.
             EXPECT_EQ(s.Count, 0);
             EXPECT_TRUE(s.Channels.at(0)->Data.empty());
         }},
        {"channel keys before the first channel are ignored",
         {"ChannelName=lost", "Factor=2", "Data=1,2", "Color=5", "Count=1", "NewChannel", "[Scope end]"},
         [](const TSampleSet& s) {
             // The four channel lines come before any NewChannel and have no channel to go to. The
             // channel made later starts from its own defaults, with factor 0, visible and no
             // motor slot.
             ASSERT_EQ(s.Channels.size(), 1u);
             EXPECT_EQ(s.Channels[0]->ChannelName, "");
             EXPECT_EQ(s.Channels[0]->Factor, 0);
             EXPECT_TRUE(s.Channels[0]->Visible);
             EXPECT_EQ(s.Channels[0]->MotorSlot, -1);
         }},
        {"a zoom outside 0 to 2 reads as All", {"ZoomXType=7", "[Scope end]"}, [](const TSampleSet& s) { EXPECT_EQ(s.ZoomXType, 0); }},
        {"a negative zoom reads as All", {"ZoomXType=-1", "[Scope end]"}, [](const TSampleSet& s) { EXPECT_EQ(s.ZoomXType, 0); }},
        {"either form of exponent", {"SampleTime=1E-5", "ZeroPoint=1e-05", "Kvout=+2.5", "[Scope end]"},
         [](const TSampleSet& s) {
             EXPECT_EQ(s.SampleTime, 1e-5);
             EXPECT_EQ(s.ZeroPoint, 1e-5);
             EXPECT_EQ(s.Kvout, 2.5);
         }},
        {"values keep what follows the first equals sign", {"ScopeName=a=b", "NewChannel", "UnitName==x", "[Scope end]"},
         [](const TSampleSet& s) {
             // Only the first equals sign separates key and value, so "UnitName==x" gives "=x".
             EXPECT_EQ(s.ScopeName, "a=b");
             EXPECT_EQ(s.Channels.at(0)->UnitName, "=x");
         }},
        {"a missing setup end takes every later line",
         {"[Setup file start]", "P1=2", "[Setup file END ]", "[Scope end]", "", "[Scope v0.9]", "ScopeName=2"},
         [](const TSampleSet& s) {
             // The blank before the bracket stops "[Setup file END ]" from being the end marker.
             // All that follows then counts as setup text, even "[Scope end]" and the head of
             // another set, so the name 2 is never read.
             EXPECT_EQ(s.SetupLines, (TLines{"P1=2", "[Setup file END ]", "[Scope end]", "", "[Scope v0.9]",
                                             "ScopeName=2"}));
             EXPECT_EQ(s.ScopeName, "");
         }},
        {"unknown keys are ignored", {"Colour=5", "Pixels=x", "", "garbage", "[Scope end]"},
         [](const TSampleSet& s) { EXPECT_EQ(s.Count, 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Check(ReadOne(c.Body));
    }
}

TEST(ScopeFileRead, ValuesThatDoNotConvertFailTheLoadAndKeepTheSetsBefore)
{
    TLines good = Concat({Head, SetupBlock});
    // A SampleTime of 0 is refused as not above 0, so the default head needs a real value here or
    // the good set would not load.
    good[4] = "SampleTime=0.00192";
    struct TCase {
        const char* Line;
        const char* Shown;
    };
    // Each line breaks one rule: a decimal comma, values that are not finite, 1e400 beyond the
    // range of a double, 2147483648 one above the largest 32-bit integer, a number with a tail, an
    // empty sample and a count beyond the allowance.
    const TCase cases[] = {
        {"SampleTime=0,00192", "'0,00192' is not a valid floating point value"},
        {"Factor=inf", "'inf' is not a valid floating point value"},
        {"ZeroPoint=nan", "'nan' is not a valid floating point value"},
        {"Kvout=1e400", "'1e400' is not a valid floating point value"},
        {"V_Soll=2147483648", "'2147483648' is not a valid integer value"},
        {"Count=12a", "'12a' is not a valid integer value"},
        {"Data=1,,2", "Line 24 (the samples of channel \"\"): '' is not a valid integer value"},
        {"Count=1000000000", "The file holds more than 16777216 samples"},
    };
    for (const TCase& c : cases) {
        // The line under test is the fifth of the set and follows the nineteen lines of the good
        // one, hence the 24 in the message for the samples. The NewChannel after it asks for a
        // channel under the changed count.
        TLines bad = {"[Scope v0.9]", "ScopeName=second", "Count=2", "NewChannel", c.Line, "NewChannel", "[Scope end]"};
        TSets sets;
        const std::string error = ReadSampleSets(Concat({good, bad, good}), sets);
        EXPECT_EQ(error, std::string("Could not load the file\nError: ") + c.Shown) << c.Line;
        // Only the first good set remains: the failing one is not handed over, and the good one
        // behind it is no longer read.
        ASSERT_EQ(sets.size(), 1u) << c.Line;
        EXPECT_EQ(sets[0]->Count, 0);
    }
}

TEST(ScopeFileRead, TheSamplesOfOneLoadAreBounded)
{
    // Half the bound in each of two channels fits; one more sample in a later set does not.
    const std::string half = "Count=" + std::to_string(MaxLoadedSamples / 2);
    const TLines full = {"[Scope v0.9]", half, "NewChannel", "NewChannel", "[Scope end]"};
    const TLines one = {"[Scope v0.9]", "Count=1", "NewChannel", "[Scope end]"};
    TSets sets;
    EXPECT_EQ(ReadSampleSets(full, sets), "");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->Channels[1]->Data.size(), static_cast<std::size_t>(MaxLoadedSamples / 2));
    // Emptied so that the size checked at the end counts this read alone: the full set stays and
    // the one that needs a single sample more is left out.
    sets.clear();
    EXPECT_NE(ReadSampleSets(Concat({full, one}), sets), "");
    EXPECT_EQ(sets.size(), 1u);
}

TEST(ScopeFileRead, TheWalkFindsEverySetHead)
{
    // Keys may be written in capitals, but the head line must match in case, so "[scope v0.9]"
    // opens no set. Lines outside a set, before the first or between two, are passed over.
    TLines lines = {"junk before", "[scope v0.9]", "ScopeName=lower case head is no set"};
    WriteSampleSet(*RecordedSet("first", 3), lines);
    lines.push_back("between");
    WriteSampleSet(*RecordedSet("second", 5), lines);
    TSets sets;
    ASSERT_EQ(ReadSampleSets(lines, sets), "");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->ScopeName, "first");
    EXPECT_EQ(sets[1]->ScopeName, "second");
    EXPECT_EQ(sets[1]->Channels.at(1)->Data.size(), 5u);

    TSets none;
    // Text without any set is not an error. The caller gets an empty list and has to look at it.
    EXPECT_EQ(ReadSampleSets({"no", "sets", "here"}, none), "");
    EXPECT_TRUE(none.empty());
}

TEST(ScopeFileDisk, WriteReadWriteGivesTheSameBytes)
{
    TTempDir dir;
    const auto first = dir / "first.VoxScopes";
    const auto second = dir / "second.VoxScopes";
    const auto a = RecordedSet("Motor \xC2\xB2 run", 40);
    const auto b = RecordedSet("second", 0);
    ASSERT_EQ(SaveScopeFile(first.string(), {a.get(), b.get()}), "");

    // On disk the lines end in CR LF and the text is Windows-1252, so the superscript two is the
    // single byte B2 here and C2 B2 again after loading.
    const std::string bytes = FileBytes(first);
    EXPECT_TRUE(bytes.starts_with("[Scope v0.9]\r\nScopeName=Motor \xB2 run\r\n"));
    EXPECT_NE(bytes.find("\r\nSampleTime=0.0012987012987013\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nUnitName=m/s\xB2\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nFactor=-1e-05\r\n"), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("[Scope end]\r\n\r\n"));

    TSets sets;
    ASSERT_EQ(LoadScopeFile(first.string(), sets), "");
    ASSERT_EQ(sets.size(), 2u);
    const TSampleSet& back = *sets[0];
    EXPECT_EQ(back.ScopeName, "Motor \xC2\xB2 run");
    EXPECT_EQ(back.SetupLines, a->SetupLines);
    EXPECT_EQ(back.ZoomXType, 2);
    EXPECT_EQ(back.Revcounts, 8192);
    EXPECT_EQ(back.Kvout, 0.1);
    ASSERT_EQ(back.Channels.size(), 2u);
    EXPECT_EQ(back.Channels[0]->UnitName, "m/s\xC2\xB2");
    EXPECT_EQ(Samples(*back.Channels[1]), Samples(*a->Channels[1]));
    EXPECT_EQ(back.Channels[1]->Color, 0x800080);
    // The file has no line for PreTrigger, so it comes back as 0.
    EXPECT_EQ(back.PreTrigger, 0);

    // SampleTime is written rounded and may differ in its last bits after loading. What has to
    // hold is that writing it again gives the same digits, so the whole files are compared.
    ASSERT_EQ(SaveScopeFile(second.string(), {sets[0].get(), sets[1].get()}), "");
    EXPECT_EQ(FileBytes(second), bytes);
}

TEST(ScopeFileDisk, FailuresComeBackAsTheirTexts)
{
    TTempDir dir;
    const auto path = dir / "out.VoxScopes";
    // The check mark has no character in Windows-1252, so the set cannot be written, and the
    // refused save must leave no file behind.
    const auto set = RecordedSet("check \xE2\x9C\x93", 2);
    const std::string saved = SaveScopeFile(path.string(), {set.get()});
    EXPECT_TRUE(saved.starts_with("Could not save the file\nError: ")) << saved;
    EXPECT_FALSE(std::filesystem::exists(path));

    // A folder in place of a file name makes the save fail on the disk side. The message has the
    // same opening.
    const std::string folder = SaveScopeFile(dir.Str(), {RecordedSet("fine", 1).get()});
    EXPECT_TRUE(folder.starts_with("Could not save the file\nError: ")) << folder;

    TSets sets;
    const std::string missing = LoadScopeFile((dir / "missing").string(), sets);
    EXPECT_TRUE(missing.starts_with("Could not load the file\nError: ")) << missing;
    EXPECT_TRUE(sets.empty());
}

TEST(ScopeFileDisk, LinesEndedByLineFeedsOrReturnsReadToo)
{
    TTempDir dir;
    const auto path = dir / "unix.VoxScopes";
    // Mixes both single-character line ends and leaves the last line without one. B5 is the micro
    // sign in Windows-1252 and becomes C2 B5.
    WriteFile(path, "[Scope v0.9]\nScopeName=\xB5s\rCount=2\nNewChannel\nData=4,5\n[Scope end]");
    TSets sets;
    ASSERT_EQ(LoadScopeFile(path.string(), sets), "");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->ScopeName, "\xC2\xB5s");
    EXPECT_EQ(Samples(*sets[0]->Channels.at(0)), (std::vector<std::int32_t>{4, 5}));
}

namespace {

// Every text the labels and the information box show for the set.
std::vector<std::string> ShownTexts(TSampleSet& set)
{
    // The zoom comes first because it sets the steps per pixel, and the time scale stays empty
    // without them. It writes to the set, which is why the set is not const.
    SetZoom(set, 0, 600);
    TScopeLabels labels;
    UpdateLabels(labels, &set, false);
    ShowReadout(labels, &set, 10);
    std::vector<std::string> texts = {labels.TimeScale, labels.Time};
    for (const TChannelLabels& row : labels.Rows) {
        texts.push_back(row.Value);
        texts.push_back(row.Scale);
    }
    for (const TInfoLine& line : InfoBoxLines(set, 0))
        texts.push_back(line.Value);
    return texts;
}

// Searches for the letters anywhere in a text. Scale texts include the unit, so a unit that
// contains "inf" or "nan" would fail here as well.
void ExpectNoInfOrNan(TSampleSet& set)
{
    for (const std::string& text : ShownTexts(set)) {
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    }
}

} // namespace

// A set either comes back from its file as it was saved, or its save or load is refused with a
// reason; nothing shows inf or nan on the way.
TEST(ScopeFileCases, EachSetIsReadBackOrRefusedWithItsReason)
{
    const std::string saveFails(ScopeFileSaveFailure);
    const std::string loadFails(ScopeFileLoadFailure);
    // Edit changes the set before it is saved and may be empty. Cut changes the saved bytes and is
    // always called. Refusal is the full text expected from whichever step refuses, save or load.
    struct TCase {
        const char* Name;
        std::function<void(TSampleSet&)> Edit;
        std::function<std::string(const std::string&)> Cut;  // of the saved bytes
        std::string Refusal;                                  // empty: read back identically
    };
    const auto cutAfter = [](const char* text) {
        // Keeps everything up to and including the first place where the text occurs, so the text
        // has to be present in the saved file. The lambda keeps only the pointer, which is enough
        // because string literals last for the whole run.
        return [text](const std::string& bytes) { return bytes.substr(0, bytes.find(text) + std::strlen(text)); };
    };
    const auto none = [](const std::string& bytes) { return bytes; };
    // The three cuts are caught by different rules. After "-5000,2" both values are valid numbers,
    // but there are 2 where Count gives 4. After "-5000," the second value is empty. After "-562"
    // all four values are present, the last one shortened from -56271, and only the absent "[Scope
    // end]" gives the cut away.
    const std::vector<TCase> cases = {
        {"the end marker in a name", [](TSampleSet& s) { s.ScopeName = "Tuning A [scope end] B"; }, none,
         saveFails + "The name \"Tuning A [scope end] B\" cannot be used: a scope file reads \"[Scope end]\" in it as a marker"},
        {"the setup marker in a name", [](TSampleSet& s) { s.ScopeName = "[Setup file start] x"; }, none,
         saveFails + "The name \"[Setup file start] x\" cannot be used: a scope file reads \"[Setup file start]\" in it as a marker"},
        {"a line break in a name", [](TSampleSet& s) { s.ScopeName = "two\nlines"; }, none,
         saveFails + "The name cannot be used: a scope file reads a line break in it as the end of the name"},
        {"a name the markers only resemble", [](TSampleSet& s) { s.ScopeName = "[Scope] end [Setup file]"; }, none, ""},
        {"sample time 0", [](TSampleSet& s) { s.SampleTime = 0; }, none, loadFails + "Line 5: SampleTime=0 is not above 0"},
        {"a negative sample time", [](TSampleSet& s) { s.SampleTime = -1.0 / 770; }, none,
         loadFails + "Line 5: SampleTime=-0.0012987012987013 is not above 0"},
        {"revcount 0", [](TSampleSet& s) { s.Revcounts = 0; }, none, loadFails + "Line 13: Revcounts=0 is not above 0"},
        {"an empty set",
         [](TSampleSet& s) {
             // A default set has SampleTime 0, which the load refuses, so even the empty set needs
             // a valid time to be read back.
             s = TSampleSet();
             s.SampleTime = 1.0 / 770;
         },
         none, ""},
        {"a file cut in a number", nullptr, cutAfter("Data=-5000,2"),
         loadFails + "Line 20 (the samples of channel \"Channel 0\") holds 2 of the 4 samples its set's Count gives: the file may "
                     "have been cut"},
        {"a file cut after a comma", nullptr, cutAfter("Data=-5000,"),
         loadFails + "Line 20 (the samples of channel \"Channel 0\"): '' is not a valid integer value"},
        {"a file cut in its last number", nullptr, cutAfter("Data=15000,-8757,-32514,-562"),
         loadFails + "The file ends at line 27 before the \"[Scope end]\" line of the set \"Run\": the file may have been cut"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        const auto path = dir / "set.VoxScopes";
        auto set = RecordedSet("Run", 4);
        if (c.Edit)
            c.Edit(*set);
        ExpectNoInfOrNan(*set);
        const std::string saved = SaveScopeFile(path.string(), {set.get()});
        if (!saved.empty()) {
            // Also catches an unexpected refusal: a case with an empty Refusal fails here, because
            // the text is not empty.
            EXPECT_EQ(saved, c.Refusal);
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const std::string bytes = FileBytes(path);
        WriteFile(path, c.Cut(bytes));
        TSets sets;
        EXPECT_EQ(LoadScopeFile(path.string(), sets), c.Refusal);
        if (!c.Refusal.empty()) {
            // The file holds a single set, so a refused load hands over nothing, not even the part
            // before the cut.
            EXPECT_TRUE(sets.empty());
            continue;
        }
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0]->ScopeName, set->ScopeName);
        ExpectNoInfOrNan(*sets[0]);
        const auto again = dir / "again.VoxScopes";
        ASSERT_EQ(SaveScopeFile(again.string(), {sets[0].get()}), "");
        // Compares with the bytes of the first save. Only cases that load without a refusal get
        // here, and those were not cut.
        EXPECT_EQ(FileBytes(again), bytes);
    }
}
