// A program transferred to the simulated motor, run, stopped and uploaded again through the
// window's program glue, with the real editor: the eZek path of a big servo, the older path of
// a small servo with a program module, the password on the upload, and the module's status.
#include "SessionKit.h"
#include "SimModules.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "Watchdog.h"
#include "link/ComThread.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "platform/WindowMessages.h"
#include "plov/PlovEvent.h"
#include "ui/DialogPrompts.h"
#include "plov/ValueCell.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <tuple>

using namespace vxtest;

namespace {

constexpr std::uint8_t EZekCommand = 0x91;
constexpr std::uint8_t ZekCommand = 'a';
constexpr std::int32_t ServoProtectedBit = 1 << 4;  // register 237

// The cells of a command: bytes and stored values in the order its dialog writes them.
class TransferCells {
public:
    TransferCells& Byte(std::uint8_t value)
    {
        Cells.at(Cursor++) = value;
        return *this;
    }
    TransferCells& Value(double value)
    {
        EXPECT_TRUE(vx::WriteValueCell(Cells, Cursor, 0, value));
        return *this;
    }
    vx::TElementCells Cells{};
    std::size_t Cursor = 0;
};

class ProgramTransferSession : public TSessionFixture {
protected:
    ProgramTransferSession() { RealForms = true; }
    ~ProgramTransferSession() override { Close(); }

    // The motor of the family with its program module, online and running requests.
    void StartWith(int family, int moduleType = 0, std::function<void(vxsim::TSimMotor&)> prepare = {})
    {
        vxsim::TSimLine& line = MotorOn(1, family);
        Line = &line;
        Motor = line.Motor();
        // As vxsim builds it: without its model register a big servo shows as the default small servo.
        vxsim::ApplyFactoryValues(*Motor, family, 4711);
        if (moduleType != 0)
            vxsim::TSimModule::Fit(*Motor, moduleType, family);
        Program = vxsim::TSimProgramModule::Install(*Motor, family);
        if (prepare)
            prepare(*Motor);
        Start();
        // Shown again only by the result of the upload after the connect.
        Window->lblMotorInfo->hide();
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 30000));
        ASSERT_EQ(Window->FMotorFamily, family);
        // The hardware version (register 205) comes with the initial reads.
        if (family == 6)
            ASSERT_TRUE(WaitUntil([&] { return Window->SupportsEZek(); }, 30000));
        // The upload after the connect has found the module empty.
        ASSERT_TRUE(WaitUntil([&] { return !Window->lblMotorInfo->isHidden() && Window->Link()->IsQueueEmpty(); }, 30000));
        Editor().State().SetFlashSize(16000);
    }

    vx::TPlovWare& Editor() { return Programming->Editor(); }

    // A move, a wait and a jump back to the move.
    void WriteMoveWaitJump()
    {
        vx::CGraphicProgram& program = Editor().Program();
        program.SetProgramMode(vx::pmRelativeAbsolute);
        program.SetElement(0, 3, TransferCells().Byte(0x11).Value(0).Value(0).Value(1000).Value(2).Value(0).Cells);
        program.SetElement(1, 8, TransferCells().Value(250).Cells);
        program.SetElement(2, 1, TransferCells().Byte(0).Byte(0).Cells);
        Editor().State().GenerateCode();
        ASSERT_NE(Editor().State().Code(), nullptr);
    }

    // What the Transfer button reports once the code is generated.
    void PressTransfer() { Editor().State().Raise(vx::peTransfer, 0, 0); }

    // The sub-commands the motor took under the header, status queries left out.
    std::vector<int> RunCommands(std::uint8_t header) const
    {
        std::vector<int> subs;
        for (const auto& [h, bytes] : Program->Commands())
            if (h == header && bytes.size() >= 2 && bytes[1] != vx::psStatus)
                subs.push_back(bytes[1]);
        return subs;
    }

    bool WaitForRunCommands(std::uint8_t header, std::size_t count)
    {
        return WaitUntil([&] { return RunCommands(header).size() >= count; }, 30000);
    }

    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

