// The filter windows against a simulated motor on a pseudo-terminal: a filter upload's writes as
// the motor receives them, the wait for a coasting motor, and the analogue input filter dialog's
// reads and writes.
#include "filters/AnalogFilters.h"
#include "filters/FilterSelector.h"
#include "filters/FilterUpload.h"
#include "filters/FilterUploadDialogs.h"
#include "link/ComThread.h"
#include "mainwindow/ComQueue.h"
#include "params/EditModel.h"
#include "params/ParamControl.h"
#include "params/ParamControlEdit.h"
#include "tables/ProgramStrings.h"

#include "../filters/SelectorFiles.h"
#include "SessionKit.h"
#include "SimAnalogFilters.h"
#include "SimMotion.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace vxtest;

namespace {

// One register frame the motor received.
struct TSeen {
    char Kind = 0;  // 'W' a write, 'P' a read, 'U' the resynchronisation
    int Reg = 0;
    // Stays 0 for reads and resynchronisations taken from the frames; in the motor's log a 'P'
    // entry carries the answered value.
    std::int32_t Value = 0;
    bool operator==(const TSeen&) const = default;
};

// Prints a write as W121=84 and a read as P121, without a value.
std::ostream& operator<<(std::ostream& out, const TSeen& s)
{
    return out << s.Kind << s.Reg << (s.Kind == 'W' ? "=" + std::to_string(s.Value) : "");
}

// Sequences are compared as one string, so order and count matter and a failure shows both lists
// in full.
std::string Listed(const std::vector<TSeen>& seen)
{
    std::ostringstream out;
    for (const TSeen& s : seen)
        out << s << ' ';
    return out.str();
}

// The large data file with every filter's elements 1 to 5 and 7 to 22 set (element 6 marks it).
std::vector<std::uint8_t> LargeFileWith(const std::array<std::int32_t, 5>& first)
{
    std::vector<std::uint8_t> bytes = LargeFile();
    // The first 128 bytes are left alone, and the filters follow in blocks of 128. A shorter rest
    // at the end is not touched.
    for (std::size_t at = 128; at + 128 <= bytes.size(); at += 128) {
        // Element 6 sits at byte 6 * 4 = 24. Blocks without the mark are left as they are.
        if (bytes[at + 24] != 1)
            continue;
        for (std::size_t e = 1; e <= 22; ++e) {
            // The mark is written again as 1, and the later elements get values that name their
            // position: element 7 becomes 1007, element 22 becomes 1022. A swapped or shifted
            // write therefore shows in the comparison.
            const std::int32_t v = e <= 5 ? first[e - 1] : e == 6 ? 1 : static_cast<std::int32_t>(1000 + e);
            std::memcpy(&bytes[at + 4 * e], &v, 4);
        }
    }
    return bytes;
}

// The small data file with every filter's elements 1 to 23 set (element 0 marks it): 100, 50
// and 20, then 300 + the element.
std::vector<std::uint8_t> SmallFileWithElements()
{
    std::vector<std::uint8_t> bytes = SmallFile();
    for (std::size_t at = 128; at + 128 <= bytes.size(); at += 128) {
        if (bytes[at] != 1)
            continue;
        for (std::size_t e = 1; e <= 23; ++e) {
            // Elements here are 16 bits wide, so element e lies at byte 2 * e; element 4 becomes
            // 304 and element 23 becomes 323.
            const auto v = static_cast<std::int16_t>(e == 1 ? 100 : e == 2 ? 50 : e == 3 ? 20 : 300 + e);
            std::memcpy(&bytes[at + 2 * e], &v, 2);
        }
    }
    return bytes;
}

// Runs the window, the selector and the analogue dialog against a simulated motor. A test may
// prepare registers after MotorFor, then calls Online, takes the current frame count as a mark,
// acts, and compares the frames received since that mark with the expected list.
class FilterSimulatorTest : public TSessionFixture {
protected:
    FilterSimulatorTest()
    {
        // At 95 % the five values become 95, 48 (from 47.5), 19, 10 (from 9.5) and 0. Their sum is
        // 172, so element 0 has to be 84 to reach 256.
        WriteBytes(Dir / "manyfiltbig.dat", LargeFileWith({100, 50, 20, 10, 0}));
        WriteBytes(Dir / "manyfilt.dat", SmallFileWithElements());
    }
    ~FilterSimulatorTest() override
    {
        // The flag is static and would outlive the test; left set, it could keep a later test's
        // warning from being counted. Close runs here, in the destructor body, while the selector
        // and the dialog the window points to still exist.
        vx::TformFilterSelector::WarningSilenced = false;
        Close();
    }

