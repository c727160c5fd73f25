/*
 * Builds a program session whose scope window talks to a simulated motor, and turns the line's
 * frame log, the dialogs and the window's widgets into values that a test can compare. A test
 * brings the session up with StartOn or StartOnline, sets motor values with Report and the sample
 * record with EditSetup, calls Start, and waits with WaitIdle before it reads results. StartOn
 * fills Line, Motor, Sim and Scope, which the helpers use without a null check, so it has to come
 * first. Start blocks until the sampling dialog closes, but the run itself may go on after that.
 */
#pragma once
// The scope window in the program's session against a simulated motor on COM1, with helpers
// that run it and read what it did.
#include "SessionKit.h"
#include "SimProgramModule.h"
#include "SimScope.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "platform/WindowMessages.h"
#include "scope/gui/SampleSetup.h"
#include "scope/gui/Scope.h"
#include "scope/gui/TrigStatus.h"
#include "tables/FamilyTables.h"
#include "ui/LanguageLibrary.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <mutex>

using namespace vxtest;
using vx::SSampleSetup;

namespace {

constexpr int Bound = 30000;

// One register write as it arrived at the simulated motor. Width counts the data bytes, and
// ReceivedUs is in microseconds, so tests can check both the order and the spacing of writes.
struct TWrite {
    int Register;
    int Width;
    std::int32_t Value;
    std::int64_t ReceivedUs;
};

class ScopeWindow : public TSessionFixture {
protected:
    // The body runs before the members are destroyed, so the session closes while Sim, Motor and
    // States still exist. The folder is put back after that, with the error_code overload so that
    // a failure cannot throw out of the destructor.
    ~ScopeWindow() override
    {
        TSessionFixture::Close();
        // Loading the language changes to the program folder.
        std::error_code error;
        std::filesystem::current_path(FormerFolder, error);
    }