TEST_F(ProgramTransferSession, EZekTransferStartsOnlyWithTheBoxChecked)
{
    StartWith(6);
    ASSERT_TRUE(Window->SupportsEZek());
    WriteMoveWaitJump();
    Programming->SetupDialog().ZekAutoStart()->setChecked(true);
    Programming->SetupDialog().FormClose();
    const std::string image = Editor().State().BuildTransferImage(0);
    ASSERT_GT(image.size(), 10u);

    PressTransfer();
    ASSERT_TRUE(WaitForRunCommands(EZekCommand, 2));
    EXPECT_EQ(RunCommands(EZekCommand), (std::vector<int>{vx::psStop, vx::psStart}));
    EXPECT_EQ(static_cast<int>(Program->Blocks().size()), static_cast<int>((image.size() + 127) / 128));
    const std::vector<std::uint8_t> stored = Program->Memory(0, image.size());
    EXPECT_EQ(std::string(stored.begin(), stored.end()), image);
    EXPECT_TRUE(Window->lblMotorInfo->isHidden());
    // The next status says the module holds this program and runs it.
    EXPECT_TRUE(WaitUntil([&] { return Editor().ProgramTransferred() && Editor().DebugInfoLabel()->text() == "Status: Running"; }, 30000))
        << Editor().DebugInfoLabel()->text().toStdString();
    // The running program's address moves on.
    EXPECT_TRUE(WaitUntil([&] { return Program->Address() > 0; }, 30000));

    Programming->SetupDialog().ZekAutoStart()->setChecked(false);
    Programming->SetupDialog().FormClose();
    const std::size_t blocksBefore = Program->Blocks().size();
    PressTransfer();
    ASSERT_TRUE(WaitUntil([&] { return Program->Blocks().size() >= 2 * blocksBefore; }, 30000));
    ASSERT_TRUE(WaitForRunCommands(EZekCommand, 3));
    // Let any start that would follow the blocks come in.
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->IsQueueEmpty(); }, 30000));
    EXPECT_EQ(RunCommands(EZekCommand), (std::vector<int>{vx::psStop, vx::psStart, vx::psStop}));
}

TEST_F(ProgramTransferSession, OlderPathOnASmallServoWithTheProgramModuleAlwaysStarts)
{
    StartWith(0, 4);
    ASSERT_EQ(Window->FModuleType, 4);
    WriteMoveWaitJump();
    const std::string image = Editor().State().BuildTransferImage(0);
    PressTransfer();
    ASSERT_TRUE(WaitForRunCommands(ZekCommand, 2));
    EXPECT_EQ(RunCommands(ZekCommand), (std::vector<int>{vx::psStop, vx::psStart}));
    EXPECT_TRUE(RunCommands(EZekCommand).empty());
    const std::vector<std::uint8_t> stored = Program->Memory(0, image.size());
    EXPECT_EQ(std::string(stored.begin(), stored.end()), image);
    // The last block goes as it is off the steppers.
    EXPECT_EQ(Program->Blocks().back().second, static_cast<int>(image.size() % 128 ? image.size() % 128 : 128));
}

TEST_F(ProgramTransferSession, OlderPathOnTheStepperAnnouncesTheDownloadAndPadsTheLastBlock)
{
    StartWith(17);
    WriteMoveWaitJump();
    const std::string image = Editor().State().BuildTransferImage(0);
    ASSERT_NE(image.size() % 128, 0u);
    PressTransfer();
    ASSERT_TRUE(WaitForRunCommands(ZekCommand, 3));
    EXPECT_EQ(RunCommands(ZekCommand), (std::vector<int>{vx::psStop, vx::psPrepareDownload, vx::psStart}));
    // The announcement is the command byte alone, and it came before the first block.
    const auto frames = Line->Frames();
    const auto announce = std::find_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) {
        return f.Command == ZekCommand && f.Params.size() == 3 && f.Params[2] == vx::psPrepareDownload;
    });
    const auto firstBlock = std::find_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) { return f.Command == 'b'; });
    ASSERT_NE(announce, frames.end());
    ASSERT_NE(firstBlock, frames.end());
    EXPECT_LT(announce - frames.begin(), firstBlock - frames.begin());
    const auto a = static_cast<std::uint8_t>(Window->FMotorAddress);
    EXPECT_EQ(announce->Bytes, (std::vector<std::uint8_t>{0x61, 0x61, 0x61, a, static_cast<std::uint8_t>(~a), 0x01, 0xFE,
                                                          0x07, 0xF8, 0xAA, 0xAA}));
    EXPECT_EQ(Program->Blocks().back().second, 128);
    const std::vector<std::uint8_t> padded = Program->Memory(image.size(), 128 - image.size() % 128);
    EXPECT_TRUE(std::all_of(padded.begin(), padded.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(ProgramTransferSession, UploadRebuildsTheSourceInTheEditor)
{
    StartWith(6);
    WriteMoveWaitJump();
    std::vector<std::uint8_t> source;
    Editor().SaveSourceToStream(source);
    const std::string image = Editor().State().BuildTransferImage(0);
    Program->SetMemory(0, std::vector<std::uint8_t>(image.begin(), image.end()));
    Editor().ResetProgram();
    ASSERT_TRUE(Editor().ProgramIsEmpty());

    Editor().State().Raise(vx::peUpload, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Editor().ProgramIsEmpty(); }, 30000));
    std::vector<std::uint8_t> again;
    Editor().SaveSourceToStream(again);
    EXPECT_EQ(again, source);
    EXPECT_TRUE(Window->lblMotorInfo->isHidden());
}

