// The motion scales of the big servos on their own tables: what the stored Scales of the Vox400
// and Vox800 rows take and write, what the motor's sample time (registers 157 and 236) makes of
// them, and the rescaling that a filter load with a new divider asks for.
#include "FamilyPagesKit.h"

#include "filters/FilterUpload.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QLineEdit>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Drives the controls of one servo family's window by reported register values, typed entries and
// steps, and reads back the queued writes, the labels, the scales and the limit factors. A test
// picks an edit by caption, sets its scale through Report or SampleTime, then calls Enter or Step,
// which drain the messages and return the values written. Reports come before the entries that
// depend on them, because the scales follow from the registers. The last status code is static and
// outlives a test, so the constructor saves it and the destructor puts it back. The fixtures
// further down choose the family and add their own helpers.
class ScalesOnTheTable : public TFamilyPages {
protected:
    explicit ScalesOnTheTable(int family) : TFamilyPages(family), SavedStatus(TfrmVeltrix::LastStatusCode)
    {
        Window->FOnline = true;
    }
    ~ScalesOnTheTable() override { TfrmVeltrix::LastStatusCode = SavedStatus; }

    CParamControlEdit* Edit(const char* caption) const
    {
        // The cast gives null both for an unknown caption and for a control of another type.
        // ADD_FAILURE marks the test failed but does not leave the function, so the null still
        // reaches the caller.
        auto* edit = dynamic_cast<CParamControlEdit*>(Window->FindControlByCaption(caption));
        if (!edit)
            ADD_FAILURE() << "no Edit captioned " << caption;
        return edit;
    }
    // Row counts within the status list, so the same number names another control in the pages
    // list. A control that is no edit gives null without a failure message.
    CParamControlEdit* StatusEdit(int row) const
    {
        return dynamic_cast<CParamControlEdit*>(Window->Control(ControlOf(Lists->Status(), row)));
    }
    CParamControlEdit* PageEdit(int row) const
    {
        return dynamic_cast<CParamControlEdit*>(Window->Control(ControlOf(Lists->Pages(), row)));
    }

    // The register values the entry wrote (every one 4 bytes wide); Status is what it reported.
    std::vector<int> Enter(CParamControlEdit* edit, const std::string& text)
    {
        // Earlier writes are dropped so that the result holds this entry's alone.
        Queue.Calls.clear();
        const TStatusHeld held(*Window);
        // The -1 keeps a status left by an earlier entry from passing as the outcome of this one.
        TfrmVeltrix::LastStatusCode = -1;
        edit->Entry()->setText(QString::fromStdString(text));
        edit->EntryConfirmed();
        // The status and the queue are read after the messages are handled, so work that the
        // confirmation posts is counted too.
        Drain();
        Status = TfrmVeltrix::LastStatusCode;
        return WrittenValues(edit->Register());
    }
    // Returns the writes of one step up or down. Unlike Enter it leaves Status as it was.
    std::vector<int> Step(CParamControlEdit* edit, bool up)
    {
        Queue.Calls.clear();
        edit->Step(up);
        Drain();
        return WrittenValues(edit->Register());
    }
    std::vector<int> WrittenValues(int reg) const
    {
        std::vector<int> values;
        for (const TQueueCall& call : Queue.Of("write")) {
            // A write to another register fails the test, yet its value still joins the result, so
            // the comparison in the caller shows it as well.
            EXPECT_EQ(call.Reg, reg);
            EXPECT_EQ(call.Width, 4) << "register " << call.Reg;
            values.push_back(call.Value);
        }
        return values;
    }
    // Feeds the raw value in as a register report, so the text passes through the edit's current
    // scale. The control keeps that value afterwards.
    std::string ShownFor(CParamControlEdit* edit, std::int32_t raw)
    {
        Report(edit->Register(), raw);
        return edit->ValueLabel()->text().trimmed().toStdString();
    }
    // The two registers of the sample time, in the order of the initial reads.
    void SampleTime(int divider, int cycle)
    {
        Report(157, divider);
        Report(236, cycle);
    }

