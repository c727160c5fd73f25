// Setup files on the simulated Vox1500 and Vox3000: the lines the writer gives on the real rows,
// connected and offline; lines loaded into the connected motor (the repeated captions, the
// calibration pairs, row 269, the model pairs); the round trip from one motor state into
// another; a Vox1500 file opened offline while the window shows another family.
#include "LoadWriteOrder.h"
#include "SetupFileSessionKit.h"
#include "SimMotion.h"
#include "setupfile/SetupFileReader.h"
#include "tables/FamilyTables.h"

#include <bit>
#include <filesystem>
#include <functional>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TVoxLines = std::vector<std::string>;

struct TVoxBigServo {
    const char* Name;
    int Family;
    int Model;
    int BrakeModel;
    int Serial;
};

void PrintTo(const TVoxBigServo& motor, std::ostream* out)
{
    *out << motor.Name;
}

const TVoxBigServo BigVox1500{"Vox1500", 22, 18, 22, 15001};
const TVoxBigServo BigVox3000{"Vox3000", 38, 24, 25, 30001};

const std::string VoxRow269 = "Constant Stop distance selection P1-P8 [pulses] ";
const std::string VoxHwCaptions[] = {"Input selection",   "Input function", "Input in-active register",
                                     "Input active register", "In-Active Source", "Active Source",
                                     "Destination"};

// The number after the line's first "=".
std::int64_t VoxLineValue(const std::string& line)
{
    return std::stoll(line.substr(line.find('=') + 1));
}

// The parameter lines of a saved file: after the filter-type head line, up to the module type.
TVoxLines VoxParameterLines(const TVoxLines& file)
{
    auto first = std::find_if(file.begin(), file.end(), [](const std::string& l) { return l.starts_with("[Filter Type "); });
    auto last = std::find_if(file.begin(), file.end(), [](const std::string& l) { return l.starts_with("[ModuleType "); });
    if (first == file.end() || last == file.end() || last < first) {
        ADD_FAILURE() << "no parameter lines in " << testing::PrintToString(file);
        return {};
    }
    return TVoxLines(first + 1, last);
}

std::vector<std::int64_t> VoxValuesOf(const TVoxLines& lines, const std::string& caption)
{
    std::vector<std::int64_t> values;
    for (const std::string& line : lines)
        if (line.find('=') != std::string::npos && line.substr(0, line.find('=')).starts_with(caption) &&
            vx::LineName(line) == vx::LineName(caption + "="))
            values.push_back(VoxLineValue(line));
    return values;
}

struct TVoxWrite {
    int Reg;
    std::int32_t Value;
};

bool VoxIsInfo(const vx::CParamControl& control)
{
    return dynamic_cast<const vx::CParamControlInfo*>(&control) != nullptr;
}

