// The setup-file lines of the big servos' tables on the program's window without a motor: the
// lines each table saves after a model switch, the values they carry, and files loaded back.
#include "ScriptedChoosers.h"
#include "SessionKit.h"
#include "SetupFileLoadKit.h"
#include "WaitUntil.h"
#include "modules/ModulePages.h"
#include "params/ParamControlBits.h"
#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlInfo.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TBigLines = std::vector<std::string>;

// Drives a window that has no motor: register values arrive as posted messages, user choices as
// direct calls to the controls, and files go through the real writer and loader in a temporary
// folder. OpenModel has to run first in a test, since the helpers that follow use the window and
// the file module it creates.
class BigServoSetupLines : public TSessionFixture {
protected:
    BigServoSetupLines() : FFormerFolder(fs::current_path()) {}
    // The window is closed in the body because Files, Pages and Editor are destroyed only after
    // it. The working folder goes back to the former one before the temporary folders' objects are
    // destroyed, and the error code keeps a failure from throwing out of the destructor.
    ~BigServoSetupLines() override
    {
        Close();
        std::error_code error;
        fs::current_path(FFormerFolder, error);
    }

    // The window started without a motor and switched to the model through its menu item.
    void OpenModel(int model)
    {
        SilentOn(1);
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.ProgramEditor = &Editor;
        // Pages has to exist before Files, which is given a pointer to it, and both are attached
        // before StartUp runs.
        Pages = vx::TModulePages::Attach(*Window, peers);
        Files = vx::TSetupFiles::Attach(*Window, Pages.get(), std::make_unique<TScriptedSaveChooser>());
        Window->StartUp("");
        Window->FormActivate();
        Drain();
        SwitchModel(model);
    }

    // The assertion leaves only this function, so a caller that goes on afterwards wraps the call
    // in ASSERT_NO_FATAL_FAILURE. The click takes the item's position in the menu list, not its
    // model code.
    void SwitchModel(int model)
    {
        const auto& items = Window->ModelItems();
        const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.Code == model; });
        ASSERT_NE(item, items.end()) << model;
        Window->ModelItemClick(static_cast<int>(item - items.begin()));
        Drain();
    }

    // The register values as a motor would report them.
    void Report(int reg, std::int32_t value)
    {
        // The value travels through the message queue, so the queue is drained before a test looks
        // at the controls or saves.
        vx::PostMessage(Window->Window(), vx::WM_VX_REGVALUE, reg, value);
        Drain();
    }

    // The whole file as saved now.
    TBigLines Saved()
    {
        const fs::path path = Dir / "saved.vox";
        EXPECT_TRUE(Files->SaveSetupFile(path.string()));
        // Binary mode hands the line ends to SetupFileLinesOf exactly as the writer put them into
        // the file.
        std::ifstream in(path, std::ios::binary);
        return vx::SetupFileLinesOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // The parameter lines of a saved file: after the head, before the module type.
    static TBigLines ParameterLines(const TBigLines& file)
    {
        const auto first = std::find_if(file.begin(), file.end(), [](const std::string& l) { return l.starts_with("[Filter Type"); });
        const auto last = std::find_if(file.begin(), file.end(), [](const std::string& l) { return l.starts_with("[ModuleType"); });
        // Without a filter line, or with the module line ahead of it, the result is empty and the
        // callers' count checks fail. Both marker lines themselves are left out.
        if (first == file.end() || last < first)
            return {};
        return TBigLines(first + 1, last);
    }

    // The n-th control (from 0) in creation order with the caption.
    vx::CParamControl* Nth(const std::string& caption, int n = 0) const
    {
        // The countdown stands behind the caption comparison, so n drops only on a match: for
        // "Invert" and n = 1 the first match lowers n to 0 and the second is returned. Captions
        // are compared exactly, trailing blanks included.
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (Window->Control(i)->Caption() == caption && n-- == 0)
                return Window->Control(i);
        ADD_FAILURE() << "no control " << caption;
        return nullptr;
    }

    // The field value that a list kind shows.
    std::uint32_t FieldOf(const std::string& caption, int n = 0) const
    {
        // A missing control or one that is no list kind is reported as a failure and read as 0, so
        // the test goes on to its other checks.
        auto* bits = dynamic_cast<vx::CParamControlBits*>(Nth(caption, n));
        EXPECT_NE(bits, nullptr) << caption;
        return bits ? bits->GetFieldValue() : 0;
    }

    void Choose(const std::string& caption, const char* item, int n = 0)
    {
        auto* combo = dynamic_cast<vx::CParamControlCombo*>(Nth(caption, n));
        ASSERT_NE(combo, nullptr) << caption;
        // findText compares the whole item text by default, so the text given here must match it
        // down to its double blanks. It returns -1 for an unknown item. The index is then passed
        // to the control's own change handler.
        const int index = combo->ComboBox()->findText(item);
        ASSERT_GE(index, 0) << caption << " has no item " << item;
        combo->ComboChange(index);
        Drain();
    }

    void Load(const TBigLines& lines)
    {
        const fs::path path = Dir / "load.vox";
        WriteSetupLines(path, lines);
        // Boxes of earlier steps are dropped, so that Shown afterwards holds just what this load
        // brought up.
        Boxes.Shown.clear();
        Window->FLoadSetupFile(path.string());
        Drain();
    }

    // The order of these members matters. Data must exist before DataHome takes its path, and the
    // environment is set before a test creates the window. On destruction Files goes before Pages,
    // whose pointer it was given, and Pages before Editor.
    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", fs::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    TScopedEnv NoDefaults{"VELTRIX_NO_DEFAULT_COMS", "1"};
    fs::path FFormerFolder;
    TTempDir Dir;
    TRecordingEditor Editor;
    std::unique_ptr<vx::TModulePages> Pages;
    std::unique_ptr<vx::TSetupFiles> Files;
};