    int Status = -1;

private:
    const int SavedStatus;
};

// One entry in a row: what it writes (nothing when refused), the status and the limit shown.
struct TScaleEntry {
    const char* Caption;
    const char* Text;
    // Empty means that no write at all is expected, which differs from an expected write of 0.
    std::optional<int> Written;
    int Status;
    // Compared just for the statuses stBelowMin and stAboveMax; the other entries leave it as an
    // empty text.
    const char* Limit;
};

class ScaleEntries : public ScalesOnTheTable {
protected:
    using ScalesOnTheTable::ScalesOnTheTable;

    // The switch's offline defaults bring register 157, which scales the motion rows at once:
    // the rows' own Scales hold only until then.
    void UseStoredScales()
    {
        // Goes through all the window's controls and skips those that are no edits.
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (auto* edit = dynamic_cast<CParamControlEdit*>(Window->Control(i))) {
                edit->SetScale(edit->Model().Row().Scale);
                // The limits have to go back along with the scale: a divider reported earlier may
                // have left a factor on them, and the table's limits apply at 1.
                edit->SetLimitFactor(1.0);
            }
    }

    // Enters the texts in order on the same window, so an entry starts from what the one before
    // left. The trace names the caption and text in a failure. A missing edit ends this helper,
    // not the test that called it.
    void ExpectEntries(std::initializer_list<TScaleEntry> entries)
    {
        for (const TScaleEntry& e : entries) {
            SCOPED_TRACE(std::string(e.Caption) + " := " + e.Text);
            CParamControlEdit* edit = Edit(e.Caption);
            ASSERT_NE(edit, nullptr);
            const std::vector<int> written = Enter(edit, e.Text);
            // The whole list is compared, so a second write of the right value fails too.
            EXPECT_EQ(written, e.Written ? std::vector<int>{*e.Written} : std::vector<int>{});
            EXPECT_EQ(Status, e.Status);
            if (e.Status == stBelowMin || e.Status == stAboveMax)
                EXPECT_EQ(edit->LimitText(), e.Limit);
        }
    }
};

// The Vox400 rows of the motion registers, which the Vox1500 and Vox3000 tables share.
class Vox400Scales : public ScaleEntries, public testing::WithParamInterface<int> {
protected:
    // The parameter is already set when googletest constructs the fixture, so the base can build
    // the window for that family.
    Vox400Scales() : ScaleEntries(GetParam()) {}
};

class Vox800Scales : public ScaleEntries {
protected:
    Vox800Scales() : ScaleEntries(6) {}
};

} // namespace

TEST_P(Vox400Scales, TheStoredScalesTakeAndWriteTheTablesNumbers)
{
    UseStoredScales();
    // The two limits act differently: 4501 is above the maximum and writes nothing, while -5000 is
    // below the minimum and writes the minimum, -12780. In the same way an acceleration of 0
    // writes 1 count, shown as 270.8. Load has 65536 counts to the unit, so 1.5 writes 98304.
    ExpectEntries({
        {"Max velocity", "4500", 12780, stClear, ""},
        {"Max velocity", "-4500", -12780, stClear, ""},
        {"Velocity 1 (V1)", "4500", 12780, stClear, ""},
        {"Velocity 1 (V1)", "4501", std::nullopt, stAboveMax, "4500.0"},
        {"Velocity 1 (V1)", "-5000", -12780, stBelowMin, "-4500.0"},
        {"Torque 1 (T1)", "100", 341, stClear, ""},
        {"Load 1 (L1)", "1.5", 98304, stClear, ""},
        {"Acceleration 1 (A1)", "0", 1, stBelowMin, "270.8"},
    });
    EXPECT_EQ(ShownFor(Edit("Load 1 (L1)"), 98304), "1.5000");
}