class Vox1500SetupFiles : public TSetupFileSession {
protected:
    // A new simulated motor of the family on COM1, reporting the model; `state` may change
    // its registers before the window starts and reads them.
    void Connect(const TVoxBigServo& m, int reportedModel, const std::function<void(vxsim::TSimMotor&)>& state = {})
    {
        Line = &MotorOn(1, m.Family);
        Motor = Line->Motor();
        vxsim::ApplyFactoryValues(*Motor, m.Family, m.Serial);
        Motor->SetRegister(203, reportedModel);
        if (state)
            state(*Motor);
        Start();
        ASSERT_TRUE(WaitThrough(m.Serial));
        ASSERT_EQ(Window->FMotorFamily, m.Family);
        ASSERT_EQ(Window->FModelCode, reportedModel);
        ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000)) << testing::PrintToString(Mismatches());
    }

    void Start()
    {
        Create();
        Attach();
        Window->StartUp("");
    }

    // The window closed and its peers with it, and the motor gone.
    void Disconnect()
    {
        Close();
        Files.reset();
        Pages.reset();
        Lines.clear();
        Line = nullptr;
        Motor.reset();
        // The next window starts as a newcomer's would, not on the family this one stored.
        fs::remove_all(fs::path(Config.Str()) / "Halvex");
    }

    // The registers written since the load began, with their last values.
    std::map<int, std::int32_t> LastWrites() const
    {
        std::map<int, std::int32_t> last;
        for (const auto& [reg, value] : WritesSince(0))
            last[reg] = value;
        return last;
    }

    // The saved line of each control that writes one, in creation order, with the control.
    std::vector<std::pair<const vx::CParamControl*, std::string>> SaveLinesOfControls() const
    {
        std::vector<std::pair<const vx::CParamControl*, std::string>> lines;
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (std::string line = Window->Control(i)->GetSaveLine(); !line.empty())
                lines.emplace_back(Window->Control(i), line);
        return lines;
    }

    // What the writer must give on these rows, against the registers as `held` gives them.
    void ExpectVoxLines(const TVoxLines& file, const std::function<std::int32_t(int)>& held)
    {
        const TVoxLines lines = VoxParameterLines(file);
        ASSERT_EQ(lines.size(), 248u);
        const vx::ParamListDirectory* lists = vx::FamilyParamLists(Window->FMotorFamily);
        ASSERT_NE(lists, nullptr);
        const int pageCount = lists->Pages().RowCount;
        const int testEnd = pageCount + lists->Test().RowCount;
        ASSERT_EQ(Window->ControlCount(), testEnd + lists->Status().RowCount);

        // In creation order: 247 of the page list, none of the test list, "P_OFFS" of the status list.
        std::vector<std::string> pageLines, others;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            const std::string line = Window->Control(i)->GetSaveLine();
            if (!line.empty())
                (i < pageCount ? pageLines : others).push_back(line);
            EXPECT_FALSE(i >= pageCount && i < testEnd && !line.empty()) << line;
        }
        EXPECT_EQ(pageLines.size(), 247u);
        EXPECT_EQ(TVoxLines(lines.begin(), lines.begin() + std::min<std::size_t>(pageLines.size(), lines.size())), pageLines);
        EXPECT_EQ(others, TVoxLines{lines.back()});
        EXPECT_EQ(lines.back(), "P_OFFS" + std::string(19, ' ') + " = " + std::to_string(held(225)));

        struct TVoxCount {
            std::string Caption;
            std::size_t Count;
        };
        std::vector<TVoxCount> counts = {{"Invert", 6}, {"KIA", 2}, {"KIB", 2}, {"Register movement type", 2},
                                         {"Position", 0}, {"At velocity window", 0}, {"Command", 0}};
        for (const std::string& caption : VoxHwCaptions)
            counts.push_back({caption, 12});
        for (const TVoxCount& c : counts)
            EXPECT_EQ(VoxValuesOf(lines, c.Caption).size(), c.Count) << c.Caption;
        const auto movement = VoxValuesOf(lines, "Register movement type");
        if (movement.size() == 2) {
            EXPECT_EQ(movement[0], movement[1]);
        }
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with("Motor address" + std::string(12, ' ') + " = "); }),
                  1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), VoxRow269 + " = " + std::to_string(held(214) & 0xF)), 1);

        // Every line's value from the registers: the lists their field, "In-Active Source" and
        // the other 16-bit Edits their low 16 bits signed, the rest the whole register.
        std::vector<std::string> wrong;
        for (const auto& [control, line] : SaveLinesOfControls()) {
            const auto reg = static_cast<std::uint32_t>(held(control->Register()));
            const std::uint32_t mask = control->Mask();
            std::int64_t expected = 0;
            if (control->ControlCode() == vx::ccEdit || VoxIsInfo(*control))
                expected = mask <= 0xFFFF ? static_cast<std::int16_t>(reg & 0xFFFF) : static_cast<std::int32_t>(reg);
            else
                expected = (reg & mask) >> std::countr_zero(mask);
            if (VoxLineValue(line) != expected)
                wrong.push_back(line + " (register " + std::to_string(control->Register()) + ", expected " +
                                std::to_string(expected) + ")");
        }
        EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    }
};

class Vox1500SetupFamilies : public Vox1500SetupFiles, public testing::WithParamInterface<TVoxBigServo> {};

// Registers that take values of their own in both states: the start mode, the motor address
// (the simulator's), and the position limits, whose minimum stays below their maximum (or the
// window sets both to 0).
struct TVoxFixedState {
    int Reg;
    std::int32_t A, B;
};
constexpr TVoxFixedState VoxFixedStates[] = {{37, 2, 1}, {202, 1, 1}, {28, -338549067, -1000}, {30, 792931159, 1000}};