// The window starts on the small servo (fresh settings), so the hardware version that the
// identification reports arrives before the window shows the big servo.
class FirstConnectSession : public ProgramTransferSession {
protected:
    // The eZek reads of the program module's memory that reached the motor once it is online
    // and its initial requests have run.
    int EZekReadsAfterConnect(std::int32_t versionWords, int family = 6, int module = 0)
    {
        vxsim::TSimLine& line = MotorOn(1, family);
        Line = &line;
        Motor = line.Motor();
        vxsim::ApplyFactoryValues(*Motor, family, 4711);
        if (module != 0)
            FitBigServoOptions(*Motor, family, module, false);
        Motor->SetRegister(205, versionWords);
        Program = vxsim::TSimProgramModule::Install(*Motor, family);
        Start();
        EXPECT_TRUE(WaitOnline());
        EXPECT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); }, 30000));
        EXPECT_EQ(Window->FMotorFamily, family);
        const auto frames = Line->Frames();
        return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) { return f.Command == 0x93; }));
    }
};

TEST_F(FirstConnectSession, ABigServoWithTheNewerHardwareUploadsItsProgramAtTheFirstConnect)
{
    EXPECT_GT(EZekReadsAfterConnect(0x0118), 0);
    EXPECT_EQ(Window->FHardwareVersion, 0x0118);
}

// The big servos with a fieldbus module fitted take the same first-connect path.
struct TFirstConnectCase {
    int Family;
    int Module;
};

class FirstConnectWithModule : public FirstConnectSession, public testing::WithParamInterface<TFirstConnectCase> {};

TEST_P(FirstConnectWithModule, TheProgramIsUploadedAtTheFirstConnect)
{
    EXPECT_GT(EZekReadsAfterConnect(0x0118, GetParam().Family, GetParam().Module), 0);
    EXPECT_EQ(Window->FModuleType, GetParam().Module);
}

INSTANTIATE_TEST_SUITE_P(BigServos, FirstConnectWithModule,
                         testing::Values(TFirstConnectCase{46, 51}, TFirstConnectCase{46, 57}),
                         [](const auto& info) {
                             return "Family" + std::to_string(info.param.Family) + "Module" +
                                    std::to_string(info.param.Module);
                         });

TEST_F(FirstConnectSession, ABigServoWithTheOlderHardwareUploadsNothing)
{
    EXPECT_EQ(EZekReadsAfterConnect(0x0010), 0);
    EXPECT_FALSE(Window->SupportsEZek());
}

TEST_F(ProgramTransferSession, SmallServoWithTheModuleUploadsAfterEveryConnect)
{
    StartWith(0, 4);
    WriteMoveWaitJump();
    std::vector<std::uint8_t> source;
    Editor().SaveSourceToStream(source);
    const std::string built = Editor().State().BuildTransferImage(0);
    Program->SetMemory(0, std::vector<std::uint8_t>(built.begin(), built.end()));
    Editor().ResetProgram();
    Window->FUploadProgramOnConnect = false;
    // Lost and found again: the module's program comes up, flag or not.
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    Motor->ClearFault();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return !Editor().ProgramIsEmpty(); }, 30000));
    std::vector<std::uint8_t> again;
    Editor().SaveSourceToStream(again);
    EXPECT_EQ(again, source);
}