// The scaling computes 0.35211262950473404 from 1.300049 ms and 8192 counts, which puts the
// limit a rounding error below 4500 RPM; the entry still takes 4500.
TEST_P(Vox400Scales, AtDividerOneTheMotorsScaleTakes4500Rpm)
{
    SampleTime(1, 0);
    // Checked first, since the entries below mean little under another scale. At this one 12780
    // counts come to about 4499.9994 RPM, so 4500 lies just above the computed limit and must
    // pass, while 4500.00001 must not.
    ASSERT_DOUBLE_EQ(Edit("Velocity 1 (V1)")->GetScale(), 0.0625 * 60 / (1.300049e-3 * 8192));
    ExpectEntries({
        {"Max velocity", "4500", 12780, stClear, ""},
        {"Max velocity", "4501", std::nullopt, stAboveMax, "4500.0"},
        {"Velocity 1 (V1)", "4500", 12780, stClear, ""},
        {"Velocity 1 (V1)", "-4500", -12780, stClear, ""},
        {"Velocity 1 (V1)", "4501", std::nullopt, stAboveMax, "4500.0"},
        {"Velocity 1 (V1)", "4500.00001", std::nullopt, stAboveMax, "4500.0"},
    });
}

// "Max velocity" multiplies its limits by the divider; the other motion rows keep their raw
// limits, which the slower sample time shrinks in user units.
TEST_P(Vox400Scales, DividerTwoHalvesTheVelocitiesOfTheRowsWithoutALimitFactor)
{
    // The sample time becomes 2.600098 ms and the velocity scale about 0.17606, so 12780 counts
    // are 2250 RPM. The acceleration scale divides by the sample time once more and gives about
    // 67.711, so 1600 counts are 108338.
    SampleTime(2, 0);
    EXPECT_EQ(ShownFor(Edit("Velocity 1 (V1)"), 12780), "2250");
    EXPECT_EQ(ShownFor(Edit("Acceleration 1 (A1)"), 1600), "108338");
    // Velocity 1 stops at its raw limit of 12780, now 2250 RPM. Max velocity has its limit doubled
    // to 25560 counts and so still reaches 4500.
    ExpectEntries({
        {"Velocity 1 (V1)", "3000", std::nullopt, stAboveMax, "2250.0"},
        {"Max velocity", "4500", 25560, stClear, ""},
        {"Max velocity", "4501", std::nullopt, stAboveMax, "4500.0"},
        {"Error deceleration", "0", 1, stBelowMin, "67.7"},
        {"Error deceleration", "108338", 1600, stClear, ""},
        {"Error deceleration", "108400", std::nullopt, stAboveMax, "108338.3"},
    });
}

// The name function turns 14 into "Family14", so a failure tells which table it came from.
INSTANTIATE_TEST_SUITE_P(BigServos, Vox400Scales, testing::Values(14, 22, 38),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });

TEST_F(Vox800Scales, TheStoredScalesTakeAndWriteTheTablesNumbers)
{
    UseStoredScales();
    // Velocity 1 ends at 12468 counts here, against 12780 in the Vox400 test. A load of 0.001 is
    // below the minimum and writes 197 counts, about 0.0030. Zero search velocity refuses 0
    // although it lies between the limits, and -1 rounds to -3 counts. Full range has 64 units to
    // the count, so 640 writes 10.
    ExpectEntries({
        {"Velocity 1 (V1)", "4500", 12468, stClear, ""},
        {"Velocity 1 (V1)", "4501", std::nullopt, stAboveMax, "4500.0"},
        {"Velocity 1 (V1)", "-4501", -12468, stBelowMin, "-4500.0"},
        {"Max velocity", "5000", std::nullopt, stAboveMax, "4500.0"},
        {"Max velocity", "-5000", -12468, stBelowMin, "-4500.0"},
        {"Acceleration 1 (A1)", "100", 1, stBelowMin, "277.9"},
        {"Load 1 (L1)", "0.001", 197, stBelowMin, "0.0030"},
        {"Load 1 (L1)", "26", std::nullopt, stAboveMax, "25.0000"},
        {"In pos. window 1 (Z1)", "-1", 0, stBelowMin, "0.0"},
        {"Torque 1 (T1)", "300", 1023, stClear, ""},
        {"Torque 1 (T1)", "-300", -1023, stClear, ""},
        {"Zero search velocity", "0", std::nullopt, stZeroNotAllowed, ""},
        {"Zero search velocity", "-1", -3, stClear, ""},
        {"Full range", "640", 10, stClear, ""},
    });
    struct TShown {
        const char* Caption;
        std::int32_t Raw;
        const char* Text;
    };
    // The way back from counts to text. 12467 shows 4500 although it is one count short of the
    // limit, because velocities are shown in whole RPM.
    for (const TShown& s : {TShown{"Velocity 1 (V1)", 12467, "4500"}, TShown{"Acceleration 1 (A1)", 1, "278"},
                            TShown{"Acceleration 1 (A1)", 1600, "444675"}, TShown{"Full range", 3, "192"}})
        EXPECT_EQ(ShownFor(Edit(s.Caption), s.Raw), s.Text) << s.Caption << " raw " << s.Raw;
}

TEST_F(Vox800Scales, TheStepsKeepToTheirGridAndLimits)
{
    CParamControlEdit* load = Edit("Load");
    // A load of 1.0. A step adds 0.1, or 6553.6 counts, and rounds to 72090. The second step
    // starts from that rounded value, hence 78644 and not 78643, which is 1.2 times 65536 rounded.
    Report(13, 65536);
    EXPECT_EQ(Step(load, true), std::vector<int>{72090});
    EXPECT_EQ(Step(load, true), std::vector<int>{78644});
    // At the maximum of 25 a step up still writes, but the limit itself.
    Report(13, 25 * 65536);
    EXPECT_EQ(Step(load, true), std::vector<int>{25 * 65536});
    // A full step down from 200 counts would go below zero, so the result must stop at the minimum
    // near 0.003, which is 196.6 counts; the bound leaves the rounding open.
    Report(13, 200);
    const std::vector<int> down = Step(load, false);
    // An assertion, because the next line reads the first element.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_GE(down[0], 196);

    CParamControlEdit* position = Edit("Position");
    // A raw 5 counts as 0 on the grid of 10000, so the step up gives 10000 and not 10005, and the
    // step down gives -10000. The value is reported again before the second step because the first
    // one moved it.
    Report(3, 5);
    EXPECT_EQ(Step(position, true), std::vector<int>{10000});
    Report(3, 5);
    EXPECT_EQ(Step(position, false), std::vector<int>{-10000});
}

// Two rows own register 33: the value written from one comes back to both.
TEST_F(Vox800Scales, TheInPositionWindowComesBackInTheAtVelocityWindow)
{
    UseStoredScales();
    // Set before the entry so that its write is echoed to the window. The two rows scale the
    // register differently: 100 counts read as 100 in one and as 578 in the other.
    Queue.EchoTo = Window->Window();
    EXPECT_EQ(Enter(Edit("In position window"), "100"), std::vector<int>{100});
    EXPECT_EQ(Edit("At velocity window")->ValueLabel()->text().trimmed().toStdString(), "578");
}