// The rotary table (register 39, bits 24 to 26) stays on in both states: turned off, it makes
// the window set the position limits to 0.
constexpr std::uint32_t VoxRotaryTableBits = 0x07000000u;

// The state every savable register gets: a distinct 32-bit pattern per register.
std::int32_t VoxStateA(int reg)
{
    for (const TVoxFixedState& fixed : VoxFixedStates)
        if (fixed.Reg == reg)
            return fixed.A;
    auto pattern = static_cast<std::uint32_t>(reg) * 0x9E3779B1u ^ 0x5A3C9617u;
    if (reg == 39)
        pattern = (pattern & ~VoxRotaryTableBits) | 0x01000000u;
    return static_cast<std::int32_t>(pattern);
}
// State B differs from A in every bit.
std::int32_t VoxStateB(int reg)
{
    for (const TVoxFixedState& fixed : VoxFixedStates)
        if (fixed.Reg == reg)
            return fixed.B;
    return ~VoxStateA(reg);
}

TEST_P(Vox1500SetupFamilies, SavedLinesOnlineAndOffline)
{
    const TVoxBigServo& m = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect(m, m.Model));
    const TVoxLines online = Save("online.vox");
    ASSERT_EQ(online[2], "[Motor type " + std::to_string(m.Model) + "]");
    ExpectVoxLines(online, [&](int reg) { return Motor->Register(reg); });
    Disconnect();

    SilentOn(1);
    Start();
    Window->FormActivate();
    Drain();
    Window->SelectMotorModel(m.Model);
    ASSERT_EQ(Window->FMotorFamily, m.Family);
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return Window->Link()->IsQueueEmpty();
    }, 10000));
    Drain();
    ExpectVoxLines(Save("offline.vox"), [&](int reg) {
        int width = 0;
        return Window->GetRegisterValue(reg, width);
    });
}