TEST_F(ProgramTransferSession, ProtectedProgramOfTheStepperWithoutUnlockIsNotUploaded)
{
    StartWith(17);
    WriteMoveWaitJump();
    const std::string built = Editor().State().BuildTransferImage(0);
    Program->SetMemory(0, std::vector<std::uint8_t>(built.begin(), built.end()));
    Editor().ResetProgram();
    Window->Link()->FProgramProtected = true;
    const std::size_t seen = Line->Frames().size();
    Editor().State().Raise(vx::peUpload, 0, 0);
    WaitUntil([&] { return Line->Frames().size() > seen + 20; }, 30000);
    const auto frames = Line->Frames();
    EXPECT_TRUE(std::none_of(frames.begin() + static_cast<std::ptrdiff_t>(seen), frames.end(),
                             [](const vxsim::TSimFrame& f) { return f.Command == 'c'; }));
    EXPECT_TRUE(Editor().ProgramIsEmpty());
    EXPECT_EQ(std::count(Modal.Shown.begin(), Modal.Shown.end(), "Form5"), 0);
}

TEST_F(ProgramTransferSession, LargeStoredProgramAsksWithTheEditorsText)
{
    StartWith(6);
    // A stored length above 8192 with nothing behind it: the question, then no image.
    Program->SetMemory(0, {0x01, 0x21});
    Window->FStatusPanels->SetWarningText("");
    Window->lblMotorInfo->hide();
    Boxes.Answer = vx::brCancel;
    Editor().State().Raise(vx::peUpload, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Window->lblMotorInfo->isHidden(); }, 30000));
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown.back().Text, "Program size is > 8KBytes, do you still want to upload the program from the motor?");
    EXPECT_EQ(Boxes.Shown.back().Caption, "Program upload");
    EXPECT_EQ(Window->lblMotorInfo->text(), "No Zek program in the motor");
    EXPECT_EQ(Window->FStatusPanels->WarningText(), " No Zek program in the motor");
}

// The two questions of a program that stays too big, answered OK or Cancel: nothing reaches the
// module, not even the stop, and the label does not claim the module lost its program.
TEST_F(ProgramTransferSession, ProgramThatStaysTooBigLeavesTheModuleAndItsProgramAlone)
{
    StartWith(6);
    WriteMoveWaitJump();
    const std::string held = Editor().State().BuildTransferImage(0);
    Program->SetMemory(0, std::vector<std::uint8_t>(held.begin(), held.end()));
    Window->lblMotorInfo->hide();
    // The image of the code alone: the length, the program block and the end tag.
    const std::size_t codeOnly = Editor().State().Code()->GetProgramBlock().size() + 3;
    const std::string tooBigText = "The program is too big to be transferred, even without its source code: its image takes " +
                                   std::to_string(codeOnly) +
                                   " bytes, the module's program memory 8 bytes.\r\nNothing was transferred; the module keeps its program.";
    struct TCase {
        int Answer;
        std::vector<std::string> Texts;
    };
    const std::string withRemarks = Editor().EditorText(3854);
    const std::string stillTooBig = Editor().EditorText(3853);
    for (const TCase& c : {TCase{vx::brOk, {withRemarks, stillTooBig, tooBigText}}, TCase{vx::brCancel, {withRemarks}}}) {
        Boxes.Shown.clear();
        Boxes.Answer = c.Answer;
        const std::size_t seen = Line->Frames().size();
        const std::vector<int> commandsBefore = RunCommands(EZekCommand);
        // Smaller than the image of the code alone; set here, as the module's information,
        // which arrives between the cases, sets it again.
        Editor().State().SetFlashSize(8);
        PressTransfer();
        WaitUntil([&] { return Line->Frames().size() > seen + 20; }, 30000);
        std::vector<std::string> texts;
        for (const TBoxCall& box : Boxes.Shown)
            texts.push_back(box.Text);
        EXPECT_EQ(texts, c.Texts) << c.Answer;
        EXPECT_EQ(RunCommands(EZekCommand), commandsBefore) << c.Answer;
        EXPECT_TRUE(Program->Blocks().empty()) << c.Answer;
        const std::vector<std::uint8_t> stored = Program->Memory(0, held.size());
        EXPECT_EQ(std::string(stored.begin(), stored.end()), held) << c.Answer;
        EXPECT_TRUE(Window->lblMotorInfo->isHidden()) << c.Answer;
    }
}