// The name of each line, in file order.
TBigLines BigLineNames(const TBigLines& lines)
{
    TBigLines names;
    for (const std::string& line : lines)
        names.emplace_back(vx::LineName(line));
    return names;
}

// The positions rise in file order, and the list is empty for an unknown name. Callers that use
// at(0) then get an exception instead of reading past the end.
std::vector<std::size_t> BigLinesNamed(const TBigLines& lines, const std::string& name)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (vx::LineName(lines[i]) == name)
            at.push_back(i);
    return at;
}

// The lines of a file with the n-th line of a name (from 0) replaced.
TBigLines BigLinesWith(TBigLines lines, const std::string& name, int n, const std::string& value)
{
    // The n-th line of the name is replaced in place, so the number and order of the lines stay as
    // saved. When there is no such line the failure is recorded and the lines come back unchanged.
    const std::vector<std::size_t> at = BigLinesNamed(lines, name);
    if (static_cast<std::size_t>(n) >= at.size()) {
        ADD_FAILURE() << "no line " << n << " of " << name;
        return lines;
    }
    lines[at[static_cast<std::size_t>(n)]] = vx::FormatSaveLine(name, std::stoll(value));
    return lines;
}

// The order counts here: the test compares the saved names of each block with this sequence.
const char* const HwBlockCaptions[] = {"Input selection", "Input function", "Input in-active register",
                                       "Input active register", "In-Active Source", "Active Source", "Destination"};

struct TBigTable {
    const char* Name;
    int Model, Family;
    std::size_t LineCount;
    // "KIA" and "KIB" lines: the Filter parameters page's Edits and the Info rows.
    std::size_t KiLines;
    // The last Edit line of the Filter parameters page, before the Info lines.
    const char* LastFilterEdit;
};

class BigServoTableLines : public BigServoSetupLines, public testing::WithParamInterface<TBigTable> {};