// Save from A, connect to B, load: every register a line writes holds A again, the bits no
// control owns keep B's, and a second save equals the first but for the Info rows' lines.
TEST_P(Vox1500SetupFamilies, RoundTripFromOneStateIntoAnother)
{
    const TVoxBigServo& m = GetParam();
    SilentOn(1);
    Start();
    Window->SwitchMotorFamily(m.Family);
    const std::map<int, std::uint32_t> loaded = CoveredRegisters();
    std::vector<bool> infoLines;
    std::vector<int> hardwareFunctions;
    for (const auto& [control, line] : SaveLinesOfControls()) {
        infoLines.push_back(VoxIsInfo(*control));
        if (control->Caption() == "Destination")
            hardwareFunctions.push_back(control->Register());
    }
    Disconnect();
    for (int reg : {17, 19, 36, 39, 121, 149, 155, 157, 172, 173, 174, 188, 189, 214, 215, 236})
        EXPECT_EQ(loaded.count(reg), 1u) << reg;
    // The hardware function registers come back bit for bit.
    ASSERT_EQ(hardwareFunctions.size(), 12u);
    for (int reg : hardwareFunctions)
        EXPECT_EQ(loaded.at(reg), 0xFFFFFFFFu) << reg;
    const auto setState = [&](std::int32_t (*state)(int)) {
        return [&loaded, state](vxsim::TSimMotor& motor) {
            for (const auto& [reg, mask] : loaded)
                motor.SetRegister(reg, state(reg));
        };
    };

    ASSERT_NO_FATAL_FAILURE(Connect(m, m.Model, setState(VoxStateA)));
    const TVoxLines first = Save("a.vox");
    Disconnect();
    ASSERT_NO_FATAL_FAILURE(Connect(m, m.Model, setState(VoxStateB)));
    Load(first);
    ASSERT_TRUE(WaitWritesDone());
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    EXPECT_TRUE(Informed.empty());

    std::vector<TVoxWrite> writes;
    for (const auto& [reg, value] : WritesSince(0))
        writes.push_back({reg, value});
    std::vector<int> expected;
    for (const auto& [reg, mask] : loaded)
        if (reg != 37)
            expected.push_back(reg);
    EXPECT_EQ(LoadedRegistersInWriteOrder(writes), expected);

    // A register whose controls own 16 bits at most is read as 16 bits: its high half is
    // not compared.
    std::vector<std::string> wrong;
    const std::set<int> composed{36, 39, 214, 215, 236};
    for (const auto& [reg, mask] : loaded) {
        const std::uint32_t width = mask <= 0xFFFF ? 0xFFFF : 0xFFFFFFFF;
        const auto held = static_cast<std::uint32_t>(Motor->Register(reg));
        const auto a = static_cast<std::uint32_t>(VoxStateA(reg));
        const auto b = static_cast<std::uint32_t>(VoxStateB(reg));
        const std::uint32_t unowned = ~mask & width;
        if ((held & mask & width) != (a & mask & width) || (composed.count(reg) && (held & unowned) != (b & unowned)))
            wrong.push_back(std::to_string(reg) + ": " + std::to_string(held) + " (A " + std::to_string(a) + ", B " +
                            std::to_string(b) + ", mask " + std::to_string(mask) + ")");
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    EXPECT_EQ(Motor->Register(202), 1);

    ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000)) << testing::PrintToString(Mismatches());
    const TVoxLines again = VoxParameterLines(Save("again.vox"));
    const TVoxLines before = VoxParameterLines(first);
    ASSERT_EQ(again.size(), before.size());
    ASSERT_EQ(again.size(), infoLines.size());
    for (std::size_t i = 0; i < again.size(); ++i)
        if (!infoLines[i]) {
            EXPECT_EQ(again[i], before[i]) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(BigServos, Vox1500SetupFamilies, testing::Values(BigVox1500, BigVox3000),
                         [](const testing::TestParamInfo<TVoxBigServo>& info) { return std::string(info.param.Name); });

// The six "Invert" lines set bits 16 to 21 of register 215 in row order; the other bits keep
// what the motor reported; five lines leave the sixth row as it stands.
TEST_F(Vox1500SetupFiles, InvertLinesInRowOrder)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BigVox1500, 18, [](vxsim::TSimMotor& motor) {
        motor.SetRegister(215, 0x40200415);
    }));
    struct TVoxInvertCase {
        std::vector<int> Lines;
        std::uint32_t Expected;
    };
    const TVoxInvertCase cases[] = {{{1, 0, 0, 0, 0, 1}, 0x40210415}, {{0, 1, 1, 1, 1}, 0x403E0415}};
    for (const TVoxInvertCase& c : cases) {
        Motor->SetRegister(215, 0x40200415);
        Report(215, 0x40200415);
        ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000)) << testing::PrintToString(Mismatches());
        TVoxLines lines;
        for (int v : c.Lines)
            lines.push_back("Invert                    = " + std::to_string(v));
        Load(FileOf(18, lines));
        ASSERT_TRUE(WaitWritesDone());
        EXPECT_EQ(static_cast<std::uint32_t>(Motor->Register(215)), c.Expected) << c.Lines.size() << " lines";
        EXPECT_EQ(LastWrites().count(215), 1u);
    }
}

// The first "KIA" and "KIB" lines reach the Edit rows, which write them; the second ones reach
// the Info rows and write nothing; the lines of the disabled filter rows load and write too.
TEST_F(Vox1500SetupFiles, CalibrationPairsAndDisabledRows)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BigVox1500, 18));
    Load(FileOf(18, {"KIA = 1234", "KIA = 999", "KIB = -4321", "KIB = 888", "Eldeg Offset = 345",
                        "ELDEG_OFFSET = 777", "Filter ID = 9849154"}));
    ASSERT_TRUE(WaitWritesDone());
    EXPECT_TRUE(Informed.empty());
    const std::map<int, std::int32_t> written = LastWrites();
    EXPECT_EQ(Motor->Register(188), 1234);
    EXPECT_EQ(Motor->Register(189), -4321);
    EXPECT_EQ(Motor->Register(172), 345);
    vx::CParamControl* filterId = Window->FindControlByCaption("Filter ID");
    ASSERT_NE(filterId, nullptr);
    EXPECT_FALSE(VoxIsInfo(*filterId));
    EXPECT_EQ(Motor->Register(filterId->Register()), 9849154);
    for (int reg : {188, 189, 172, filterId->Register()})
        EXPECT_EQ(written.count(reg), 1u) << reg;
}