TEST_F(ProgramTransferSession, UploadFromAnEmptyModuleSaysThatItHoldsNoProgram)
{
    const std::string noProgram = "The module holds no program: nothing was uploaded.";
    StartWith(6);
    // The upload after the connect found the module empty without a box.
    for (const TBoxCall& box : Boxes.Shown)
        EXPECT_NE(box.Text, noProgram);
    for (const std::function<void()>& ask : std::vector<std::function<void()>>{
             [&] { Editor().State().Raise(vx::peUpload, 0, 0); }, [&] { Window->miUploadProgramClick(); }}) {
        Boxes.Shown.clear();
        ask();
        ASSERT_TRUE(WaitUntil([&] { return !Boxes.Shown.empty(); }, 30000));
        EXPECT_EQ(Boxes.Shown.back().Text, noProgram);
        EXPECT_TRUE(Editor().ProgramIsEmpty());
        EXPECT_FALSE(Window->lblMotorInfo->isHidden());
    }
}

TEST_F(ProgramTransferSession, RunButtonsReachTheMotorAndItsStateComesBack)
{
    StartWith(6);
    WriteMoveWaitJump();
    Programming->SetupDialog().ZekAutoStart()->setChecked(true);
    Programming->SetupDialog().FormClose();
    PressTransfer();
    ASSERT_TRUE(WaitUntil([&] { return Editor().ProgramTransferred() && Program->State() == 1; }, 30000));
    const std::size_t before = RunCommands(EZekCommand).size();
    Editor().State().Raise(vx::pePause, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Program->State() == 3; }, 30000));
    Editor().State().Raise(vx::peSingleStep, 5, 9);
    ASSERT_TRUE(WaitUntil([&] { return Program->State() == 2; }, 30000));
    EXPECT_EQ(Program->Address(), 5);
    Editor().State().Raise(vx::peContinue, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Program->State() == 1; }, 30000));
    Editor().StopButtonClick();
    ASSERT_TRUE(WaitUntil([&] { return Program->State() == 7; }, 30000));
    const std::vector<int> all = RunCommands(EZekCommand);
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<int>{vx::psPause, vx::psStep, vx::psStart, vx::psStop}));
    // The step's range on the wire.
    const auto commands = Program->Commands();
    const auto step = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.second.size() > 1 && c.second[1] == vx::psStep; });
    ASSERT_NE(step, commands.end());
    EXPECT_EQ(step->second, (std::vector<std::uint8_t>{5, 4, 5, 0, 9, 0}));
    // The filter selector follows the module's state, and forgets it with the motor.
    EXPECT_TRUE(WaitUntil([&] { return Window->Peers().FilterSelector->ProgramState() == 7; }, 30000));
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    EXPECT_EQ(Window->Peers().FilterSelector->ProgramState(), 0);
    for (QPushButton* button : {Editor().TransferButton(), Editor().StartButton(), Editor().StopButton(),
                                Editor().PauseButton(), Editor().SingleStepButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

TEST_F(ProgramTransferSession, WithoutAProgramTheLabelAndTheEmptyStatusPanelSayIt)
{
    SilentOn(1);
    Start();
    QLabel& label = *Window->lblMotorInfo;
    // Offline: only the stop is asked for, and the module holds no program of the editor's.
    label.hide();
    Editor().State().Raise(vx::peTransfer, 0, 0);
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.text().toStdString(), "No Zek program in the motor");

    struct TCase {
        std::string Panel;
        std::string After;
    };
    for (const TCase& c : {TCase{"", " No Zek program in the motor"}, TCase{"B", " No Zek program in the motor"},
                           TCase{"Error 3", "Error 3"}}) {
        label.hide();
        Window->FStatusPanels->SetWarningText(c.Panel);
        vx::SendMessage(Window->Window(), vx::WM_VX_PROGRAMUPLOAD, 0, 9000);
        EXPECT_FALSE(label.isHidden());
        EXPECT_EQ(label.text().toStdString(), "No Zek program in the motor");
        EXPECT_EQ(Window->FStatusPanels->WarningText(), c.After) << c.Panel;
    }
}

// A window without a motor whose editor and queue record what reaches them.
class ProgramMenuSession : public TSessionFixture {
protected:
    void SetUp() override
    {
        SilentOn(1);
        CreateWithEditor(Editor);
        Window->StartUp("");
        FFormerQueue = &Window->ComQueue();
        Window->SetComQueue(&Queue);
    }
    void TearDown() override { Window->SetComQueue(FFormerQueue); }
    // The window asks its editor at the close.
    ~ProgramMenuSession() override { Close(); }

    TRecordingEditor Editor;
    TRecordingQueue Queue;

private:
    vx::IComQueue* FFormerQueue = nullptr;
};

TEST_F(ProgramMenuSession, ItemsInOrderReachTheEditorAndPrintNeedsAProgram)
{
    std::vector<std::string> names;
    for (QAction* action : Window->zudZek->actions())
        names.push_back(action->objectName().toStdString() + "=" + action->text().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"tbZEKNewProgram=New program", "miPasswZup=Password setup",
                                               "tbZEKProgramzup=Program setup", "miUploadProgram=Upload program",
                                               "tbZEKPrograminfo=Program information",
                                               "tbZEKPrintprog=Print program", "tbZEKClearprog=Clear program"}));
    EXPECT_FALSE(Window->miPasswZup->isEnabled());
    for (QAction* action : {Window->tbZEKNewProgram, Window->tbZEKProgramzup, Window->tbZEKPrograminfo,
                            Window->tbZEKPrintprog, Window->tbZEKClearprog})
        action->trigger();
    EXPECT_EQ(Editor.Commands, (std::vector<int>{vx::pcNew, vx::pcSetup, vx::pcInfo, vx::pcPrint, vx::pcClear}));
    EXPECT_TRUE(Editor.CommandBytes.empty());

    for (bool empty : {true, false, true}) {
        Editor.Empty = empty;
        Window->FSplash->FSuppressed = false;
        emit Window->zudZek->aboutToShow();
        EXPECT_EQ(Window->tbZEKPrintprog->isEnabled(), !empty);
        EXPECT_TRUE(Window->FSplash->FSuppressed) << "the menu hides the connecting splash";
    }
}