    // A motor of the family with its factory values on COM1.
    void MotorFor(int family)
    {
        Line = &MotorOn(1, family);
        vxsim::ApplyFactoryValues(*Line->Motor(), family, 4242);
    }
    // A failed ASSERT leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Online(int family)
    {
        // A line made earlier by MotorFor is kept, together with any registers the test has set on
        // it. Applying the factory values again could overwrite them.
        if (!Line)
            MotorFor(family);
        Motor = Line->Motor();
        Motion = vxsim::InstallMotion(*Motor, family, 7);
        // Filters and Program stay null for the other families, so tests may use Filters only
        // after going online with family 1 or 17.
        if (family == 1 || family == 17) {
            Filters = vxsim::TSimAnalogFilters::Install(*Motor);
            // The window reads a stepper's program state and takes a silent module for a lost motor.
            Program = vxsim::TSimProgramModule::Install(*Motor, family);
        }
        Create();
        vx::TformFilterSelector::TOptions options;
        options.Boxes = &Boxes;
        options.LocateFile = [this](const std::string& name) { return (Dir / name).string(); };
        options.RescaleControl = [this](int reg, double factor) {
            if (vx::CParamControl* control = Window->FindControlByRegister(reg))
                control->Rescale(factor);
        };
        Selector = std::make_unique<vx::TformFilterSelector>(options);
        vx::TformAnalogFilters::TOptions analog;
        analog.Boxes = &Boxes;
        analog.StringTable = [](int id) { return std::string(vx::ProgramString(id)); };
        // The dialog's reads and writes go through the session's own queue, so they reach the
        // motor by the same way as the window's.
        analog.QueueWrite = [this](int address, int reg, int value) {
            Window->SessionQueue().QueueWriteRegister(address, reg, value, 2);
        };
        analog.QueueRead = [this](int address, int reg) {
            Window->SessionQueue().QueueReadRegister(address, reg, -1, false, 2);
        };
        Analog = std::make_unique<vx::TformAnalogFilters>(analog);
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.FilterSelector = Selector.get();
        peers.AnalogFilters = Analog.get();
        // The peers and the two callbacks are in place before StartUp, so the values read while
        // connecting already find them.
        Window->SetPeers(peers);
        Window->FShowFilterSelector = [this] { Selector->Open(Window->Window()); };
        // The address, family and online state are copied at the moment of opening; this callback
        // does not refresh them while the dialog stays open.
        Window->FShowAnalogFilters = [this] {
            Analog->FMainWindow = Window->Window();
            Analog->FMotorAddress = Window->FMotorAddress;
            Analog->FMotorFamily = Window->FMotorFamily;
            Analog->FOnline = Window->FOnline;
            Analog->show();
        };
        Window->StartUp("");
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == family; }, 60000)) << Window->FMotorFamily << " " << Window->FModelCode << " " << Window->FOnline;
        // Connecting ends with an empty queue, so that reads left from it do not fall behind a
        // mark taken by the test.
        ASSERT_TRUE(Idle());
    }
    // Both conditions are needed: an empty queue in another link state does not mean that the
    // session has settled.
    bool Idle()
    {
        return WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); },
                         30000);
    }

    // The register frames since the mark; reads of registers outside `only` left out.
    std::vector<TSeen> Seen(std::size_t mark, const std::set<int>& only = {}) const
    {
        // The mark is an index into the frames of the line, normally their count just before the
        // action under test.
        std::vector<TSeen> out;
        const auto frames = Line->Frames();
        for (std::size_t i = mark; i < frames.size(); ++i) {
            const vxsim::TSimFrame& f = frames[i];
            const auto& p = f.Params;
            if (f.Command == 'U') {
                out.push_back({'U', 0, 0});
            } else if (f.Command == 'R' && p.size() >= 3) {
                // On the wire 'R' is the write and 'P' the read. Parameter 1 is the register,
                // parameter 2 the number of bytes, and the value follows with its low byte first:
                // 0x62, 0x10 gives 0x1062 = 4194. The loop stops at the stated length, the end of
                // the frame or four bytes, whichever comes first.
                std::uint32_t v = 0;
                for (std::size_t b = 0; b < p[2] && 3 + b < p.size() && b < 4; ++b)
                    v |= static_cast<std::uint32_t>(p[3 + b]) << (8 * b);
                std::int32_t value = static_cast<std::int32_t>(v);
                // Two-byte values need their sign extended: 0xFF00 is -256, not 65280.
                if (p[2] == 2)
                    value = static_cast<std::int16_t>(v);
                out.push_back({'W', p[1], value});
            } else if (f.Command == 'P' && p.size() >= 2 && (only.empty() || only.count(p[1]))) {
                out.push_back({'P', p[1], 0});
            }
        }
        return out;
    }
    // Drops the reads alone; the resynchronisation stays in, since its place in the sequence is
    // checked too.
    static std::vector<TSeen> Writes(const std::vector<TSeen>& seen)
    {
        std::vector<TSeen> out;
        for (const TSeen& s : seen)
            if (s.Kind != 'P')
                out.push_back(s);
        return out;
    }
    // The writes that no read of their register follows before the next write.
    static std::vector<TSeen> WithoutReadBack(const std::vector<TSeen>& seen)
    {
        std::vector<TSeen> out;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].Kind != 'W')
                continue;
            bool readBack = false;
            // The search passes over reads of other registers and ends at the next write or
            // resynchronisation. W5 P121 P5 counts as read back; W5 W11 P5 does not.
            for (std::size_t j = i + 1; j < seen.size() && seen[j].Kind == 'P' && !readBack; ++j)
                readBack = seen[j].Reg == seen[i].Reg;
            if (!readBack)
                out.push_back(seen[i]);
        }
        return out;
    }

    // A large motor on divider 1, the filter of cell (2, 1) with damping 0, feed-forward 3, at
    // 95.0 % and divider choice 1.
    void ChooseLarge()
    {
        Window->FilterselectorClick();
        ASSERT_TRUE(Selector->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return Selector->FDivider == 1; }, 20000));
        // The motor's filter word, read at the opening, is shown before the choice is made.
        ASSERT_TRUE(Idle());
        Drain();
        // Index 1 is divider 2, so the upload that follows doubles the divider.
        Selector->SampFreqDivChange(1);
        Selector->GridMouseUp(12 + 50 + 5, 25 + 5);
        Selector->DampingClick(0);
        Selector->FeedForwardClick(3);
        Selector->DegreeChange(500);
        // The name is made from the cell, damping and feed-forward, so it confirms that the clicks
        // took effect before anything is uploaded.
        ASSERT_EQ(Selector->lblKRF->text(), "KRF24203");
    }
    // Answers the warning and the scaling dialog (neither has an object name); counts both.
    void AnswerUploadDialogs()
    {
        Modal.Answers[""] = [this](QDialog& dialog) {
            if (dynamic_cast<vx::TFilterLoadWarningForm*>(&dialog)) {
                ++Warnings;
                return int(QDialog::Accepted);
            }
            // The cast is to a reference: an unnamed dialog of a third type throws instead of
            // being accepted unnoticed.
            auto& scaling = dynamic_cast<vx::TfrmScaleFilterInfo&>(dialog);
            ++Scalings;
            // The box is set before the dialog is finished, so that the upload sees this choice
            // when the dialog returns.
            scaling.cbVnScaleFlash->setChecked(ScaleVelocities);
            scaling.done(QDialog::Accepted);
            return scaling.result();
        };
    }

    // The values of registers 11 and 12 the motor answered and the registers written, in order.
    void LogVelocityReads()
    {
        // The hooks append to Log under LogMutex, and MotorLog copies it under the same lock, so a
        // test can walk its copy while the motor goes on answering. Velocity reads and writes
        // share one list, which keeps their order relative to each other.
        Motor->AddReadHook([this](vxsim::TSimMotor& motor, int reg, std::int64_t) {
            if (reg == 11 || reg == 12) {
                std::lock_guard lock(LogMutex);
                Log.push_back({'P', reg, motor.LockedRegister(reg)});
            }
            return true;
        });
        Motor->AddWriteHook([this](vxsim::TSimMotor& motor, int reg, std::int64_t) {
            std::lock_guard lock(LogMutex);
            Log.push_back({'W', reg, motor.LockedRegister(reg)});
            return true;
        });
    }
    std::vector<TSeen> MotorLog()
    {
        std::lock_guard lock(LogMutex);
        return Log;
    }
    // Marks the end of an upload, which first writes 0 to register 2 and last the former mode. As
    // the modes used here are not 0, the first write cannot be taken for the last. With nothing
    // written yet the answer is false, so it can be polled.
    bool WrittenLast(int reg, std::int32_t value, std::size_t mark) const
    {
        const std::vector<TSeen> writes = Writes(Seen(mark));
        return !writes.empty() && writes.back() == TSeen{'W', reg, value};
    }

    TTempDir Dir;
    std::mutex LogMutex;
    std::vector<TSeen> Log;
    // Null until MotorFor has run; Online uses that to tell whether the motor still has to be
    // made.
    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimMotion> Motion;
    std::shared_ptr<vxsim::TSimAnalogFilters> Filters;
    std::shared_ptr<vxsim::TSimProgramModule> Program;
    std::unique_ptr<vx::TformFilterSelector> Selector;
    std::unique_ptr<vx::TformAnalogFilters> Analog;
    int Warnings = 0;
    int Scalings = 0;
    // The tick the scaling dialog gets; to take effect it must be set before the upload is
    // started.
    bool ScaleVelocities = true;
};

} // namespace