// The caption of row 269 ends in a blank: its saved line loads bits 0 to 3 of register 214.
TEST_F(Vox1500SetupFiles, Row269LineLoads)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BigVox1500, 18, [](vxsim::TSimMotor& motor) {
        motor.SetRegister(214, 0x00003330);
    }));
    Load(FileOf(18, {VoxRow269 + " = 9"}));
    ASSERT_TRUE(WaitWritesDone());
    EXPECT_EQ(Motor->Register(214), 0x00003339);
}

// A Vox1500 file loads into a Vox1500 with brake (model 22) and the reverse; a Vox3000 file
// fits neither and loads no parameter.
TEST_F(Vox1500SetupFiles, ModelPairs)
{
    struct TVoxModelCase {
        int Reported;
        int FileModel;
        bool Loads;
    };
    const TVoxModelCase cases[] = {{22, 18, true}, {18, 22, true}, {18, 24, false}};
    int velocity = 1000;
    for (const TVoxModelCase& c : cases) {
        const std::string name = "file " + std::to_string(c.FileModel) + " into " + std::to_string(c.Reported);
        Disconnect();
        ASSERT_NO_FATAL_FAILURE(Connect(BigVox1500, c.Reported)) << name;
        Load(FileOf(c.FileModel, {"Max velocity = " + std::to_string(++velocity)}));
        if (c.Loads) {
            ASSERT_TRUE(WaitWritesDone()) << name;
            EXPECT_TRUE(Informed.empty()) << name << ": " << Informed.front().second;
            EXPECT_EQ(Motor->Register(5), velocity) << name;
        } else {
            Drain();
            EXPECT_EQ(Informed, (std::vector<std::pair<std::string, std::string>>{{Window->MsgText(2074), Window->MsgText(2075)}}))
                << name;
            EXPECT_FALSE(WaitUntil([&] { return !WritesSince(0).empty(); }, 1500)) << testing::PrintToString(WritesSince(0));
        }
    }
}

// Opened offline while the window shows a Vox400, a Vox1500 file switches to model 18; saved
// again it gives the same lines but those of the Info rows, which keep the model's values.
TEST_F(Vox1500SetupFiles, OfflineOpenSwitchesTheModel)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BigVox1500, 18, [](vxsim::TSimMotor& motor) {
        for (int reg : {17, 19, 155, 157, 174, 214, 215, 236})
            motor.SetRegister(reg, VoxStateA(reg));
    }));
    const TVoxLines saved = Save("vox1500.vox");
    Disconnect();

    SilentOn(1);
    Start();
    Window->FormActivate();
    Drain();
    const auto settle = [&] {
        return WaitUntil([&] {
            Drain();
            return Window->Link()->IsQueueEmpty();
        }, 10000);
    };
    Window->SelectMotorModel(18);
    ASSERT_TRUE(settle());
    const TVoxLines defaults = VoxParameterLines(Save("defaults.vox"));
    Window->SelectMotorModel(12);
    ASSERT_TRUE(settle());
    ASSERT_EQ(Window->FMotorFamily, 14);

    Load(saved);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Informed.empty());
    EXPECT_EQ(Window->FModelCode, 18);
    EXPECT_EQ(Window->FMotorFamily, 22);
    const TVoxLines again = VoxParameterLines(Save("again.vox"));
    const TVoxLines file = VoxParameterLines(saved);
    ASSERT_EQ(again.size(), file.size());
    ASSERT_EQ(defaults.size(), file.size());
    const auto controls = SaveLinesOfControls();
    ASSERT_EQ(controls.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        const vx::CParamControl& control = *controls[i].first;
        const bool sharedWithALoadedRow = std::any_of(
            Window->RegisterControls(control.Register()).begin(), Window->RegisterControls(control.Register()).end(),
            [](const vx::CParamControl* c) { return !VoxIsInfo(*c) && !c->GetSaveLine().empty(); });
        EXPECT_EQ(again[i], VoxIsInfo(control) && !sharedWithALoadedRow ? defaults[i] : file[i]) << i;
    }
    const vx::CParamControl* velocity = Window->FindControlByCaption("Max velocity");
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->GetValue(), VoxValuesOf(file, "Max velocity").at(0));
}

} // namespace