TEST_F(ProgramMenuSession, UploadProgramWithCtrlOnlyTurnsOffTheUploadAfterConnect)
{
    Window->FMotorFamily = 0;
    Window->FModuleType = 4;
    Window->FCtrlDown = true;
    Window->miUploadProgram->trigger();
    EXPECT_FALSE(Window->FUploadProgramOnConnect);
    EXPECT_TRUE(Queue.Calls.empty());
    Window->FCtrlDown = false;
    Window->miUploadProgram->trigger();
    EXPECT_TRUE(Window->FUploadProgramOnConnect);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{{"zek"}}));
}

TEST_F(ProgramMenuSession, StartStepInstallsTheEventSink)
{
    ASSERT_TRUE(Editor.Sink);
    Window->FMotorFamily = 0;
    Window->FModuleType = 4;
    Editor.Sink(vx::peStart, 0, 0);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{{"zekcommand", vx::psStart}}));
}

class ProtectedProgramSession : public ProgramTransferSession {
protected:
    void SetUp() override
    {
        StartWith(6);
        // The password in the motor, and the program reported protected as after a connect.
        Window->Link()->FProgramProtected = false;
        AnswerPasswordSetupWith(Modal, "abc123");
        Window->miPasswZupClick();
        ASSERT_TRUE(Motor->Register(237) & ServoProtectedBit);
        Window->Link()->FProgramProtected = true;
        Window->Link()->FUnlockCancelled = false;
        WriteMoveWaitJump();
        const std::string image = Editor().State().BuildTransferImage(0);
        Program->SetMemory(0, std::vector<std::uint8_t>(image.begin(), image.end()));
        Editor().ResetProgram();
    }

    void AnswerUnlockWith(const char* password) { AnswerUnlockWithPassword(Modal, password); }

    int Prompts() const { return static_cast<int>(std::count(Modal.Shown.begin(), Modal.Shown.end(), "Form5")); }

    // Nothing uploaded while the motor answers the polls of a few seconds.
    bool NothingUploaded()
    {
        const std::size_t seen = Line->Frames().size();
        WaitUntil([&] { return Line->Frames().size() > seen + 20; }, 30000);
        return Editor().ProgramIsEmpty();
    }
};