namespace {

// The registers a large motor's upload rescales, as the motor holds them before, and the factor
// a change from divider 1 to 2 gives them.
struct TRescaled {
    int Reg;
    std::int32_t Before;
    int Factor;
};

// Listed in the order in which the upload writes them. Factor 2 is the ratio of the dividers and
// factor 4 its square, so 2097 in register 5 becomes 4194 and 100 in register 6 becomes 400. There
// are 17 entries with the velocity registers 65 to 72 and 9 without.
std::vector<TRescaled> LargeRescaled(bool velocities, std::int32_t velocity = 2097)
{
    std::vector<TRescaled> out{{5, velocity, 2}, {40, 300, 2}, {11, 0, 2}};
    if (velocities)
        for (int reg = 65; reg <= 72; ++reg)
            out.push_back({reg, 100 + reg, 2});
    out.push_back({6, 100, 4});
    out.push_back({32, 50, 4});
    for (int reg = 73; reg <= 76; ++reg)
        out.push_back({reg, 10 + reg, 4});
    return out;
}

class LargeMotorFilterTest : public FilterSimulatorTest {
protected:
    // SetUp runs after the constructors, so a Family chosen in a derived constructor is already in
    // place here.
    void SetUp() override
    {
        MotorFor(Family);
        Seed();
    }
    void Seed()
    {
        Motor = Line->Motor();
        Motor->SetRegister(203, Family == 22 ? 18 : 12);  // Vox1500 or Vox400
        Motor->SetRegister(157, 1);
        Motor->SetRegister(236, 1 << 13);
        Motor->SetRegister(2, Mode);
        // Registers 65 to 72 are seeded in any case, so a test that leaves them out of the
        // rescaling can check that they kept their values.
        for (const TRescaled& r : LargeRescaled(true, Velocity))
            Motor->SetRegister(r.Reg, r.Before);
    }
    // The writes a large motor's upload of the chosen filter makes, divider 1 to 2 unless same.
    std::vector<TSeen> ExpectedLarge(const std::array<std::int32_t, 6>& coefficients, bool rescaled,
                                     bool velocities) const
    {
        // The order is part of the expectation: the motor is made passive, gets the coefficients,
        // then divider and filter word, then the rescaled registers, and has its mode back at the
        // very end. With everything rescaled that is 48 entries, without rescaling 31.
        std::vector<TSeen> out{{'W', 2, 0}};
        for (int e = 0; e <= 5; ++e)
            out.push_back({'W', 121 + e, coefficients[static_cast<std::size_t>(e)]});
        out.push_back({'W', 127, 1});
        // These elements do not follow the percentage: element 7 goes to register 128 as 1007,
        // element 22 to register 143 as 1022.
        for (int e = 7; e <= 22; ++e)
            out.push_back({'W', 121 + e, 1000 + e});
        out.push_back({'W', 157, 2});
        // Taken from the selector's present choice, so the list must be built before that choice
        // changes. The packing comes from the program's own function; what is checked here is that
        // the word reaches the motor in its place.
        out.push_back({'W', 155, static_cast<std::int32_t>(vx::LargeFilterWord(Selector->FChoice.Selection,
                                                                              Selector->FChoice.TrackPosition))});
        if (rescaled)
            for (const TRescaled& r : LargeRescaled(velocities, Velocity))
                out.push_back({'W', r.Reg, r.Before * r.Factor});
        for (const int reg : {8, 20, 24})
            out.push_back({'W', reg, 0});
        out.push_back({'U', 0, 0});
        out.push_back({'W', 2, Mode});
        return out;
    }
    // Family, Mode and Velocity are read by SetUp, so a derived test class changes them before
    // calling this one's SetUp.
    int Family = 14;
    int Mode = 2;
    std::int32_t Velocity = 2097;
};

// The same upload on the Vox400 and the Vox1500 table.
class LargeMotorFilters : public LargeMotorFilterTest, public testing::WithParamInterface<int> {
protected:
    LargeMotorFilters() { Family = GetParam(); }

