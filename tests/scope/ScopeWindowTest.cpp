// The scope window in the program's session against a simulated motor on COM1: Start, the
// "Sampling" dialog, the set a run records and its upload, Abort, and the refusals.
#include "ScopeWindowKit.h"


// Runs the record's default trigger, which moves the motor forward and back again. The checks
// follow the run from the writes on the line to the stored set and the window's final state.
TEST_F(ScopeWindow, AForwardAndBackwardRunOnFamily14RecordsTheThreeChannels)
{
    StartOnline(14);
    Motor->SetRegister(3, 777);
    Motor->SetRegister(36, 0x40);
    Report(2);
    Start();
    // Start returns once the dialog has closed. The enabled button marks the end of the run, so
    // the sets and tabs are read after this wait.
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(States, (std::vector<std::string>{"Waiting for trigger", "Sampling", "Transfering"}));

    const std::vector<TWrite> writes = Writes();
    std::vector<std::pair<int, std::int32_t>> channelWrites;
    for (const TWrite& w : writes)
        if (w.Register >= 158 && w.Register <= 161) {
            EXPECT_EQ(w.Width, 2);
            channelWrites.emplace_back(w.Register, w.Value);
        }
    // The fourth channel is unused and its register is -1, which shows up as 0xFFFF in a two-byte
    // write. That is why three channels are recorded although four registers are written.
    EXPECT_EQ(channelWrites, (std::vector<std::pair<int, std::int32_t>>{{158, 12}, {159, 20}, {160, 169}, {161, 0xFFFF}}));
    const auto moves = WritesTo(3);
    ASSERT_EQ(moves.size(), 2u);
    // The target is relative to the position found at the start, 777, and the second move returns
    // to exactly that position.
    EXPECT_EQ(moves[0].Value, 777 + 5000000);
    EXPECT_EQ(moves[1].Value, 777);
    // 159 ms is the forward move time for velocity 1000, acceleration 10, S-curve 3 and 512
    // samples, the values that Report(2) and this record give. The back move may come later, but
    // not sooner.
    EXPECT_GE(moves[1].ReceivedUs - moves[0].ReceivedUs, 159000);
    const auto control = WritesTo(36);
    ASSERT_EQ(control.size(), 1u);
    EXPECT_EQ(control[0].Width, 4);
    // Bits 0 and 1 are added to the 0x40 that was there: the run keeps the other control bits. The
    // write also has to precede the first move, or the start of the motion would be missed.
    EXPECT_EQ(control[0].Value, 0x43);
    EXPECT_LT(control[0].ReceivedUs, moves[0].ReceivedUs);

    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1"}));
    ASSERT_EQ(Scope->Sets().size(), 1u);
    const vx::TSampleSet& set = *Scope->Sets()[0];
    EXPECT_EQ(Scope->Current(), &set);
    EXPECT_EQ(set.Count, 512);
    ExpectSamplesOfSlots(set, {0, 1, 2}, true);
    EXPECT_TRUE(Scope->lblTransDiff->text().endsWith(" %")) << Scope->lblTransDiff->text().toStdString();
    EXPECT_TRUE(Scope->btnSetup->isEnabled());
    EXPECT_FALSE(Scope->tiUpdateScope->isActive());
    EXPECT_TRUE(set.SetupLines.empty()) << "no setup-file writer given";
}

TEST_F(ScopeWindow, TheVox140RefusesAMoveOutsidePositionModeAndRunsManual)
{
    StartOnline(0);
    Report(1);  // velocity mode
    EditSetup([](SSampleSetup& s) { s.TriggerKind = vx::tkSingleMove; });
    // The line's log keeps growing through the test, so the second part looks at writes from this
    // index on.
    const std::size_t before = Writes().size();
    Start();
    EXPECT_TRUE(BoxShown("The motor must be in position mode before this type of sample can be started\n"
                         "Please change to position mode and try again"));
    EXPECT_EQ(Boxes.Shown.back().Caption, "Wrong mode");
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(Scope->btnStart->isEnabled());

    Motor->SetRegister(36, 0x0101);
    EditSetup([](SSampleSetup& s) {
        // The motor is still in velocity mode here. The manual trigger runs all the same, since it
        // makes no move, which the empty list of writes to register 3 confirms.
        s.TriggerKind = vx::tkManual;
        s.SampleCount[0] = 112;
    });
    Start();
    ASSERT_TRUE(WaitIdle());
    std::vector<std::pair<int, std::int32_t>> channelWrites;
    for (std::size_t i = before; i < Writes().size(); ++i) {
        const TWrite w = Writes()[i];
        if (w.Register >= 112 && w.Register <= 115)
            channelWrites.emplace_back(w.Register, w.Value);
    }
    EXPECT_EQ(channelWrites, (std::vector<std::pair<int, std::int32_t>>{{112, 12}, {113, 20}, {114, 121}, {115, 0xFFFF}}));
    const auto control = WritesTo(36);
    ASSERT_EQ(control.size(), 1u);
    EXPECT_EQ(control[0].Width, 2);
    // 0x0101 with 0xC0 added gives 0x01C1. Family 0 uses other bits than family 14 and a two-byte
    // write instead of a four-byte one.
    EXPECT_EQ(control[0].Value, 0x01C1);
    EXPECT_TRUE(WritesTo(3).empty());
    ASSERT_EQ(Scope->Sets().size(), 1u);
    ExpectSamplesOfSlots(*Scope->Sets()[0], {0, 1, 2}, false);
}