    void StartOn(int family, const std::function<void()>& beforeStart = {})
    {
        Line = &MotorOn(1, family);
        Line->SetPacingBaud(0);
        Motor = Line->Motor();
        if (family == 14)
            Motor->SetRegister(203, 12);  // a Vox400: the model keeps the family
        Sim = vxsim::TSimScope::Install(*Motor, family);
        // The steppers and big servos carry their program module, as the simulated motor
        // program gives them.
        if (family != 0)
            vxsim::TSimProgramModule::Install(*Motor, family);
        // A family without parameter lists of its own gets one small page with a single value,
        // entered before Create builds the window.
        if (!vx::FamilyParamLists(family))
            Tables[family].Pages = {PageRow("Main"), EditRow("Actual position", 10, 2, 1.0)};
        Create();
        Scope = vx::TfrmScope::Create(*Window, Boxes, Window->FDialogTexts);
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.Scope = Scope;
        Window->SetPeers(peers);
        // Last chance for a test to change something with the window and its peers in place but
        // StartUp not yet run.
        if (beforeStart)
            beforeStart();
        Window->StartUp("");
    }
    void StartOnline(int family)
    {
        StartOn(family);
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == family; }, Bound));
    }
    // The motor's requested values, as the value dispatch reports them.
    void Report(int mode, int velocity = 1000, int acceleration = 10, int sCurve = 3)
    {
        for (const auto& [reg, value] : {std::pair{2, mode}, {5, velocity}, {6, acceleration}, {156, sCurve}})
            Motor->SetRegister(reg, value);
        // The scope is told directly as well, so that Start works from these values without
        // waiting for a read of the registers.
        Scope->SetMotorMode(mode);
        Scope->SetVelocity(velocity);
        Scope->SetAcceleration(acceleration);
        Scope->SetSCurve(sCurve);
    }
    // Changes the sample setup as the dialog would show it.
    void EditSetup(const std::function<void(SSampleSetup&)>& edit)
    {
        vx::TfrmSampleSetup& dialog = *Scope->SampleSetup();
        edit(dialog.Record());
        // Sets the motor type to the value it already has, after the edit, so that the dialog
        // takes up the changed record.
        dialog.SetMotorType(dialog.MotorType());
    }
    // Presses Start; the "Sampling" dialog notes every state text as it is set until it closes,
    // or presses Abort once abortWhen holds.
    void Start(const std::function<bool()>& abortWhen = {})
    {
        States.clear();
        Modal.Answers["frmTrigStatus"] = [this, abortWhen](QDialog& dialog) {
            auto& status = static_cast<vx::TfrmTrigStatus&>(dialog);
            bool finished = false;
            const auto connection = QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
            auto note = [this](const std::string& text) {
                if (States.empty() || States.back() != text)
                    States.push_back(text);
            };
            // The first text may have been set before the signal is connected, so it is noted by
            // hand. Only consecutive repeats are dropped; a text that returns later is listed
            // again.
            note(status.lblState->text().toStdString());
            const auto noting = QObject::connect(&status, &vx::TfrmTrigStatus::StateTextSet,
                                                 [&](const QString& text) { note(text.toStdString()); });
            const bool ended = WaitUntil([&] { return finished || (abortWhen && abortWhen()); }, Bound);
            // Both connections hold lambdas that refer to locals of this call, so they are cut
            // before it returns.
            QObject::disconnect(noting);
            QObject::disconnect(connection);
            // A dialog that closed by itself keeps its own result, abortWhen gives mrAbort, and a
            // wait that ran out gives 0.
            return finished ? dialog.result() : ended ? vx::mrAbort : 0;
        };
        Scope->btnStartClick();
    }
    bool WaitIdle() { return WaitUntil([&] { return Scope->btnStart->isEnabled(); }, Bound); }
    std::string BoxTexts() const
    {
        std::string texts;
        for (const TBoxCall& box : Boxes.Shown)
            texts += "[" + box.Caption + ": " + box.Text + "]";
        return texts;
    }
    std::vector<TWrite> Writes() const
    {
        std::vector<TWrite> writes;
        for (const auto& frame : Line->Frames()) {
            const auto& p = frame.Params;
            if (frame.Command != 'R' || p.size() < 3)
                continue;
            // The data bytes come lowest first: 09 03 gives 0x0309, which is 777. There is no sign
            // extension, so a two-byte -1 reads as 0xFFFF.
            std::uint32_t v = 0;
            for (int i = 0; i < p[2] && i < 4 && 3u + i < p.size(); ++i)
                v |= static_cast<std::uint32_t>(p[3 + static_cast<std::size_t>(i)]) << (8 * i);
            writes.push_back({p[1], static_cast<int>(p.size()) - 3, static_cast<std::int32_t>(v), frame.ReceivedUs});
        }
        return writes;
    }
    std::vector<TWrite> WritesTo(int reg) const
    {
        std::vector<TWrite> all = Writes(), of;
        for (const TWrite& w : all)
            if (w.Register == reg)
                of.push_back(w);
        return of;
    }
    std::size_t ReadsOf(int reg) const
    {
        std::size_t n = 0;
        for (const auto& frame : Line->Frames())
            n += frame.Command == 'P' && frame.Params.size() > 1 && frame.Params[1] == reg;
        return n;
    }
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < Scope->tcScopes->count(); ++i)
            tabs.push_back(Scope->tcScopes->tabText(i).toStdString());
        return tabs;
    }
    void ExpectSamplesOfSlots(const vx::TSampleSet& set, const std::vector<int>& motorSlots, bool wide)
    {
        ASSERT_EQ(set.Channels.size(), motorSlots.size());
        for (std::size_t c = 0; c < motorSlots.size(); ++c) {
            EXPECT_EQ(set.Channels[c]->MotorSlot, motorSlots[c]);
            // Signal index 0 is the trigger. With PreTrigger 50, sample 0 is compared with the
            // signal at -50 and sample 50 with the signal at 0. ASSERT stops at the first mismatch
            // instead of reporting hundreds.
            for (int k = 0; k < set.Count; ++k)
                ASSERT_EQ(set.Channels[c]->Sample(static_cast<std::size_t>(k)),
                          Sim->SlotSignal(motorSlots[c], k - set.PreTrigger, wide))
                    << "channel " << c << " sample " << k;
        }
    }
    bool BoxShown(const std::string& text) const
    {
        for (const TBoxCall& box : Boxes.Shown)
            if (box.Text == text)
                return true;
        return false;
    }
    bool DialogShown() const
    {
        // Start does not clear this list, so a test for "no dialog" has to come before the first
        // run that opens one.
        return std::find(Modal.Shown.begin(), Modal.Shown.end(), "frmTrigStatus") != Modal.Shown.end();
    }

    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimScope> Sim;
    vx::TfrmScope* Scope = nullptr;  // the window's child
    std::vector<std::string> States;
    std::filesystem::path FormerFolder = std::filesystem::current_path();
};

} // namespace