    std::string Shown(int reg, const char* caption) const
    {
        // A missing control or one of another type gives a text such as "no KIFX2", so a
        // comparison fails readably instead of using a null pointer.
        const auto* edit = dynamic_cast<const vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(reg, caption));
        return edit ? edit->ValueLabel()->text().trimmed().toStdString() : "no " + std::string(caption);
    }
};

// The rows of the filter page that the upload leaves alone, what the motor holds for them and
// what they show of it.
struct TKeptFilterRow {
    int Reg;
    const char* Caption;
    std::int32_t Raw;
    const char* Text;
};
// The texts follow from the raw values by each row's scale. 0x1234 is 4660, and 4660 / 65536 shows
// as 0.0711; 0x1238 is 4664, and 4664 / 256 shows as 18.2188. Negative values are included to
// cover the sign.
constexpr TKeptFilterRow KeptFilterRows[] = {
    {144, "KIFX2", 0x1234, "0.0711"},     {145, "KIFX1", -0x8000, "-0.5000"}, {146, "KIFY1", 0x10000, "1.0000"},
    {147, "KIFY0", 0x1237, "0.0712"},     {148, "KIB1", 0x1238, "18.2188"},   {149, "KIB0", -256, "-1.0000"},
    {174, "Amplitude", 4321, "4321"},     {173, "Phase Comp.", 0x4000, "0.2500"}, {172, "Eldeg Offset", 77, "77"},
    {188, "KIA", 88, "88"},               {189, "KIB", 99, "99"},
};


} // namespace