namespace {

// The motor's sample time and resolution on one family, and the scales they give.
struct TMotorScaleCase {
    const char* Name;
    int Family;
    bool AbsEncoder;
    // In the cases below 0x200000 gives 8000 counts a turn. With 0 the count is 8192, except in
    // families 6 and 94 without an absolute encoder, which have 8000.
    std::int32_t Resolution;  // register 39
    int Divider;              // register 157
    // 0x2000 gives a base period of 1 ms and 0 one of 1.300049 ms; the divider multiplies it.
    int Cycle;                // register 236
    double SampleTime;
    double Velocity;          // counts a sample to RPM, per 1/16
};

// Googletest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const TMotorScaleCase& c, std::ostream* out) { *out << c.Name; }

class MotorScales : public ScalesOnTheTable, public testing::WithParamInterface<TMotorScaleCase> {
protected:
    MotorScales() : ScalesOnTheTable(GetParam().Family) {}
};

// The longer base period, in seconds.
constexpr double Base13 = 1.300049e-3;

} // namespace

// The initial reads bring 157 before 236: the divider must survive the base period's arrival.
TEST_P(MotorScales, TheSampleTimeAndResolutionSetTheMotionScales)
{
    const TMotorScaleCase& c = GetParam();
    // Set before the reports, so that the scaling they set off already meets the right encoder.
    Queue.AbsEncoderFitted = c.AbsEncoder;
    Report(39, c.Resolution);
    SampleTime(c.Divider, c.Cycle);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, c.SampleTime);
    // The factor 16 cancels, which leaves the velocity scale divided by the sample time. The first
    // case gives 0.234375 / 0.002 = 117.1875.
    const double acceleration = c.Velocity * 16 / (16 * c.SampleTime);
    for (const char* caption : {"Velocity 1 (V1)", "Max velocity", "Zero search velocity", "Actual velocity"})
        EXPECT_DOUBLE_EQ(Edit(caption)->GetScale(), c.Velocity) << caption;
    for (const char* caption : {"Acceleration 1 (A1)", "Acceleration", "Error deceleration"})
        EXPECT_DOUBLE_EQ(Edit(caption)->GetScale(), acceleration) << caption;
    // This row takes whole counts a sample where the velocity rows take sixteenths, so its scale
    // is 16 times theirs: 3.75 RPM in the first case.
    EXPECT_DOUBLE_EQ(Edit("At velocity window")->GetScale(), c.Velocity * 16);
    EXPECT_DOUBLE_EQ(Edit("In position window")->GetScale(), 1);
    // A longer sample time shrinks the velocity scale by the divider, and the factor grows the
    // limit by as much, so the limit in RPM stays put.
    for (const char* caption : {"Max velocity", "Zero search velocity"})
        EXPECT_DOUBLE_EQ(Edit(caption)->LimitFactor(), c.Divider) << caption;
    // The sample time enters the acceleration scale twice, so the limit needs the divider squared:
    // 25 for a divider of 5.
    EXPECT_DOUBLE_EQ(Edit("Acceleration")->LimitFactor(), c.Divider * c.Divider);
}

// The expected velocity is 0.0625 * 60 / (sample time * counts): a sixteenth of a count, and
// seconds to minutes. At 2 ms, 8000 counts give 0.234375 and 8192 give 0.2288818359375. The names
// become test names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BigServos, MotorScales,
    testing::Values(
        TMotorScaleCase{"Vox800At2ms", 6, false, 0, 2, 0x2000, 0.002, 0.234375},
        TMotorScaleCase{"Vox800WithAnAbsoluteEncoder", 6, true, 0, 2, 0x2000, 0.002, 0.2288818359375},
        TMotorScaleCase{"Vox800AbsoluteEncoderAt8000Counts", 6, true, 0x200000, 2, 0x2000, 0.002, 0.234375},
        TMotorScaleCase{"Vox400At2_6ms", 14, false, 0, 2, 0, 2 * Base13, 0.0625 * 60 / (2 * Base13 * 8192)},
        TMotorScaleCase{"Vox400At8000Counts", 14, false, 0x200000, 2, 0, 2 * Base13, 0.0625 * 60 / (2 * Base13 * 8000)},
        TMotorScaleCase{"Vox400At2ms", 14, false, 0, 2, 0x2000, 0.002, 0.2288818359375},
        TMotorScaleCase{"Vox402At2ms", 46, false, 0, 2, 0x2000, 0.002, 0.2288818359375},
        TMotorScaleCase{"Vox400Divider5", 14, false, 0, 5, 0x2000, 0.005, 0.0625 * 60 / (0.005 * 8192)},
        TMotorScaleCase{"Vox800Divider5", 94, false, 0, 5, 0, 5 * Base13, 0.0625 * 60 / (5 * Base13 * 8000)},
        TMotorScaleCase{"Vox1500At2ms", 22, false, 0, 2, 0x2000, 0.002, 0.2288818359375},
        TMotorScaleCase{"Vox1500At2_6ms", 22, false, 0, 2, 0, 2 * Base13, 0.0625 * 60 / (2 * Base13 * 8192)},
        TMotorScaleCase{"Vox3000At2ms", 38, false, 0, 2, 0x2000, 0.002, 0.2288818359375},
        TMotorScaleCase{"Vox3000At8000Counts", 38, false, 0x200000, 1, 0, Base13, 0.0625 * 60 / (Base13 * 8000)},
        TMotorScaleCase{"Wz501At2ms", 102, false, 0, 2, 0x2000, 0.002, 0.2288818359375}),
    [](const testing::TestParamInfo<TMotorScaleCase>& info) { return std::string(info.param.Name); });