TEST_F(ScopeWindow, AStepperRunUploadsInBlocksFromBeforeTheTrigger)
{
    StartOnline(1);
    // What the motor stored, in order.
    std::mutex mutex;
    std::vector<std::pair<int, std::int32_t>> stored;
    // The hook notes the value that the register holds, not the bytes sent. It can run on another
    // thread than the test, so both the hook and the later reading take the mutex.
    Motor->AddWriteHook([&](vxsim::TSimMotor& m, int reg, std::int64_t) {
        std::lock_guard lock(mutex);
        stored.emplace_back(reg, m.LockedRegister(reg));
        return true;
    });
    Report(1);
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkManual;
        s.SampleCount[1] = 200;
        s.PreTriggerSamples = 50;
        // Family 1 has no second channel by default, so this makes it a two-channel run.
        s.Channels[1].Register[1] = 20;
    });
    Start();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Scope->Sets().size(), 1u) << BoxTexts() << ::testing::PrintToString(States);
    std::vector<std::pair<int, std::int32_t>> channelWrites, sampling;
    {
        std::lock_guard lock(mutex);
        for (const auto& [reg, value] : stored) {
            if (reg >= 112 && reg <= 115)
                channelWrites.emplace_back(reg, value);
            if (reg >= 116 && reg <= 118)
                sampling.emplace_back(reg, value);
        }
    }
    // An unused channel is written as 0 in this family, where families 0 and 14 write 0xFFFF.
    EXPECT_EQ(channelWrites, (std::vector<std::pair<int, std::int32_t>>{{112, 12}, {113, 20}, {114, 0}, {115, 0}}));
    // 150 is what remains of the 200 samples after the 50 before the trigger. The list is compared
    // in order, so a changed sequence of writes to 117 and 118 fails as well.
    EXPECT_EQ(sampling, (std::vector<std::pair<int, std::int32_t>>{{116, 150}, {118, 1}, {117, 1}, {118, 1}, {118, 2}}));
    EXPECT_NE(std::find(States.begin(), States.end(), "Sampling Pretrig data"), States.end());
    // Each pair is a start index and a count. Blocks of 64 begin at -50, 14 and 78, and the last
    // one asks for the remaining 8 from 142, which makes 200 samples ending at index 149.
    EXPECT_EQ(Sim->BlockRequests(), (std::vector<std::pair<int, int>>{{-50, 64}, {14, 64}, {78, 64}, {142, 8}}));
    ExpectSamplesOfSlots(*Scope->Sets()[0], {0, 1}, false);
    EXPECT_EQ(Scope->lblTransDiff->text(), "");
}

TEST_F(ScopeWindow, AChannelSetToNoneLeavesItsSlotOutAndTwoRunsGiveTwoTabs)
{
    StartOnline(14);
    Report(2);
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkManual;
        s.SampleCount[14] = 64;
        // In family 14 a register of -1 means no channel. The motor slot stays empty, and the set
        // closes the gap, so its channel 1 is slot 2 and its channel 2 is slot 3.
        s.Channels[1].Register[14] = -1;
        s.Channels[2].Register[14] = 169;
        s.Channels[3].Register[14] = 13;
    });
    Start();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Scope->Sets().size(), 1u);
    const vx::TSampleSet& set = *Scope->Sets()[0];
    ExpectSamplesOfSlots(set, {0, 2, 3}, true);
    // The simulated signal is the register times 100 plus the sample index, so sample 5 is 16905
    // for register 169 and 1305 for register 13. This proves that the samples belong to the right
    // register and not just to the right slot.
    EXPECT_EQ(set.Channels[1]->Sample(5), 169 * 100 + 5);
    EXPECT_EQ(set.Channels[2]->Sample(5), 13 * 100 + 5);
    // Readout rows 1 to 3 name channels 1, 3 and 4; row 4 is empty.
    const SSampleSetup& setup = Scope->SampleSetup()->Setup();
    const int sources[] = {0, 2, 3};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Scope->lblChName[static_cast<std::size_t>(row)]->text().toStdString(),
                  std::string(setup.Channels[sources[row]].Name))
            << row;
    EXPECT_EQ(Scope->lblChName[3]->text(), "");

    // A second run adds a set and a tab and selects it, while the first set stays available.
    // Choosing the first tab has to bring that set back as the current one.
    Start();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1", "Scope 2"}));
    EXPECT_EQ(Scope->tcScopes->currentIndex(), 1);
    Scope->tcScopes->setCurrentIndex(0);
    EXPECT_EQ(Scope->Current(), Scope->Sets()[0].get());
}