// Checks the shape of a saved file for each big servo: how many parameter lines there are, which
// captions repeat, and where the repeated ones stand. Positions carry the meaning, because a
// repeated caption can be told apart only by its place among the lines of that name.
TEST_P(BigServoTableLines, CreationOrderWithTheRepeatedCaptionsAndPOffsLast)
{
    const TBigTable& table = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenModel(table.Model));
    ASSERT_EQ(Window->FMotorFamily, table.Family);
    const TBigLines file = Saved();
    ASSERT_GE(file.size(), 3u);
    EXPECT_EQ(file[2], "[Motor type " + std::to_string(table.Model) + "]");
    const TBigLines lines = ParameterLines(file);
    ASSERT_EQ(lines.size(), table.LineCount);
    const TBigLines names = BigLineNames(lines);
    for (const std::string& line : lines)
        EXPECT_NE(line.find(" = "), std::string::npos) << line;

    // The Info rows' lines, in creation order, follow the Filter parameters page's Edits; the
    // status list gives "P_OFFS" alone, last.
    TBigLines info;
    for (int i = 0; i < Window->ControlCount(); ++i)
        if (dynamic_cast<const vx::CParamControlInfo*>(Window->Control(i)) && Window->Control(i)->Savable())
            info.push_back(Window->Control(i)->Caption());
    ASSERT_EQ(info.size(), 12u);
    // Twelve Info lines and "P_OFFS" make the last 13. With 248 lines the Info lines take the
    // indexes 235 to 246, "P_OFFS" has 247, and the last filter Edit is at 234.
    const std::size_t infoAt = lines.size() - 13;
    EXPECT_EQ(TBigLines(names.begin() + static_cast<std::ptrdiff_t>(infoAt), names.end() - 1), info);
    EXPECT_EQ(names[infoAt - 1], table.LastFilterEdit);
    EXPECT_EQ(names.back(), "P_OFFS");
    EXPECT_EQ(names.front(), "Startup mode");

    // Names are compared whole, so "Position" does not match the line "Position 1 (P1)", which is
    // saved.
    for (const char* unsaved : {"Command", "Position", "At velocity window", "Lower limit", "Lower clip limit",
                                "Upper clip limit", "Upper limit", "Start position", "Low position", "High position",
                                "Offset", "Full range", "Hysteresis", "Operation", "Main", "I/O Setup", "Registers"})
        EXPECT_TRUE(BigLinesNamed(lines, unsaved).empty()) << unsaved;
    // The test rows give none (their positions have the Registers page's lines only).
    EXPECT_EQ(BigLinesNamed(lines, "Position 1 (P1)").size(), 1u);
    EXPECT_EQ(BigLinesNamed(lines, "Position 2 (P2)").size(), 1u);

    const std::vector<std::size_t> movement = BigLinesNamed(lines, "Register movement type");
    ASSERT_EQ(movement.size(), 2u);
    EXPECT_LT(movement[0], BigLinesNamed(lines, "Motor address").at(0));
    EXPECT_GT(movement[1], BigLinesNamed(lines, "Position 8 (P8)").at(0));
    // Each output's source, then its "Invert".
    const std::vector<std::size_t> inverts = BigLinesNamed(lines, "Invert");
    // Six is asserted before the loop, which indexes the list up to 5 and looks at the name just
    // before each entry.
    ASSERT_EQ(inverts.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(names[inverts[k] - 1], "Digital Out " + std::to_string(k + 1));
    // Twelve blocks of seven lines in block order.
    TBigLines blocks, expected;
    for (const std::string& name : names)
        if (std::find(std::begin(HwBlockCaptions), std::end(HwBlockCaptions), name) != std::end(HwBlockCaptions))
            blocks.push_back(name);
    for (int n = 0; n < 12; ++n)
        expected.insert(expected.end(), std::begin(HwBlockCaptions), std::end(HwBlockCaptions));
    EXPECT_EQ(blocks, expected);
    // The filtered list above shows the order but would not notice a foreign line between two
    // captions, so the first block is also compared as seven adjacent lines.
    const std::size_t firstBlock = BigLinesNamed(lines, "Input selection").at(0);
    EXPECT_EQ(TBigLines(names.begin() + static_cast<std::ptrdiff_t>(firstBlock),
                        names.begin() + static_cast<std::ptrdiff_t>(firstBlock + 7)),
              TBigLines(std::begin(HwBlockCaptions), std::end(HwBlockCaptions)));

    // A table with two lines of the name has the Edit's line before the Info lines and the Info
    // row's among them. Vox800 has one line, and that is the Info row's.
    for (const char* ki : {"KIA", "KIB"}) {
        const std::vector<std::size_t> at = BigLinesNamed(lines, ki);
        ASSERT_EQ(at.size(), table.KiLines) << ki;
        EXPECT_GE(at.back(), infoAt) << ki << ": the Info row's line comes last";
        if (at.size() == 2) {
            EXPECT_LT(at.front(), infoAt) << ki << ": the Edit's line comes first";
        }
    }
}

const TBigTable BigTables[] = {
    {"Vox400", 12, 14, 248, 2, "KIB"},
    {"Vox402", 16, 46, 248, 2, "KIB"},
    {"Vox800", 14, 6, 246, 1, "Eldeg Offset"},
    {"Vox1500", 18, 22, 248, 2, "KIB"},
    {"Vox3000", 24, 38, 248, 2, "KIB"},
};
INSTANTIATE_TEST_SUITE_P(Tables, BigServoTableLines, testing::ValuesIn(BigTables),
                         [](const auto& info) { return std::string(info.param.Name); });