TEST_F(ProtectedProgramSession, AWrongPasswordAsksAgainOnlyOnRequestAndTheSessionStays)
{
    vx::ComThread& link = *Window->Link();
    link.FUnlockCancelled = true;
    AnswerUnlockWith("wrong1");
    Editor().State().Raise(vx::peUpload, 0, 0);
    EXPECT_EQ(Prompts(), 1) << "the upload clears the cancel and asks";
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown.back().Text, "Wrong password entered...");
    // The resume identifies the motor again, once; its program choice does not ask again.
    ASSERT_TRUE(WaitUntil([&] {
        return link.FState == vx::csRunQueue && Window->FOnline && !Window->FProgramChoicePending && link.IsQueueEmpty();
    }, 30000));
    EXPECT_TRUE(NothingUploaded());
    EXPECT_EQ(Prompts(), 1);
    EXPECT_TRUE(Window->FOnline);
    EXPECT_TRUE(link.MotorConnected());
    EXPECT_TRUE(Motor->Register(237) & ServoProtectedBit);
    EXPECT_EQ(Window->lblMotorInfo->text().toStdString(), "Zek is password protected");

    AnswerUnlockWith("abc123");
    Editor().State().Raise(vx::peUpload, 0, 0);
    EXPECT_EQ(Prompts(), 2);
    EXPECT_FALSE(Motor->Register(237) & ServoProtectedBit);
    EXPECT_TRUE(Window->miPasswZup->isEnabled());
    EXPECT_TRUE(Window->miUploadProgram->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return !Editor().ProgramIsEmpty(); }, 30000));
}

TEST_F(ProtectedProgramSession, CancelAtAConnectStopsTheAskingButTheUploadButtonAsksAgain)
{
    Modal.Answers["Form5"] = [](QDialog& dialog) {
        static_cast<vx::TForm5&>(dialog).CancelClick();
        return dialog.result();
    };
    // As at a connect: asked once, then not again.
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 1);
    EXPECT_FALSE(Window->miUploadProgram->isEnabled());
    Editor().State().Raise(vx::peUpload, 0, 0);
    EXPECT_EQ(Prompts(), 2);
    EXPECT_TRUE(NothingUploaded());
    EXPECT_EQ(Window->lblMotorInfo->text().toStdString(), "Zek is password protected");
}

// A pausing command while a message waits whose handler pauses the link too: the handler
// runs inside the command's pause, which must nest instead of waiting for an idle link that
// the inner resume has set running again.
enum class TPostedBefore { Nothing, ProgramChoice, Identification };
enum class TPausingCommand { PasswordSetup, Upload };

class NestedPauseSession : public ProtectedProgramSession,
                           public testing::WithParamInterface<std::tuple<TPostedBefore, TPausingCommand>> {
protected:
    void PostBefore(TPostedBefore posted)
    {
        // Whatever the connect's own unlock did: the handler finds the program protected.
        Window->Link()->FProgramProtected = true;
        if (posted == TPostedBefore::ProgramChoice) {
            // The hardware version a connect waits for before it chooses the program path.
            Window->FProgramChoicePending = true;
            vx::PostMessage(Window->Window(), vx::WM_VX_REGVALUE, 205, Motor->Register(205));
        } else if (posted == TPostedBefore::Identification) {
            vx::PostMessage(Window->Window(), vx::WM_VX_LINK, vx::lkIdentified, 0x8000 | Window->FFirmwareVersion);
        }
    }

    void RunCommand(TPausingCommand command)
    {
        if (command == TPausingCommand::PasswordSetup)
            Window->miPasswZupClick();
        else
            Editor().State().Raise(vx::peUpload, 0, 0);
    }
};