TEST_P(LargeMotorFilters, TheUploadWritesTheFilterAndRescalesOnceForTheNewDivider)
{
    AnswerUploadDialogs();
    // Set before going online, so that the window picks them up with its own reads.
    for (const TKeptFilterRow& row : KeptFilterRows)
        Motor->SetRegister(row.Reg, row.Raw);
    ASSERT_NO_FATAL_FAILURE(Online(Family));
    for (const TKeptFilterRow& row : KeptFilterRows)
        ASSERT_TRUE(WaitUntil([&] { return Shown(row.Reg, row.Caption) == row.Text; }, 20000))
            << row.Caption << ": " << Shown(row.Reg, row.Caption) << " " << Motor->Register(row.Reg);
    ASSERT_NO_FATAL_FAILURE(ChooseLarge());
    // Element 0 is what the others leave of 256: 256 - 95 - 48 - 19 - 10 - 0 = 84.
    const std::array<std::int32_t, 6> coefficients{84, 95, 48, 19, 10, 0};
    std::size_t mark = Line->Frames().size();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    // The mode write ends the writes, but its read-back may still be queued; the read-back check
    // below needs it to have arrived.
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Warnings, 1);
    EXPECT_EQ(Scalings, 1);
    EXPECT_EQ(Listed(Writes(Seen(mark))), Listed(ExpectedLarge(coefficients, true, true)));
    // The rescaled registers are written from their controls, without a read-back.
    std::vector<TSeen> rescaled;
    for (const TRescaled& r : LargeRescaled(true, Velocity))
        rescaled.push_back({'W', r.Reg, r.Before * r.Factor});
    EXPECT_EQ(Listed(WithoutReadBack(Seen(mark))), Listed(rescaled));
    EXPECT_EQ(Selector->FDivider, 2);
    EXPECT_EQ(Motor->Register(5), 4194);
    EXPECT_EQ(Motor->Register(73), 4 * 83);
    // The filter page shows the written coefficients, which add up to one; the rest stays.
    double sum = 0;
    // Captions count against the registers: 121 is KFF5 and 126 is KFF0. A raw 84 is 84 / 256 and
    // shows as 0.3281.
    for (int reg = 121; reg <= 126; ++reg) {
        const std::string caption = "KFF" + std::to_string(126 - reg);
        const std::string text = Shown(reg, caption.c_str());
        EXPECT_EQ(text, QString::number(coefficients[static_cast<std::size_t>(reg - 121)] / 256.0, 'f', 4).toStdString())
            << caption;
        sum += std::stod(text);
    }
    // The sum is taken from the displayed, rounded texts: 0.3281 + 0.3711 + 0.1875 + 0.0742 +
    // 0.0391 + 0.0000 = 1.0000.
    EXPECT_NEAR(sum, 1.0, 1e-9);
    for (const TKeptFilterRow& row : KeptFilterRows)
        EXPECT_TRUE(WaitUntil([&] { return Shown(row.Reg, row.Caption) == row.Text; }, 20000))
            << row.Caption << ": " << Shown(row.Reg, row.Caption);

    // The same filter again: the divider stays, so no dialog and no rescaled register.
    mark = Line->Frames().size();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    // Still the one dialog of the first upload, as the count is not reset in between.
    EXPECT_EQ(Scalings, 1);
    EXPECT_EQ(Listed(Writes(Seen(mark))), Listed(ExpectedLarge(coefficients, false, true)));
    // A second rescaling would have made this 8388.
    EXPECT_EQ(Motor->Register(5), 4194);
}

INSTANTIATE_TEST_SUITE_P(Families, LargeMotorFilters, testing::Values(14, 22),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });

TEST_F(LargeMotorFilterTest, UntickedVelocityRegistersAreNeitherRescaledNorWritten)
{
    AnswerUploadDialogs();
    ScaleVelocities = false;
    ASSERT_NO_FATAL_FAILURE(Online(14));
    ASSERT_NO_FATAL_FAILURE(ChooseLarge());
    const std::size_t mark = Line->Frames().size();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    EXPECT_EQ(Listed(Writes(Seen(mark))), Listed(ExpectedLarge({84, 95, 48, 19, 10, 0}, true, false)));
    // The motor itself still holds the seeded 165 to 172, which checks the result apart from the
    // frames.
    for (int reg = 65; reg <= 72; ++reg)
        EXPECT_EQ(Motor->Register(reg), 100 + reg) << reg;
}

// The motor turns at 100 in velocity mode and coasts down once it is made passive.
class CoastingMotorFilterTest : public LargeMotorFilterTest {
protected:
    void SetUp() override
    {
        // Changed before the base SetUp, which seeds the motor from both values.
        Mode = 1;
        Velocity = 1600;
        LargeMotorFilterTest::SetUp();
    }
    void Turning()
    {
        AnswerUploadDialogs();
        ASSERT_NO_FATAL_FAILURE(Online(14));
        Motion->SetStopMs(StopMs);
        // Hooked in after connecting, so the log does not begin with the reads of the start-up.
        LogVelocityReads();
        ASSERT_NO_FATAL_FAILURE(ChooseLarge());
        // The selector takes velocities only while it is visible, so this wait has to follow
        // ChooseLarge, which opens it.
        ASSERT_TRUE(WaitUntil([&] { return Selector->FActualVelocity == 100; }, 30000)) << Selector->FActualVelocity;
    }
    // The coast has to be long enough for a velocity above 5 to be read after the stop; otherwise
    // turningAfterStop would stay false.
    static constexpr int StopMs = 1500;
};