namespace {

class MotorScaleRules : public ScalesOnTheTable, public testing::WithParamInterface<int> {
protected:
    MotorScaleRules() : ScalesOnTheTable(GetParam()) {}
};

} // namespace

TEST_P(MotorScaleRules, ADividerBelowOneCountsAsOneWhileItsRowShowsIt)
{
    // Starts from a divider of 2 so that the change shows: were the 0 ignored, the sample time
    // would stay at 0.002.
    SampleTime(2, 0x2000);
    Report(157, 0);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, 0.001);
    EXPECT_DOUBLE_EQ(Edit("Max velocity")->LimitFactor(), 1);
    EXPECT_EQ(Edit("OutLoopDiv")->ValueLabel()->text().trimmed().toStdString(), "0");
    // The stored 0 must count as one again when a new base period arrives.
    Report(236, 0);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, Base13);
}

TEST_P(MotorScaleRules, TheLoadRegistersSetTheStatusRowsScales)
{
    Report(17, 200);
    // Zero is the edge case here: the regenerative load row must still end up with a scale, 0.05.
    Report(19, 0);
    EXPECT_DOUBLE_EQ(StatusEdit(10)->GetScale(), 0.5);
    EXPECT_DOUBLE_EQ(StatusEdit(11)->GetScale(), 0.05);
    // The rows are taken by number, so the captions confirm that the scales belong to the intended
    // ones.
    EXPECT_EQ(StatusEdit(10)->Caption(), "Motor load (mean)");
    EXPECT_EQ(StatusEdit(11)->Caption(), "Regenerative load");
}

TEST_P(MotorScaleRules, TheBasePeriodSwitchesThePeriodListAndKeepsItsIndex)
{
    // The list counts from 0, so a divider of 2 selects item 1.
    Report(157, 2);
    EXPECT_EQ(Filter.Dividers.ItemIndex, 1);
    Report(236, 0x2000);
    EXPECT_EQ(Filter.Dividers.Items, (std::vector<std::string>{"1.0 ms", "2.0 ms"}));
    EXPECT_EQ(Filter.Dividers.ItemIndex, 1);
    Report(236, 0);
    EXPECT_EQ(Filter.Dividers.Items, (std::vector<std::string>{"1.3 ms", "2.6 ms"}));
    EXPECT_EQ(Filter.Dividers.ItemIndex, 1);
    // Five does not fit the two items: the list keeps its last item, the scaling takes five.
    Report(157, 5);
    EXPECT_EQ(Filter.Dividers.ItemIndex, 1);
    // The base period is reported again to make the scaling run with the divider it holds. Taken
    // from the list's last item, the factors would be 2 and 4 instead of 5 and 25.
    Report(236, 0x2000);
    EXPECT_DOUBLE_EQ(Edit("Max velocity")->LimitFactor(), 5);
    EXPECT_DOUBLE_EQ(Edit("Acceleration")->LimitFactor(), 25);
}