// Sets values by choice, by click and by report, then compares whole lines, padding included.
// Names are filled up to 25 characters before " = ", and longer ones are kept in full, as in the
// last case.
TEST_F(BigServoSetupLines, ValuesAsEachKindSavesThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenModel(12));
    Choose("I3 Active level", "Low");
    ASSERT_NO_FATAL_FAILURE(Choose("Digital Out 1", "35:4  In position"));
    auto* invert = dynamic_cast<vx::CParamControlCheckBox*>(Nth("Invert"));
    ASSERT_NE(invert, nullptr);
    invert->CheckClick(true);
    Report(5, 1234);
    const int block = Nth("Input selection")->Register();
    // One register feeds several lines of the block, each with its own bits. The top bit is set,
    // so the lines that carry the whole register show a negative number.
    Report(block, static_cast<std::int32_t>(0x876524D3u));
    Drain();
    const TBigLines lines = ParameterLines(Saved());

    // The chosen item "35:4" is saved as one number, 35 * 65536 + 4 = 2293764. The second "Invert"
    // and the second block were not touched and stay 0, which shows that equal captions keep
    // separate values.
    const struct {
        const char* Caption;
        int N;
        std::string Line;
    } cases[] = {
        {"I3 Active level", 0, "I3 Active level           = 1"},
        {"Invert", 0, "Invert                    = 1"},
        {"Invert", 1, "Invert                    = 0"},
        {"Digital Out 1", 0, "Digital Out 1             = 2293764"},
        {"Max velocity", 0, "Max velocity" + std::string(13, ' ') + " = 1234"},
        // 0x876524D3: bits 4 to 7, 8 to 15, 16 to 23; bits 0 to 15; the whole register.
        {"Input selection", 0, "Input selection           = 13"},
        {"Input in-active register", 0, "Input in-active register  = 36"},
        {"Input active register", 0, "Input active register     = 101"},
        {"In-Active Source", 0, "In-Active Source          = 9427"},
        {"Active Source", 0, "Active Source             = -2023414573"},
        {"Destination", 0, "Destination               = -2023414573"},
        {"Input selection", 1, "Input selection           = 0"},
        {"Position/Rot. table -Min.", 0, "Position/Rot. table -Min. = 0"},
        {"Don't wait for start position command", 0, "Don't wait for start position command = 0"},
    };
    for (const auto& c : cases) {
        const std::vector<std::size_t> at = BigLinesNamed(lines, c.Caption);
        ASSERT_GT(at.size(), static_cast<std::size_t>(c.N)) << c.Caption;
        EXPECT_EQ(lines[at[static_cast<std::size_t>(c.N)]], c.Line);
    }
}

TEST_F(BigServoSetupLines, RepeatedCaptionsLoadInCreationOrderAndInfoRowsTakeNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenModel(12));
    std::vector<int> blocks;
    for (int n = 0; n < 12; ++n)
        blocks.push_back(Nth("Destination", n)->Register());
    // Gives each block its own value, so that lines loaded into the wrong block show up: n = 0
    // makes 0x00101031 with input selection 3, and n = 11 makes 0x00C0C0E1 with input selection
    // 14.
    auto blockValue = [](int n) { return static_cast<std::int32_t>(0x00101010 * (n + 1) + 0x21); };
    for (int n = 0; n < 12; ++n)
        Report(blocks[static_cast<std::size_t>(n)], blockValue(n));
    // Both "Register movement type" rows show the field of register 36.
    const int movement = Nth("Register movement type", 1)->Register();
    ASSERT_EQ(Nth("Register movement type", 0)->Register(), movement);
    const int shift = dynamic_cast<vx::CParamControlBits&>(*Nth("Register movement type")).BitShift();
    Report(movement, 2 << shift);
    TBigLines lines = Saved();
    // The registers are cleared after the save, so the values checked below can only have come
    // from the loaded file.
    for (int n = 0; n < 12; ++n)
        Report(blocks[static_cast<std::size_t>(n)], 0);
    Report(movement, 0);
    const std::int32_t serial = Nth("SERIAL_NUMBER")->StoredValue();
    const std::int32_t checksum = Nth("CHKSUM")->StoredValue();
    // N counts the lines of a name in file order. "KIA" 0 is the Edit's line and must be taken;
    // "KIA" 1 and the three names after it belong to Info rows, whose changed values must have no
    // effect.
    const struct {
        const char* Name;
        int N;
        const char* Value;
    } changes[] = {
        {"Invert", 1, "1"},
        {"Invert", 4, "1"}, {"KIA", 0, "500"}, {"KIA", 1, "999"}, {"PROG_VERSION", 0, "77"},
        {"SERIAL_NUMBER", 0, "1234"}, {"CHKSUM", 0, "99"},
    };
    for (const auto& c : changes)
        lines = BigLinesWith(lines, c.Name, c.N, c.Value);
    Load(lines);
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;

    for (int n = 0; n < 12; ++n) {
        const auto v = static_cast<std::uint32_t>(blockValue(n));
        EXPECT_EQ(FieldOf("Input selection", n), (v >> 4) & 0xF) << "block " << n;
        EXPECT_EQ(FieldOf("Input in-active register", n), (v >> 8) & 0xFF) << "block " << n;
        EXPECT_EQ(FieldOf("Input active register", n), (v >> 16) & 0xFF) << "block " << n;
        EXPECT_EQ(static_cast<std::uint32_t>(Nth("Destination", n)->StoredValue()), v) << "block " << n;
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(FieldOf("Invert", k), k == 1 || k == 4 ? 1u : 0u) << "output " << k + 1;
    EXPECT_EQ(FieldOf("Register movement type", 0), 2u);
    EXPECT_EQ(FieldOf("Register movement type", 1), 2u);
    EXPECT_EQ(Nth("KIA", 0)->StoredValue(), 500);
    EXPECT_NE(Nth("KIA", 1)->StoredValue(), 999);
    EXPECT_EQ(Nth("PROG_VERSION")->StoredValue(), 0);
    EXPECT_EQ(Nth("SERIAL_NUMBER")->StoredValue(), serial);
    EXPECT_EQ(Nth("CHKSUM")->StoredValue(), checksum);
}