TEST_F(CoastingMotorFilterTest, TheUploadWaitsUntilTheMotorStands)
{
    ASSERT_NO_FATAL_FAILURE(Turning());
    const std::size_t mark = Line->Frames().size();
    // The motor's log and the line's frames grow separately, so each needs its own mark.
    const std::size_t logMark = MotorLog().size();
    Selector->btnLoadFilterClick();
    // Checked straight after the click: the call returns while the wait goes on, and the button
    // stays disabled so that a second upload cannot be started meanwhile.
    EXPECT_EQ(Selector->windowTitle(), "Waiting for the motor to stop rotating...");
    EXPECT_FALSE(Selector->btnLoadFilter->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    // Register 11 (the actual velocity) is rescaled from what its control last showed, which
    // may be any velocity the wait counts as standing.
    std::vector<TSeen> writes = Writes(Seen(mark));
    for (TSeen& w : writes)
        if (w.Kind == 'W' && w.Reg == 11) {
            // A shown velocity of up to 5 counts as standing and is doubled like the other
            // velocities, hence at most 10. The value is then set to 0, the one ExpectedLarge
            // lists for this register.
            EXPECT_LE(std::abs(w.Value), 2 * 5) << w;
            w.Value = 0;
        }
    EXPECT_EQ(Listed(writes), Listed(ExpectedLarge({84, 95, 48, 19, 10, 0}, true, true)));
    EXPECT_TRUE(Selector->btnLoadFilter->isEnabled());
    EXPECT_EQ(Selector->windowTitle(), "Filter selector");

    // The motor was seen turning after the stop, and the filter went in only once it stood.
    const std::vector<TSeen> log = MotorLog();
    bool turningAfterStop = false;
    // Starts far above the limit, so the check at the end fails if no velocity was read at all.
    int lastVelocity = 1000;
    for (std::size_t i = logMark; i < log.size(); ++i) {
        // Register 121 takes the first coefficient; velocities read after it say nothing about the
        // wait.
        if (log[i].Kind == 'W' && log[i].Reg == 121)
            break;
        if (log[i].Kind == 'P') {
            lastVelocity = log[i].Value;
            turningAfterStop = turningAfterStop || log[i].Value > 5;
        }
    }
    EXPECT_TRUE(turningAfterStop);
    EXPECT_LE(std::abs(lastVelocity), 5);
}

TEST_F(CoastingMotorFilterTest, ClosingTheSelectorDuringTheWaitRestoresTheModeAndWritesNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(Turning());
    const std::size_t mark = Line->Frames().size();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(Selector->UploadWaiting());
    // Closing comes after the motor has taken the passive mode, so the later mode write is a real
    // restoration.
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(2) == 0; }, 10000));
    Selector->close();
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    // Long enough for the motor to have stood still had the wait gone on.
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(12) == 100; }, 30000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Listed(Writes(Seen(mark))), Listed({{'W', 2, 0}, {'W', 2, Mode}}));
}

TEST_F(FilterSimulatorTest, ASmallServosUploadThroughItsRealPages)
{
    AnswerUploadDialogs();
    MotorFor(0);
    // Set between MotorFor and Online, which keeps the existing line and therefore this value.
    Line->Motor()->SetRegister(2, 2);  // standing in position mode
    ASSERT_NO_FATAL_FAILURE(Online(0));
    Window->FilterselectorClick();
    ASSERT_TRUE(Selector->isVisible());
    ASSERT_TRUE(Idle());
    Drain();
    Selector->CurrentFilterClick(1);
    // Here x = 42 and y = 55, which is column 1 and row 2.
    Selector->GridMouseUp(12 + 25 + 5, 50 + 5);
    Selector->DampingClick(1);
    Selector->FeedForwardClick(4);
    Selector->DegreeChange(500);
    ASSERT_EQ(Selector->lblKRF->text(), "KSF13114");
    const std::int32_t mode = 2;
    // The upload ends by writing this mode back, so the selector must have learned it before the
    // click.
    ASSERT_EQ(Selector->FMotorMode, mode);
    const std::size_t mark = Line->Frames().size();
    Selector->btnLoadFilterClick();

    // 100, 50 and 20 at 95 %: 95, 48 and 19, and element 0 keeps the sum at 256.
    std::vector<TSeen> expected{{'W', 2, 0}, {'W', 89, 94}, {'W', 90, 95}, {'W', 91, 48}, {'W', 92, 19}};
    // Elements 4 to 22 follow on in registers 93 to 111 with the values 304 to 322; element 23
    // does not continue the run but goes to register 126.
    for (int e = 4; e <= 22; ++e)
        expected.push_back({'W', 89 + e, 300 + e});
    expected.push_back({'W', 126, 323});
    expected.push_back({'W', 165, static_cast<std::int32_t>(vx::SmallFilterWord(Selector->FChoice.Selection, 500))});
    for (const int reg : {10, 3, 8, 20, 24})
        expected.push_back({'W', reg, 0});
    expected.push_back({'U', 0, 0});
    expected.push_back({'W', 2, mode});
    // Waits for the number of entries, so a missing write ends in a timeout that prints what did
    // arrive.
    ASSERT_TRUE(WaitUntil([&] { return Writes(Seen(mark)).size() >= expected.size(); }, 30000))
        << Listed(Writes(Seen(mark)));
    EXPECT_EQ(Listed(Writes(Seen(mark))), Listed(expected));
    EXPECT_EQ(Scalings, 0);
    // The shift binds tighter than the mask: bits 16 and 17 of the word hold the current filter, 1
    // as clicked above.
    EXPECT_EQ(Motor->Register(165) >> 16 & 3, 1);
}

