// The program glue at the recording queue: which command set serves which motor, what each
// editor event queues, the program menu, and the module status and upload handlers.
#include "MainWindowTestKit.h"
#include "link/ProgramModuleReply.h"
#include "mainwindow/StatusPanels.h"
#include "platform/WindowMessages.h"
#include "plov/PlovEvent.h"


using namespace vx;
using namespace vxtest;

namespace {

class ProgramGlueTest : public TWindowFixture {
protected:
    // The motor as the identity left it: family, eZek answer, module, online.
    void At(int family, bool ezek, int moduleType = 0, bool online = true)
    {
        // The switch comes first, so the values set below stand whatever it does to those fields.
        Switch(family);
        Display.EZek = ezek;
        Window->FModuleType = moduleType;
        Window->FOnline = online;
        // Drops what the switch itself queued; the tests compare the whole call list and expect
        // only their own commands.
        Queue.Calls.clear();
    }
    static TQueueCall Zek(int sub, int first = 0, int second = 0) { return {"zekcommand", sub, first, second}; }
    static TQueueCall EZek(int sub, int first = 0, int second = 0) { return {"ezekcommand", sub, first, second}; }
    // The expected call holds just the image length, 40 for Image. The bytes themselves are
    // compared through Queue.Downloads.
    static TQueueCall Download(const char* op, const std::string& image) { return {op, static_cast<int>(image.size())}; }

    // Hands a message with its payload straight to the window, so the effects can be checked
    // without Drain. The message owns the payload and is local to this call.
    void DispatchWithPayload(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam, std::unique_ptr<TPayload> payload)
    {
        TMessage message{code, wParam, lParam, std::move(payload), 0};
        Window->Dispatch(message);
    }