// The caption of row 269 ends in a blank, which its saved line keeps; the line loads back.
TEST_F(BigServoSetupLines, ACaptionWithATrailingBlankLoadsItsLine)
{
    // The blank at the end is part of the caption, so Nth and FieldOf need it, while LineName
    // gives the name without it, which is why the search below leaves it out.
    const std::string caption = "Constant Stop distance selection P1-P8 [pulses] ";
    ASSERT_NO_FATAL_FAILURE(OpenModel(16));
    const TBigLines saved = Saved();
    const std::vector<std::size_t> at = BigLinesNamed(saved, "Constant Stop distance selection P1-P8 [pulses]");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(saved[at[0]], caption + " = 0");

    // The cases build on each other in this order, because the window keeps its value between
    // loads. The last two names do not match, so the field stays at the 9 of the third case, and
    // no box appears.
    const struct {
        const char* Name;
        std::string Line;
        std::uint32_t Field;  // bits 0 to 3 of register 214 after the load
    } cases[] = {
        {"the line as saved", caption + " = 15", 15},
        {"blanks and case of the name", "constant stop distance selection p1-p8 [PULSES]   = 7", 7},
        {"no blank before the equals sign", "Constant Stop distance selection P1-P8 [pulses]= 9", 9},
        {"inner blanks differ", "Constant Stop distance  selection P1-P8 [pulses] = 3", 9},
        {"the blank inside the brackets", "Constant Stop distance selection P1-P8 [pulses ] = 4", 9},
    };
    for (const auto& c : cases) {
        // Each case starts again from the saved lines, so just this one line differs between the
        // loads.
        TBigLines lines = saved;
        lines[at[0]] = c.Line;
        Load(lines);
        EXPECT_TRUE(Boxes.Shown.empty()) << c.Name;
        EXPECT_EQ(FieldOf(caption), c.Field) << c.Name;
        EXPECT_EQ(static_cast<std::uint32_t>(Nth(caption)->StoredValue()) & 0xF, c.Field) << c.Name;
    }
    // The writer keeps the caption as it stands.
    EXPECT_EQ(Saved()[at[0]], caption + " = 9");
}

TEST_F(BigServoSetupLines, AVox402FileOfflineSwitchesTheWindowToItsModel)
{
    ASSERT_NO_FATAL_FAILURE(OpenModel(16));
    Report(5, 1500);
    Report(214, 0x0B);
    Report(Nth("Destination", 11)->Register(), 77);
    const TBigLines file = Saved();
    // Moves the window away from the file's model first; otherwise the model and family found
    // after the load would prove nothing. The file's head then has to bring back model 16 and
    // family 46 along with the three reported values.
    ASSERT_NO_FATAL_FAILURE(SwitchModel(12));
    ASSERT_EQ(Window->FMotorFamily, 14);
    Load(file);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Window->FModelCode, 16);
    EXPECT_EQ(Window->FMotorFamily, 46);
    EXPECT_EQ(Nth("Max velocity")->StoredValue(), 1500);
    EXPECT_EQ(FieldOf("Constant Stop distance selection P1-P8 [pulses] "), 0xBu);
    EXPECT_EQ(Nth("Destination", 11)->StoredValue(), 77);
}

} // namespace