TEST_F(LargeMotorFilterTest, AnElementNearTheInt32LimitSaturatesOnItsWayToTheMotor)
{
    // Replaces the fixture's file before Online creates the selector that reads it.
    WriteBytes(Dir / "manyfiltbig.dat", LargeFileWith({2147483000, 0, 0, 0, 0}));
    AnswerUploadDialogs();
    ASSERT_NO_FATAL_FAILURE(Online(14));
    ASSERT_NO_FATAL_FAILURE(ChooseLarge());
    // Comes after ChooseLarge, which sets 95 % itself.
    Selector->DegreeChange(1000);  // 105 %
    const std::size_t mark = Line->Frames().size();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(WaitUntil([&] { return WrittenLast(2, Mode, mark); }, 30000));
    const std::vector<TSeen> writes = Writes(Seen(mark));
    ASSERT_GE(writes.size(), 3u);
    // 2147483000 * 1.05 exceeds the 32-bit range and is held at 2147483647. Element 0 still
    // completes the sum to 256: 256 - 2147483647 = -2147483391, which fits.
    EXPECT_EQ(writes[1], (TSeen{'W', 121, -2147483391}));
    EXPECT_EQ(writes[2], (TSeen{'W', 122, 2147483647}));
    EXPECT_EQ(Motor->Register(122), 2147483647);
    EXPECT_EQ(Motor->Register(121), -2147483391);
}

namespace {

// A stepper whose eight analogue inputs hold distinct settings, input 1 a raw 512 minimum.
class AnalogFiltersSimTest : public FilterSimulatorTest {
protected:
    void OnlineWithInputs(int family)
    {
        ASSERT_NO_FATAL_FAILURE(Online(family));
        // Filters exists only once Online has installed it, so the inputs are set afterwards and
        // the dialog reads them when it opens.
        for (int i = 1; i <= 8; ++i)
            Filters->SetInput(i, Settings(i));
    }
    static vxsim::TSimAnalogFilters::TSettings Settings(int i)
    {
        if (i == 1)
            return {512, 1000, 60, 33};
        // Input 2 holds {20, 998, 52, 2}. No two inputs agree in any field, so a value read for
        // the wrong input or column shows up.
        return {10 * i, 1000 - i, 50 + i, i};
    }
    // The edits are stored column by column with eight inputs each, and inputs count from 1:
    // column 1, input 8 is index 15.
    QLineEdit* Value(int column, int input) const { return Analog->FValueEdits[static_cast<std::size_t>(column * 8 + input - 1)]; }
    QLineEdit* Filter(int input) const { return Analog->FFilterEdits[static_cast<std::size_t>(input - 1)]; }
    // Given a text, all 32 edits must show it. Given none, the call asks whether everything has
    // been read: the filter column must match Settings, while the other three columns need only
    // differ from "---", as their text depends on the unit and the family.
    bool AllShown(const std::string& text) const
    {
        for (int i = 1; i <= 8; ++i) {
            if (Filter(i)->text().toStdString() != (text.empty() ? std::to_string(Settings(i)[3]) : text))
                return false;
            for (int c = 0; c < 3; ++c)
                if (text.empty() ? Value(c, i)->text() == "---" : Value(c, i)->text().toStdString() != text)
                    return false;
        }
        return true;
    }
    std::string Shown() const
    {
        std::string out;
        for (int i = 1; i <= 8; ++i) {
            for (int c = 0; c < 3; ++c)
                out += Value(c, i)->text().toStdString() + " ";
            out += Filter(i)->text().toStdString() + "\n";
        }
        return out;
    }
    // Writes to the filter registers received since the mark.
    std::vector<TSeen> FilterWrites(std::size_t mark) const
    {
        // Registers 100 to 105 belong to the analogue filters; a resynchronisation is left out,
        // unlike in Writes.
        std::vector<TSeen> out;
        for (const TSeen& s : Writes(Seen(mark)))
            if (s.Kind == 'W' && s.Reg >= 100 && s.Reg <= 105)
                out.push_back(s);
        return out;
    }
};

} // namespace