// While the trigger is awaited, register 10 is read over and over and the control register is left
// alone. An abort in this phase therefore has nothing to undo on the motor, and register 36 still
// holds 0x0101.
TEST_F(ScopeWindow, ARegisterTriggerAbortedDuringItsWaitRecordsNothing)
{
    StartOnline(0);
    Report(2);
    Motor->SetRegister(36, 0x0101);
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkRegister;
        s.TriggerRegister = 10;
        s.CompareOperator = 0;
        s.CompareValue = 4321;
        s.CompareRaw = 4321;  // never
    });
    // Aborts once three reads of the trigger register are in the log.
    Start([&] { return ReadsOf(10) >= 3; });
    EXPECT_FALSE(Scope->btnStart->isEnabled()) << "until the job's state 2";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(States, (std::vector<std::string>{"Waiting for trigger"}));
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(Scope->Sets().empty());
    EXPECT_TRUE(WritesTo(36).empty());
    EXPECT_EQ(Motor->Register(36), 0x0101);
}

TEST_F(ScopeWindow, AnAbortedMoveRunKeepsStartDisabledUntilItsLastState)
{
    StartOnline(14);
    Report(2);
    EditSetup([](SSampleSetup& s) { s.SampleCount[14] = 128; });
    // Aborts as soon as the forward move has been sent, so that the motor is already away from its
    // start position.
    Start([&] { return WritesTo(3).size() >= 1; });
    EXPECT_FALSE(Scope->btnStart->isEnabled());
    EXPECT_FALSE(Scope->btnSetup->isEnabled());
    // The back move is still sent after the abort, and both buttons stay disabled until the run
    // has ended. A new Start before that would overlap with it.
    ASSERT_TRUE(WaitUntil([&] { return WritesTo(3).size() == 2; }, Bound));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Scope->btnSetup->isEnabled());
    EXPECT_TRUE(Scope->Sets().empty());
    Start();
    ASSERT_TRUE(WaitIdle());
    // The aborted run left no set, so the next one is numbered 1.
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1"})) << BoxTexts();
}

TEST_F(ScopeWindow, OfflineStartQueuesNothingAndSaysWhy)
{
    // No motor answers on this port, so the steps of StartOn are repeated here without one. Line,
    // Motor and Sim stay null, and helpers that use them, such as Writes and Report, cannot be
    // called in this test.
    SilentOn(1);
    Create();
    Scope = vx::TfrmScope::Create(*Window, Boxes, Window->FDialogTexts);
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    peers.Scope = Scope;
    Window->SetPeers(peers);
    Mappings.push_back(std::make_unique<TScopedEnv>(
        "VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()));
    Window->StartUp("");
    // Position mode is set so that the refusal comes from the missing connection and not from the
    // mode.
    Scope->SetMotorMode(2);
    Start();
    EXPECT_TRUE(BoxShown("Motor not connected"));
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(Scope->btnStart->isEnabled());
    EXPECT_EQ(Window->Link()->PendingRequests(), 0);

    // A trigger register that the link refuses is refused before anything is queued.
    Boxes.Shown.clear();
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkRegister;
        s.TriggerRegister = 300;
    });
    Start();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    // The motor is still not connected, yet the box shows the fault in the setup: that check comes
    // first. The next line is needed because two empty texts would also be equal.
    EXPECT_EQ(Boxes.Shown[0].Text, vx::SampleSetupFault(Scope->SampleSetup()->Setup(), 0));
    EXPECT_FALSE(Boxes.Shown[0].Text.empty());
    EXPECT_FALSE(DialogShown());
}