INSTANTIATE_TEST_SUITE_P(BigServos, MotorScaleRules, testing::Values(14, 46, 6, 22, 38),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });

namespace {

class FilterLoadRescale : public ScalesOnTheTable {
protected:
    FilterLoadRescale() : ScalesOnTheTable(14) {}

    // A filter load from one divider to another, as the selector carries it out: the controls
    // are rescaled first, then the messages handled. The writes of registers 65 to 76 it makes.
    std::map<int, int> Load(int from, int to, bool velocities, bool accelerations)
    {
        CManyFilt::TBlock selection{};
        // The selection holds the divider's index, which is one less than the divider.
        selection[7] = static_cast<std::int16_t>(to - 1);
        const TUploadPlan plan =
            PlanLargeUpload(TFilterRecord{}, selection, 100, 0, from, velocities, accelerations, 0, "");
        // A register without a control in this window is passed over.
        for (const auto& [reg, factor] : plan.Rescales)
            if (CParamControl* control = Window->FindControlByRegister(reg))
                control->Rescale(factor);
        // Cleared after the rescaling, so the result holds just what the plan's messages write.
        Queue.Calls.clear();
        // The plan's other messages are not sent, as the test looks at register writes alone.
        for (const TFilterMessage& m : plan.Messages)
            if (m.Code == WM_VX_WRITEREG)
                Send(m.Code, m.WParam, m.LParam);
        // Keyed by register, so a repeated write keeps the last value and the size counts distinct
        // registers.
        std::map<int, int> written;
        for (const TQueueCall& call : Queue.Of("write"))
            if (call.Reg >= 65 && call.Reg <= 76)
                written[call.Reg] = call.Value;
        return written;
    }
    void Seed(std::int32_t v1, std::int32_t v2, std::int32_t a1)
    {
        // Gives all twelve rows a known value first; the three under test are then overwritten, so
        // the order matters.
        for (int reg = 65; reg <= 76; ++reg)
            Report(reg, 10);
        Report(65, v1);
        Report(66, v2);
        Report(73, a1);
    }
};

} // namespace

TEST_F(FilterLoadRescale, ANewDividerRescalesTheVelocityAndAccelerationRows)
{
    Seed(1001, -1001, 3);
    // Twice the divider doubles the velocity counts and multiplies the acceleration counts by
    // four: 1001 becomes 2002 and 3 becomes 12.
    std::map<int, int> written = Load(1, 2, true, true);
    EXPECT_EQ(written.size(), 12u);
    EXPECT_EQ(written[65], 2002);
    EXPECT_EQ(written[66], -2002);
    EXPECT_EQ(written[73], 12);

    // Seeded anew because the first load left the rescaled values in the controls. On the way back
    // the fraction is cut off towards zero: 500.5 gives 500, -500.5 gives -500 and 0.75 gives 0.
    Seed(1001, -1001, 3);
    written = Load(2, 1, true, true);
    EXPECT_EQ(written.size(), 12u);
    EXPECT_EQ(written[65], 500);
    EXPECT_EQ(written[66], -500);
    EXPECT_EQ(written[73], 0);
}

TEST_F(FilterLoadRescale, WithBothBoxesClearedTheRowsKeepTheirValues)
{
    Seed(1001, -1001, 3);
    // No write is not enough: the controls are read as well, to show that they were not rescaled
    // on the screen side.
    EXPECT_TRUE(Load(1, 2, false, false).empty());
    EXPECT_EQ(Window->FindControlByRegister(65)->GetValue(), 1001);
    EXPECT_EQ(Window->FindControlByRegister(73)->GetValue(), 3);
}