    // Its length is the 40 that the psPrepareDownload expectations carry.
    const std::string Image = std::string(40, 'p');
};

TEST_F(ProgramGlueTest, SupportsEZekByFirmwareOrHardwareVersion)
{
    struct TCase {
        int Family;
        int Firmware;
        bool Register237Bit1;
        int Hardware;
        bool Expected;
    };
    // Families 0, 1 and 17 need firmware 139 together with the register bit, and hardware 99 does
    // not help them. The others also qualify by hardware alone, even with firmware 100: from 24
    // for families 6 and 94, from 18 for 14 and 46. The last row shows that firmware and bit are
    // enough for family 14 with hardware 0.
    const TCase cases[] = {
        {0, 139, true, 0, true},    {0, 139, false, 0, false}, {0, 138, true, 99, false},
        {1, 139, true, 0, true},    {1, 200, false, 99, false}, {17, 139, true, 0, true},
        {17, 139, false, 99, false}, {6, 100, false, 23, false}, {6, 100, false, 24, true},
        {94, 100, false, 23, false}, {94, 100, false, 24, true}, {14, 100, false, 17, false},
        {14, 100, false, 18, true},  {46, 100, false, 18, true}, {14, 139, true, 0, true},
    };
    for (const TCase& c : cases) {
        Window->FMotorFamily = c.Family;
        Window->FFirmwareVersion = c.Firmware;
        Window->FEZekCapable = c.Register237Bit1;
        Window->FHardwareVersion = c.Hardware;
        EXPECT_EQ(Window->SupportsEZek(), c.Expected)
            << "family " << c.Family << " firmware " << c.Firmware << " bit " << c.Register237Bit1 << " hardware " << c.Hardware;
    }
}

TEST_F(ProgramGlueTest, RunCommandsGoInTheCommandSetOfTheMotor)
{
    struct TCase {
        int Family;
        bool EZek;
        int Module;
        const char* Op;
    };
    // The eZek set is used only when the motor answers to it, no module of type 4 is present and
    // the family allows it. Family 6 with the module falls back to the older set, and family 1
    // uses that set even with the eZek flag on.
    for (const TCase& c : {TCase{46, true, 0, "ezekcommand"}, TCase{14, false, 0, "zekcommand"},
                           TCase{6, true, 4, "zekcommand"}, TCase{0, true, 4, "zekcommand"},
                           TCase{1, true, 0, "zekcommand"}}) {
        At(c.Family, c.EZek, c.Module);
        Window->OnPlovEvent(peStart, 0, 0);
        Window->OnPlovEvent(peStop, 0, 0);
        Window->OnPlovEvent(pePause, 0, 0);
        Window->OnPlovEvent(peSingleStep, 12, 20);
        Window->OnPlovEvent(peContinue, 0, 0);
        // From here to event 99 nothing may be queued, unknown event numbers included. The whole
        // list is compared, so a stray call would fail the test.
        Window->OnPlovEvent(peProgramChanged, 1, 0);
        Window->OnPlovEvent(peStopped, 0, 0);
        Window->OnPlovEvent(7, 0, 0);
        Window->OnPlovEvent(99, 0, 0);
        Send(WM_VX_STOPPROGRAM, 0, 0);
        // Ten events and one message give six calls: continue queues the same start command as
        // start, the step passes 12 and 20 on unchanged, and the last stop comes from the message.
        const std::vector<TQueueCall> expected{{c.Op, psStart}, {c.Op, psStop}, {c.Op, psPause},
                                               {c.Op, psStep, 12, 20}, {c.Op, psStart}, {c.Op, psStop}};
        EXPECT_EQ(Queue.Calls, expected) << "family " << c.Family;
        // Run commands must not make the editor build a program image.
        EXPECT_EQ(Editor.ImagesBuilt, 0);
    }
}

TEST_F(ProgramGlueTest, SetOutputQueuesTheOlderOutputCommandOnlyWithoutEZek)
{
    At(0, false, 4);
    Send(WM_VX_SETOUTPUT, 3, 1);
    Send(WM_VX_SETOUTPUT, 35, 0);
    // The output number becomes a bit mask, first argument for switching on, second for switching
    // off. Output 3 gives 1 << 3 = 8, and 35 lands on the same bit, since 35 - 32 = 3.
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{Zek(psOutputs, 8, 0), Zek(psOutputs, 0, 8)}));
    At(14, false);
    Send(WM_VX_SETOUTPUT, 0, 1);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{Zek(psOutputs, 1, 0)}));
    // With the eZek set in use the message queues nothing at all.
    At(46, true);
    Send(WM_VX_SETOUTPUT, 3, 1);
    EXPECT_TRUE(Queue.Calls.empty());
}

TEST_F(ProgramGlueTest, TransferQueuesStopDownloadAndStartByCommandSet)
{
    struct TCase {
        const char* Name;
        int Family;
        bool EZek;
        int Module;
        // Empty stands for an editor without a setup dialog, which counts as no start after the
        // transfer.
        std::optional<bool> AutoStart;
        std::vector<TQueueCall> Expected;
    };
    const std::string& image = Image;
    // The start choice matters only in the eZek rows; the older set starts the program even when
    // the choice is false. Families 17 and 1 also announce the image length, 40, before the
    // download, which the rows with the module do without.
    const TCase cases[] = {
        {"eZek, start after transfer", 6, true, 0, true, {EZek(psStop), Download("ezekdownload", image), EZek(psStart)}},
        {"eZek, box unchecked", 6, true, 0, false, {EZek(psStop), Download("ezekdownload", image)}},
        {"eZek, no setup dialog", 46, true, 0, std::nullopt, {EZek(psStop), Download("ezekdownload", image)}},
        {"small servo with the module", 0, false, 4, false, {Zek(psStop), Download("zekdownload", image), Zek(psStart)}},
        {"big servo with the module", 6, true, 4, false, {Zek(psStop), Download("zekdownload", image), Zek(psStart)}},
        {"stepper", 17, false, 0, false,
         {Zek(psStop), Zek(psPrepareDownload, 40), Download("zekdownload", image), Zek(psStart)}},
        {"other stepper", 1, false, 0, false,
         {Zek(psStop), Zek(psPrepareDownload, 40), Download("zekdownload", image), Zek(psStart)}},
    };
    for (const TCase& c : cases) {
        At(c.Family, c.EZek, c.Module);
        Editor.Image = Image;
        Editor.AutoStart = c.AutoStart;
        Window->OnPlovEvent(peTransfer, 0, 0);
        EXPECT_EQ(Queue.Calls, c.Expected) << c.Name;
        // The queued call records only the length, so the content is compared here.
        EXPECT_EQ(Queue.Downloads.back(), Image) << c.Name;
    }
}

