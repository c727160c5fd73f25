// The motion scales of the big servos on their own tables: what the stored Scales of the Vox400
// and Vox800 rows take and write, what the motor's sample time (registers 157 and 236) makes of
// them, and the rescaling that a filter load with a new divider asks for.
#include "FamilyPagesKit.h"

#include "filters/FilterUpload.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

class ScalesOnTheTable : public TFamilyPages {
protected:
    explicit ScalesOnTheTable(int family) : TFamilyPages(family), SavedStatus(TfrmVeltrix::LastStatusCode)
    {
        Window->FOnline = true;
    }
    ~ScalesOnTheTable() override { TfrmVeltrix::LastStatusCode = SavedStatus; }

    CParamControlEdit* Edit(const char* caption) const
    {
        auto* edit = dynamic_cast<CParamControlEdit*>(Window->FindControlByCaption(caption));
        if (!edit)
            ADD_FAILURE() << "no Edit captioned " << caption;
        return edit;
    }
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
        Queue.Calls.clear();
        TfrmVeltrix::LastStatusCode = -1;
        edit->Entry()->setText(QString::fromStdString(text));
        edit->EntryConfirmed();
        Drain();
        Status = TfrmVeltrix::LastStatusCode;
        return WrittenValues(edit->Register());
    }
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
            EXPECT_EQ(call.Reg, reg);
            EXPECT_EQ(call.Width, 4) << "register " << call.Reg;
            values.push_back(call.Value);
        }
        return values;
    }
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
    std::optional<int> Written;
    int Status;
    const char* Limit;
};

class ScaleEntries : public ScalesOnTheTable {
protected:
    using ScalesOnTheTable::ScalesOnTheTable;

    // The switch's offline defaults bring register 157, which scales the motion rows at once:
    // the rows' own Scales hold only until then.
    void UseStoredScales()
    {
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (auto* edit = dynamic_cast<CParamControlEdit*>(Window->Control(i))) {
                edit->SetScale(edit->Model().Row().Scale);
                edit->SetLimitFactor(1.0);
            }
    }

    void ExpectEntries(std::initializer_list<TScaleEntry> entries)
    {
        for (const TScaleEntry& e : entries) {
            SCOPED_TRACE(std::string(e.Caption) + " := " + e.Text);
            CParamControlEdit* edit = Edit(e.Caption);
            ASSERT_NE(edit, nullptr);
            const std::vector<int> written = Enter(edit, e.Text);
            EXPECT_EQ(written, e.Written ? std::vector<int>{*e.Written} : std::vector<int>{});
            EXPECT_EQ(Status, e.Status);
            if (e.Status == stBelowMin || e.Status == stAboveMax)
                EXPECT_EQ(edit->LimitText(), e.Limit);
        }
    }
};

class Vox400Scales : public ScaleEntries {
protected:
    Vox400Scales() : ScaleEntries(14) {}
};

class Vox800Scales : public ScaleEntries {
protected:
    Vox800Scales() : ScaleEntries(6) {}
};

} // namespace

TEST_F(Vox400Scales, TheStoredScalesTakeAndWriteTheTablesNumbers)
{
    UseStoredScales();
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
TEST_F(Vox400Scales, AtDividerOneTheMotorsScaleTakes4500Rpm)
{
    SampleTime(1, 0);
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

TEST_F(Vox400Scales, DividerTwoHalvesTheVelocitiesOfTheRowsWithoutALimitFactor)
{
    SampleTime(2, 0);
    EXPECT_EQ(ShownFor(Edit("Velocity 1 (V1)"), 12780), "2250");
    ExpectEntries({{"Velocity 1 (V1)", "3000", std::nullopt, stAboveMax, "2250.0"}});
}

TEST_F(Vox800Scales, TheStoredScalesTakeAndWriteTheTablesNumbers)
{
    UseStoredScales();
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
    for (const TShown& s : {TShown{"Velocity 1 (V1)", 12467, "4500"}, TShown{"Acceleration 1 (A1)", 1, "278"},
                            TShown{"Acceleration 1 (A1)", 1600, "444675"}, TShown{"Full range", 3, "192"}})
        EXPECT_EQ(ShownFor(Edit(s.Caption), s.Raw), s.Text) << s.Caption << " raw " << s.Raw;
}

TEST_F(Vox800Scales, TheStepsKeepToTheirGridAndLimits)
{
    CParamControlEdit* load = Edit("Load");
    Report(13, 65536);
    EXPECT_EQ(Step(load, true), std::vector<int>{72090});
    EXPECT_EQ(Step(load, true), std::vector<int>{78644});
    Report(13, 25 * 65536);
    EXPECT_EQ(Step(load, true), std::vector<int>{25 * 65536});
    Report(13, 200);
    const std::vector<int> down = Step(load, false);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_GE(down[0], 196);

    CParamControlEdit* position = Edit("Position");
    Report(3, 5);
    EXPECT_EQ(Step(position, true), std::vector<int>{10000});
    Report(3, 5);
    EXPECT_EQ(Step(position, false), std::vector<int>{-10000});
}

// Two rows own register 33: the value written from one comes back to both.
TEST_F(Vox800Scales, TheInPositionWindowComesBackInTheAtVelocityWindow)
{
    UseStoredScales();
    Queue.EchoTo = Window->Window();
    EXPECT_EQ(Enter(Edit("In position window"), "100"), std::vector<int>{100});
    EXPECT_EQ(Edit("At velocity window")->ValueLabel()->text().trimmed().toStdString(), "578");
}