TEST_F(ScopeWindow, TheTransferLabelAndTheScopeSheet)
{
    // Going online is not needed, since the test calls the window's methods directly.
    StartOn(0);
    Scope->OnUploadDone(4, 11);
    EXPECT_EQ(Scope->lblTransDiff->text(), "17 %");
    Scope->OnUploadDone(0, 11);
    EXPECT_EQ(Scope->lblTransDiff->text(), "");

    // The pages and the sheet are found by object name, so renaming them in the window breaks this
    // test.
    QTabWidget* pages = Window->findChild<QTabWidget*>("pcParams");
    QWidget* sheet = Window->findChild<QWidget*>("tsScope");
    ASSERT_TRUE(pages && sheet);
    EXPECT_EQ(Scope->parentWidget(), sheet);
    EXPECT_TRUE(Scope->isVisibleTo(sheet));
    Window->SwitchMotorFamily(17);
    // The tab is hidden and not removed, so indexOf still finds the sheet and family 0 can show it
    // again.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(sheet)));
    Window->SwitchMotorFamily(0);
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(sheet)));
}

TEST_F(ScopeWindow, TheSetupLinesComeFromTheHook)
{
    StartOnline(0);
    Report(2);
    // The source has to be set before Start, because the lines are stored with the set that the
    // run records.
    Scope->SetSetupLinesSource([] { return std::vector<std::string>{"[Setup]", "Reg5=1000"}; });
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkManual;
        s.SampleCount[0] = 56;
    });
    Start();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Scope->Sets().size(), 1u);
    EXPECT_EQ(Scope->Sets()[0]->SetupLines, (std::vector<std::string>{"[Setup]", "Reg5=1000"}));
}

TEST_F(ScopeWindow, TextsFromALanguageLibraryAndWithoutOne)
{
    TTempDir program;
    std::string error;
    ASSERT_TRUE(BuildStringLibrary(program / "QZ_DEUTSCH_1_00_000.dll",
                                   {{100, "Deutsch"}, {110, "1.00.000"}, {3604, "&Starten"}, {3638, "Warte"}}, error))
        << error;
    // Must come before StartOn, whose StartUp loads the language.
    Mappings.push_back(std::make_unique<TScopedEnv>("VELTRIX_PROGRAM_DIR", program.Str()));
    {
        // The block flushes and releases the settings before the program reads them.
        auto settings = Settings();
        settings->WriteText("Language", "Deutsch");
        settings->Flush();
    }
    StartOn(0);
    EXPECT_EQ(Scope->btnStart->text(), "&Starten");
    EXPECT_EQ(Scope->FTexts[9], "Warte");
    // The library has no string for this button or for FTexts[11], so both keep their built-in
    // text next to the translated ones.
    EXPECT_EQ(Scope->btnAbort->text(), "&Abort");
    EXPECT_EQ(Scope->FTexts[11], "Transfering");
}

TEST_F(ScopeWindow, WithoutAnyLibraryTheBuiltInTextsStay)
{
    TTempDir program;
    Mappings.push_back(std::make_unique<TScopedEnv>("VELTRIX_PROGRAM_DIR", program.Str()));
    StartOn(0);
    EXPECT_EQ(Scope->btnStart->text(), "&Start");
    EXPECT_EQ(Scope->gbMes->title(), "Scope ");
    EXPECT_EQ(Scope->FTexts[9], "Waiting for trigger");
    EXPECT_EQ(Scope->FNotConnectedText, "Motor not connected");
}

namespace {

// Compares the built-in texts with the shipped library, so that a text changed in one place but
// not the other is noticed. A window without a session is enough, because no language is loaded
// into it.
TEST(ScopeWindowTexts, TheDefaultLibraryHoldsTheBuiltInTexts)
{
    TRecordingBoxes boxes;
    const vx::TfrmScope builtIn(boxes);
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL)) << library.Error();
    const std::pair<int, QString> rows[] = {
        {3600, builtIn.gbMes->title()},  {3601, builtIn.gbSampleData->title()}, {3602, builtIn.Label15->text()},
        {3603, builtIn.GroupBox8->title()}, {3604, builtIn.btnStart->text()}, {3605, builtIn.btnAbort->text()},
        {3606, builtIn.btnSetup->text()},
    };
    for (const auto& [id, text] : rows)
        EXPECT_EQ(library.Text(id), text.toStdString()) << id;
    // The ids and the indexes do not run in step: 3630 belongs to index 2 but 3632 to index 3.
    // Hence the explicit pairs.
    const std::pair<int, std::size_t> members[] = {{3628, 0}, {3630, 2}, {3632, 3}, {3634, 5}, {3635, 6},
                                                   {3638, 9}, {3639, 10}, {3640, 11}};
    for (const auto& [id, index] : members)
        EXPECT_EQ(library.Text(id), builtIn.FTexts[index]) << id;
}

} // namespace