TEST_F(ProgramGlueTest, TransferOfNoProgramOrOfflineOnlyStops)
{
    // The two ways to end after the stop: online with an empty image, and offline with a full one.
    for (const auto& [image, online] : {std::pair{std::string(), true}, std::pair{std::string(40, 'x'), false}}) {
        At(6, true, 0, online);
        Editor.Image = image;
        Editor.AutoStart = true;
        Editor.ImagesBuilt = 0;
        Window->OnPlovEvent(peTransfer, 0, 0);
        EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{EZek(psStop)})) << image.size() << " " << online;
        // Offline the editor is not even asked for an image; online it builds one, finds it empty
        // and goes no further.
        EXPECT_EQ(Editor.ImagesBuilt, online ? 1 : 0);
    }
    // The image of a cleared program, its length and end tag, erases the module's.
    At(0, false, 4);
    Editor.Image = std::string(3, 'x');
    Window->OnPlovEvent(peTransfer, 0, 0);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{Zek(psStop), {"zekdownload", 3}, Zek(psStart)}));
}

TEST_F(ProgramGlueTest, LoadedProgramIsStoppedDownloadedStartedAndStopped)
{
    struct TCase {
        int Family;
        bool EZek;
        int Module;
        std::vector<TQueueCall> Expected;
    };
    // Unlike a plain transfer, the first stop goes in the older set even for the eZek row, and
    // that row announces the image length as well. Each sequence ends with a stop right after the
    // start.
    const TCase cases[] = {
        {6, true, 0,
         {Zek(psStop), EZek(psPrepareDownload, 40), Download("ezekdownload", Image), EZek(psStart), EZek(psStop)}},
        {17, false, 0,
         {Zek(psStop), Zek(psPrepareDownload, 40), Download("zekdownload", Image), Zek(psStart), Zek(psStop)}},
        {0, false, 4, {Zek(psStop), Download("zekdownload", Image), Zek(psStart), Zek(psStop)}},
    };
    for (const TCase& c : cases) {
        At(c.Family, c.EZek, c.Module);
        Editor.Image = Image;
        Window->OnPlovEvent(peTransferLoaded, 0, 0);
        EXPECT_EQ(Queue.Calls, c.Expected) << c.Family;
    }
    // Offline, only that first stop is queued, although the editor still holds an image.
    At(6, true, 0, false);
    Window->OnPlovEvent(peTransferLoaded, 0, 0);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{Zek(psStop)}));
}

TEST_F(ProgramGlueTest, UploadByFamilyAndCommandSet)
{
    struct TCase {
        int Family;
        bool EZek;
        int Module;
        const char* Op;
        int Unlocks;
    };
    // Family 46 answers to eZek, yet its module of type 4 makes the upload use the older set. Only
    // the eZek upload unlocks, once on the display and once at the queue.
    for (const TCase& c : {TCase{0, false, 4, "zek", 0}, TCase{17, false, 0, "zek", 0}, TCase{14, false, 0, "zek", 0},
                           TCase{46, true, 4, "zek", 0}, TCase{6, true, 0, "ezek", 1}}) {
        At(c.Family, c.EZek, c.Module);
        // Both counters are reset for each row, so they count this upload alone.
        Display.Unlocks = 0;
        Queue.UnlockCancelledClears = 0;
        Window->OnPlovEvent(peUpload, 0, 0);
        EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{{c.Op}})) << c.Family;
        EXPECT_EQ(Display.Unlocks, c.Unlocks) << c.Family;
        EXPECT_EQ(Queue.UnlockCancelledClears, c.Unlocks) << c.Family;
    }
}