TEST_F(AnalogFiltersSimTest, OpeningReadsEveryInputAndOkWritesThemBack)
{
    ASSERT_NO_FATAL_FAILURE(OnlineWithInputs(1));
    ASSERT_TRUE(Window->FOnline);
    Window->FilterselectorClick();
    ASSERT_TRUE(Analog->isVisible());
    // The dialog opens before the first answer is in, so each edit still shows its placeholder.
    EXPECT_TRUE(AllShown("---"));
    ASSERT_TRUE(WaitUntil([&] { return AllShown(""); }, 30000)) << Shown();
    // Ten bits cover 5 V: 512 * 5 / 1023 = 2.5024.
    EXPECT_EQ(Value(0, 1)->text(), "2.5024");
    EXPECT_EQ(Filter(1)->text(), "33");
    EXPECT_EQ(Value(1, 8)->text(), "4.8485");  // 992
    // Switching to units and back must restore the text, so the change of display loses nothing.
    Analog->rbFilterParmsUnits->click();
    EXPECT_EQ(Value(0, 1)->text(), "512");
    Analog->rbFilterParmsVolts->click();
    EXPECT_EQ(Value(0, 1)->text(), "2.5024");

    ASSERT_TRUE(Idle());
    const std::size_t mark = Line->Frames().size();
    // 1.0 V is 204.6 units and is written as 205; 0.5 V is 102.3 and is written as 102.
    Value(0, 1)->setText("1.0");
    Value(0, 2)->setText("0.5");
    Analog->ButtonOK->click();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(Analog->isVisible());
    // Each of the eight inputs takes four settings and one write to register 100, 40 in all.
    ASSERT_TRUE(WaitUntil([&] { return FilterWrites(mark).size() == 40; }, 30000));
    ASSERT_TRUE(Idle());
    std::vector<TSeen> expected;
    for (int i = 1; i <= 8; ++i) {
        // The list is built from what the motor now holds, so it checks order and addressing; the
        // values themselves are compared further down.
        const auto settings = Filters->Input(i);
        for (int k = 0; k < 4; ++k)
            expected.push_back({'W', 102 + k, settings[static_cast<std::size_t>(k)]});
        // The settings come first, then the input they belong to as a bit: input 1 is 1, input 3
        // is 4, input 8 is 128.
        expected.push_back({'W', 100, 1 << (i - 1)});
    }
    EXPECT_EQ(Listed(FilterWrites(mark)), Listed(expected));
    // Limiting the reads to these registers keeps the window's other polling out; each filter
    // write must be followed by a read of its own register.
    EXPECT_EQ(Listed(WithoutReadBack(Seen(mark, {100, 101, 102, 103, 104, 105}))), "");
    EXPECT_EQ(Filters->Input(1), (vxsim::TSimAnalogFilters::TSettings{205, 1000, 60, 33}));
    EXPECT_EQ(Filters->Input(2), (vxsim::TSimAnalogFilters::TSettings{102, 998, 52, 2}));
    // The displayed four decimals are finer than one unit of about 0.0049 V, so inputs nobody
    // edited come back exactly.
    for (int i = 3; i <= 8; ++i)
        EXPECT_EQ(Filters->Input(i), Settings(i)) << "input " << i;
}

TEST_F(AnalogFiltersSimTest, TheTwelveBitFamilyAndTheRangeCorrections)
{
    ASSERT_NO_FATAL_FAILURE(OnlineWithInputs(17));
    // Full scale on twelve bits, where 4095 * 5 / 4095 gives 5.0000. The filter value stays 33,
    // which AllShown expects for input 1.
    Filters->SetInput(1, {4095, 4095, 60, 33});
    Window->FilterselectorClick();
    ASSERT_TRUE(WaitUntil([&] { return AllShown(""); }, 30000));
    EXPECT_EQ(Value(0, 1)->text(), "5.0000");
    ASSERT_TRUE(Idle());

    std::size_t mark = Line->Frames().size();
    // One value above the voltage range and two filter values beyond either end: 6 becomes 5, 0
    // becomes 1 and 100 becomes 64. All three are corrected with a single message.
    Value(1, 1)->setText("6");
    Filter(2)->setText("0");
    Filter(3)->setText("100");
    Analog->ButtonOK->click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Filter parameter(s) out of range");
    EXPECT_EQ(Value(1, 1)->text(), "5");
    EXPECT_EQ(Filter(2)->text(), "1");
    EXPECT_EQ(Filter(3)->text(), "64");
    EXPECT_TRUE(Analog->isVisible());
    // Five more frames of ordinary traffic give a wrongly queued write time to show before its
    // absence is checked.
    ASSERT_TRUE(Line->WaitForFrames(mark + 5, 30000));
    EXPECT_EQ(Listed(FilterWrites(mark)), "");

    // Corrected, the next OK writes them: 5 V is 4095 on this family.
    mark = Line->Frames().size();
    Value(0, 1)->setText("5.0");
    Analog->ButtonOK->click();
    ASSERT_TRUE(WaitUntil([&] { return FilterWrites(mark).size() == 40; }, 30000));
    EXPECT_EQ(Filters->Input(1), (vxsim::TSimAnalogFilters::TSettings{4095, 4095, 60, 33}));
    EXPECT_EQ(Filters->Input(2)[3], 1);
    EXPECT_EQ(Filters->Input(3)[3], 64);
}

TEST_F(AnalogFiltersSimTest, OfflineOpeningReadsNothingAndOkIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(OnlineWithInputs(1));
    // The motor falls silent after the session is up, so the window first has to notice the loss;
    // the mark is taken once it has.
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    const std::size_t mark = Line->Frames().size();
    Window->FilterselectorClick();
    ASSERT_TRUE(Analog->isVisible());
    // "Units" before any value: every "---" becomes "0", and still counts as unread.
    Analog->rbFilterParmsUnits->click();
    EXPECT_EQ(Value(0, 1)->text(), "0");
    Analog->ButtonOK->click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Analog Input filter parameters");
    EXPECT_EQ(Boxes.Shown[0].Text, "Not all filter values have been read from the motor. Nothing was written.");
    EXPECT_TRUE(Analog->isVisible());
    // The link keeps trying to find the motor; none of its frames is a filter read or write.
    ASSERT_TRUE(Line->WaitForFrames(mark + 3, 30000));
    // Seen is called without a register filter, so reads are checked here as well as writes.
    for (const TSeen& s : Seen(mark))
        EXPECT_FALSE(s.Reg >= 100 && s.Reg <= 105) << s;
}