TEST_P(NestedPauseSession, ThePausingCommandEndsAndTheLinkRunsAgain)
{
    // The unlock answered with the password the motor has at that moment.
    Modal.Answers["Form5"] = [this](QDialog& dialog) {
        auto& entry = static_cast<vx::TForm5&>(dialog);
        entry.Edit1->setText(QString::fromStdString(Program->Password()));
        entry.OkClick();
        return entry.result();
    };
    AnswerPasswordSetupWith(Modal, "xyz789");
    vx::ComThread& link = *Window->Link();
    const TPausingCommand command = std::get<1>(GetParam());
    // Online again after the set-up's own password step.
    ASSERT_TRUE(WaitUntil([&] { return link.FState == vx::csRunQueue && Window->FOnline && link.IsQueueEmpty(); }, 30000));
    PostBefore(std::get<0>(GetParam()));
    {
        // Past the bound the worker ends, which ends any wait of the pause.
        TWatchdog watchdog(30000, [&link] { link.Terminate(); });
        RunCommand(command);
        ASSERT_FALSE(watchdog.Fired()) << "the pausing command hung";
    }
    EXPECT_FALSE(link.Paused());
    EXPECT_FALSE(Window->FProgramChoicePending);
    // The command had the port after the handler's pause: it did its work.
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    if (command == TPausingCommand::PasswordSetup)
        EXPECT_EQ(Program->Password(), "xyz789");
    else
        EXPECT_TRUE(WaitUntil([&] { return !Editor().ProgramIsEmpty(); }, 30000));
    EXPECT_TRUE(WaitUntil([&] { return link.FState == vx::csRunQueue && link.MotorConnected(); }, 30000));
}

std::string NestedPauseCaseName(const testing::TestParamInfo<std::tuple<TPostedBefore, TPausingCommand>>& info)
{
    static const char* const posted[] = {"nothing", "program_choice", "identification"};
    static const char* const command[] = {"password_setup", "upload"};
    return std::string(posted[static_cast<int>(std::get<0>(info.param))]) + "_before_" +
           command[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Posted, NestedPauseSession,
                         testing::Combine(testing::Values(TPostedBefore::Nothing, TPostedBefore::ProgramChoice,
                                                          TPostedBefore::Identification),
                                          testing::Values(TPausingCommand::PasswordSetup, TPausingCommand::Upload)),
                         NestedPauseCaseName);

TEST_F(ProgramTransferSession, ZeroIsRefusedAsANewPasswordOnTheBigServo)
{
    StartWith(6);
    std::vector<std::string> prompts;
    const vx::TPromptHook former = vx::SetPromptHook([&](vx::TPromptKind, const std::string& text, const std::string&) {
        prompts.push_back(text);
        return true;
    });
    AnswerPasswordSetupWith(Modal, "0");
    Window->miPasswZupClick();
    vx::SetPromptHook(former);
    EXPECT_EQ(prompts, std::vector<std::string>{"A valid password must be entered into\nthe 2 password fields."});
    EXPECT_FALSE(Motor->Register(237) & ServoProtectedBit);
    EXPECT_EQ(Program->Password(), "");
    const auto commands = Program->Commands();
    EXPECT_TRUE(std::none_of(commands.begin(), commands.end(), [](const auto& c) { return c.second.size() > 1 && c.second[1] == vx::psSetPassword; }));
}

TEST_F(ProgramTransferSession, SetOutputGoesAsTheOlderCommandToTheModule)
{
    StartWith(0, 4);
    vx::SendMessage(Window->Window(), vx::WM_VX_SETOUTPUT, 3, 1);
    ASSERT_TRUE(WaitForRunCommands(ZekCommand, 1));
    const auto frames = Line->Frames();
    const auto output = std::find_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) {
        return f.Command == ZekCommand && f.Params.size() > 2 && f.Params[2] == vx::psOutputs;
    });
    ASSERT_NE(output, frames.end());
    const auto a = static_cast<std::uint8_t>(Window->FMotorAddress);
    EXPECT_EQ(output->Bytes, (std::vector<std::uint8_t>{0x61, 0x61, 0x61, a, static_cast<std::uint8_t>(~a), 0x02, 0xFD,
                                                        0x05, 0xFA, 0x08, 0xF7, 0xAA, 0xAA}));
}

TEST_F(ProgramTransferSession, ModuleInputsShowInTheInputsLampsOfTheSmallServo)
{
    StartWith(0, 4);
    Program->SetInputs(0x05);
    const auto lamps = Window->RegisterControls(256);
    ASSERT_FALSE(lamps.empty()) << "the Inputs row is bound to the pseudo register 256";
    EXPECT_TRUE(WaitUntil([&] { return lamps.front()->GetValue() == 0x05; }, 30000)) << lamps.front()->GetValue();
    EXPECT_EQ(lamps.front()->Caption(), "Inputs");
}

} // namespace