TEST_F(ProgramGlueTest, ModuleStatusReachesEditorFilterSelectorAndPseudoRegisters)
{
    // The two rows give registers 256 and 257 a control to show up in; they are added before At
    // switches to family 0.
    Tables[0].Pages.push_back(EditRow("Module inputs", 256, 1, 1.0));
    Tables[0].Pages.push_back(EditRow("Module nibble", 257, 1, 1.0));
    At(0, false, 4);
    ProgramModuleReply block;
    block.Bytes[0] = 1;
    block.Bytes[4] = 0x34;
    block.Bytes[6] = 0x5A;
    // Register 256 shows byte 6 whole, 0x5A. Register 257 shows just the upper half of byte 7:
    // 0xB7 >> 4 = 0x0B.
    block.Bytes[7] = 0xB7;
    DispatchWithPayload(WM_VX_PROGMODULEINFO, 1, 0, MakePayload(block));
    ASSERT_EQ(Editor.Statuses.size(), 1u);
    EXPECT_EQ(Editor.Statuses[0].Bytes, block.Bytes);
    EXPECT_EQ(Filter.State, 1);
    EXPECT_EQ(Find(256, "Module inputs")->GetValue(), 0x5A);
    EXPECT_EQ(Find(257, "Module nibble")->GetValue(), 0x0B);
    // A message without its block changes nothing.
    DispatchWithPayload(WM_VX_PROGMODULEINFO, 0, 0, nullptr);
    EXPECT_EQ(Editor.Statuses.size(), 1u);
}

TEST_F(ProgramGlueTest, UploadedImageGoesToTheEditorAsItsBytes)
{
    At(6, true);
    const std::vector<std::uint8_t> bytes{0x0B, 0x00, 0xA1, 1, 2, 3, 4, 5, 6, 7, 0xAF};
    // The third argument is the byte count. The image must arrive unaltered, so the zero byte near
    // its start may not cut it short.
    DispatchWithPayload(WM_VX_PROGRAMUPLOAD, 1, static_cast<std::intptr_t>(bytes.size()), MakePayload(bytes));
    EXPECT_EQ(Editor.Commands, std::vector<int>{pcLoadImage});
    ASSERT_EQ(Editor.CommandBytes.size(), 1u);
    EXPECT_EQ(Editor.CommandBytes[0], bytes);
    // Without a payload no load command may follow, even though the message names a length of
    // 9000.
    Send(WM_VX_PROGRAMUPLOAD, 0, 9000);
    EXPECT_EQ(Editor.Commands.size(), 1u);
}

TEST_F(ProgramGlueTest, ShowProgramSheetChoosesTheConfigurationOnlyWhileNoneWasChosen)
{
    At(6, true);
    Selection.Ok = true;
    Window->FModuleConfigured = false;
    Window->pcParams->setCurrentIndex(0);
    Window->OnPlovEvent(peShowProgramSheet, 0, 0);
    EXPECT_EQ(Window->pcParams->currentWidget(), Window->tsPlov);
    EXPECT_EQ(Selection.Executions, 1);
    EXPECT_TRUE(Window->FModuleConfigured);
    // Leaving the program sheet again makes the second event prove both things: the sheet returns
    // to the front, and the selection dialog stays at one execution because a configuration is now
    // chosen.
    Window->pcParams->setCurrentIndex(0);
    Window->OnPlovEvent(peShowProgramSheet, 0, 0);
    EXPECT_EQ(Selection.Executions, 1);
    EXPECT_EQ(Window->pcParams->currentWidget(), Window->tsPlov);
}

} // namespace
