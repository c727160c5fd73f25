// The program module's jobs against the simulated program module: downloads and uploads on the
// Zek and eZek paths, the verified download at 115200 baud, the upload length rules, and the
// password exchange.
#include "LinkJobsFixture.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;
using namespace vxsim;

namespace {

// A ceiling in milliseconds for each wait on a job. It is generous because a wait ends as soon as
// its condition holds, so only a job that hangs spends the whole time.
constexpr int ProgramJobBoundMs = 30000;
// The value one test puts in register 168 and then expects back from the thread's ModuleType.
constexpr int OlderZekModule = 4;

// A transfer image whose first two bytes hold its length, as the program memory expects.
TBytes Image(std::size_t length)
{
    // The length must be at least 2, since both header bytes are written whatever the size.
    TBytes image(length);
    // Thirteen is odd, so the pattern repeats only after 256 bytes. Bytes 128 apart differ by 13 *
    // 128 = 1664, which is 128 modulo 256, so outside the header two swapped or doubled 128-byte
    // blocks cannot compare equal.
    for (std::size_t i = 0; i < length; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + 5);
    // The length replaces the first two pattern bytes, low byte first, and counts them too: 300 is
    // 0x012C and gives 0x2C, 0x01.
    image[0] = static_cast<std::uint8_t>(length);
    image[1] = static_cast<std::uint8_t>(length >> 8);
    return image;
}

// A connected session with a simulated program module and a record of what the thread reports
// about program jobs. The handlers set in the constructor capture this, so an instance must stay
// where it was built.
struct TProgramSession {
    TComSession Session;
    std::shared_ptr<TSimProgramModule> Program;
    std::vector<TBytes> Uploads;
    std::vector<std::uint8_t> ReplyStates;
    std::vector<std::intptr_t> Questions;
    // The reply to the upload question: in the length test 1 lets the upload go on and 2 turns it
    // down. A test sets it before it queues the upload.
    std::intptr_t Answer = 1;

    explicit TProgramSession(int family) : Session(family)
    {
        Program = TSimProgramModule::Install(Session.Motor(), family);
        Session.Line->SetPacingBaud(0);
        Session.Target.OnCode(WM_VX_PROGRAMUPLOAD, [this](TMessage& m) {
            // A message without an image still adds an empty entry, so the list keeps step with
            // the upload messages and a refused upload can be counted like a finished one.
            const auto* image = m.PayloadAs<std::vector<std::uint8_t>>();
            Uploads.push_back(image ? TBytes(*image) : TBytes{});
        });
        Session.Target.OnCode(WM_VX_PROGMODULEINFO, [this](TMessage& m) {
            // Messages without a reply object are left out, so a non-empty list means that a real
            // reply arrived and back() may be used.
            if (const auto* reply = m.PayloadAs<ProgramModuleReply>())
                ReplyStates.push_back(reply->State());
        });
        Session.Target.OnCode(WM_VX_ASKUPLOAD, [this](TMessage& m) {
            Questions.push_back(m.WParam);
            // The answer travels back to the asking thread in the message's result.
            m.Result = Answer;
        });
    }
    // Identified, with what the main window sets once it knows the motor.
    bool Start(int family, int firmware = 139)
    {
        if (!Session.StartAndIdentify())
            return false;
        Thread().FFamily = family;
        // Both values are set only after identification has succeeded. The default of 139 lies
        // above 133, the version from which the thread sends the 0x91 status poll, so a test that
        // wants an older motor must pass its own number.
        Thread().FFirmwareVersion = firmware;
        return true;
    }
    ComThread& Thread() { return *Session.Thread; }
    // The number is the total since the session began, not the uploads still to come. A test with
    // several uploads therefore passes 1, 2, 3 and so on; passing 1 again would return at once.
    bool WaitUploads(std::size_t n)
    {
        return Session.WaitForMessage(WM_VX_PROGRAMUPLOAD, {}, {}, n, ProgramJobBoundMs);
    }
    // A finished download is the progress message with 100 percent and text 192. The first one
    // ever recorded satisfies the wait, so it serves one download per session.
    bool WaitDownloaded() { return Session.WaitForMessage(WM_VX_PROGRESS, 100, 192, 1, ProgramJobBoundMs); }
};

TEST(ProgramTransfer, EZekDownloadAndUploadRoundTripOnFamily6)
{
    TProgramSession s(6);
    ASSERT_TRUE(s.Start(6));
    const TBytes image = Image(300);
    // The string is built from a pair of iterators, so the zero bytes inside the image do not cut
    // it short.
    s.Thread().QueueEZekDownload(std::string(image.begin(), image.end()));
    ASSERT_TRUE(s.WaitDownloaded());
    EXPECT_EQ(s.Program->Memory(0, image.size()), image);
    // The module's reply is a message of its own and may come after the progress has reached 100,
    // so it needs its own wait before back() is read.
    ASSERT_TRUE(WaitUntil([&] { return !s.ReplyStates.empty(); }, ProgramJobBoundMs));
    EXPECT_EQ(s.ReplyStates.back(), ProgramModuleReply::DownloadFinished);
    // Blocks carry up to 128 bytes: 300 is sent as 128 + 128 + 44, hence three frames.
    EXPECT_EQ(FramesWith(*s.Session.Line, 0x92), 3u);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_SHOWPROGRAMPAGE), 1u);

    s.Thread().QueueEZekUpload();
    ASSERT_TRUE(s.WaitUploads(1));
    EXPECT_EQ(s.Uploads.front(), image);
    // The upload on this path must not fall back on the 'c' memory read that the Zek path uses.
    EXPECT_EQ(FramesWith(*s.Session.Line, 'c'), 0u);
}

TEST(ProgramTransfer, VerifiedDownloadOnFamily1RunsAt115200AndPutsThePortBack)
{
    TProgramSession s(1);
    // Register 146 gets a known value first, because the test checks that this very value is put
    // back after the transfer.
    s.Session.Motor().SetRegister(146, 1);
    ASSERT_TRUE(s.Start(1));
    // 200 bytes make one full block of 128 and a second of 72, so the read back has to handle both
    // a full and a short block.
    const TBytes image = Image(200);
    s.Thread().QueueZekDownload(std::string(image.begin(), image.end()));
    ASSERT_TRUE(s.WaitDownloaded());
    // The register is put back after the progress has reported 100 percent, so the second write
    // has to be waited for; checking at once could see only the switch.
    ASSERT_TRUE(WaitUntil([&] { return WritesOf(*s.Session.Line, 146).size() == 2; }, ProgramJobBoundMs));
    EXPECT_EQ(s.Program->Memory(0, image.size()), image);
    EXPECT_EQ(WritesOf(*s.Session.Line, 146), (std::vector<int>{4, 1}));
    EXPECT_EQ(s.Session.Motor().Register(146), 1);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROGRESS, 0, 193), 1u);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROGRESS, {}, 194), 0u);
    // Two blocks, each read back.
    EXPECT_EQ(ParamsOf(*s.Session.Line, 'c'), (std::vector<TBytes>{{0xFF, 3, 128, 0, 0}, {0xFF, 3, 72, 128, 0}}));

    s.Thread().QueueZekUpload();
    ASSERT_TRUE(s.WaitUploads(1));
    EXPECT_EQ(s.Uploads.front(), image);
    // A read queued after the upload runs once the upload job has ended.
    s.Thread().QueueReadRegister(255, 5, -1, false, 2);
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_REGVALUE, 5, {}, 1, ProgramJobBoundMs));
    // The record was not cleared between the jobs: the first 4, 1 belongs to the download and the
    // second to the upload.
    EXPECT_EQ(WritesOf(*s.Session.Line, 146), (std::vector<int>{4, 1, 4, 1}));
    EXPECT_EQ(s.Session.Motor().Register(146), 1);
    EXPECT_EQ(s.Thread().ErrorCount(), 0);
    // The motor's register and the port must go back together; if only one of them did, the next
    // exchange would run at two different speeds.
    EXPECT_EQ(s.Thread().Port().GetBaudRate(), SessionBaud);
}

TEST(ProgramTransfer, AFailedTransferAt115200RestoresTheMotorAndThePort)
{
    TProgramSession s(1);
    s.Session.Motor().SetRegister(146, 1);
    ASSERT_TRUE(s.Start(1));
    // The memory read back never answers: every attempt fails after the switch.
    s.Session.Motor().SetCommandHandler('c', [](TSimMotor&, const TSimFrame&) { return std::nullopt; });
    const TBytes image = Image(20);
    s.Thread().QueueZekDownload(std::string(image.begin(), image.end()));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_LINK, lkErrorCount, 1, 1, ProgramJobBoundMs));
    // At least two, not exactly two: the job is tried again after a failure, and each new attempt
    // adds writes of its own.
    ASSERT_TRUE(WaitUntil([&] { return WritesOf(*s.Session.Line, 146).size() >= 2; }, ProgramJobBoundMs));
    const auto writes = WritesOf(*s.Session.Line, 146);
    EXPECT_EQ(writes[0], 4);
    EXPECT_EQ(writes[1], 1);
    EXPECT_EQ(s.Session.Motor().Register(146), 1);
    // A block that was written but could not be read back must not be reported as a finished
    // download.
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROGRESS, 100, 192), 0u);
}

TEST(ProgramTransfer, A130ByteImageSplitsByFamily)
{
    struct TCase {
        int Family;
        bool EZek;
        // Pairs of block number and byte count as the simulated module received them.
        std::vector<std::pair<int, int>> Blocks;
    };
    // 130 bytes leave 2 for the second block. The Zek path fills that block up to 128, while the
    // eZek path sends just the 2.
    for (const TCase& c : {TCase{17, false, {{0, 128}, {1, 128}}}, TCase{6, true, {{0, 128}, {1, 2}}}}) {
        TProgramSession s(c.Family);
        ASSERT_TRUE(s.Start(c.Family));
        const TBytes image = Image(130);
        const std::string text(image.begin(), image.end());
        if (c.EZek)
            s.Thread().QueueEZekDownload(text);
        else
            s.Thread().QueueZekDownload(text);
        ASSERT_TRUE(s.WaitDownloaded()) << c.Family;
        EXPECT_EQ(s.Program->Blocks(), c.Blocks) << c.Family;
        EXPECT_EQ(s.Program->Memory(0, 130), image);
        // Two blocks span 256 bytes, so 126 follow the image. On family 17 they hold the 0xFF
        // filling of the second block; on family 6 nothing was sent for them and they still read
        // zero.
        const TBytes tail = s.Program->Memory(130, 126);
        EXPECT_EQ(tail, TBytes(126, c.Family == 17 ? 0xFF : 0x00)) << c.Family;
    }
}

TEST(ProgramTransfer, UploadLengthsOutsideFiveTo16384AreRefusedWithoutAQuestion)
{
    struct TCase {
        int Length;
        std::intptr_t Answer;
        bool Asked;
        bool Uploaded;
    };
    // A length of 4 is just too short and 16385 just too long; both end without a question. 9000
    // is within the limits and depends on the answer.
    const std::vector<TCase> cases = {
        {4, 1, false, false}, {9000, 1, true, true}, {9000, 2, true, false}, {16385, 1, false, false}, {65535, 1, false, false},
    };
    TProgramSession s(17);
    ASSERT_TRUE(s.Start(17));
    std::size_t uploads = 0;
    for (const TCase& c : cases) {
        // Emptied for each case, so the size below counts this case's questions alone.
        s.Questions.clear();
        s.Answer = c.Answer;
        // At most 9000 bytes are put in memory. The two longer cases are refused by their length
        // alone, so the bytes behind the header are not needed.
        TBytes memory = Image(static_cast<std::size_t>(std::min(c.Length, 9000)));
        // For the capped cases the header must state the length under test instead of 9000: 16385
        // is 0x4001 and gives 0x01, 0x40.
        memory[0] = static_cast<std::uint8_t>(c.Length);
        memory[1] = static_cast<std::uint8_t>(c.Length >> 8);
        s.Program->SetMemory(0, memory);
        s.Thread().QueueZekUpload();
        // A refused upload posts its message as well, so the expected total grows by one in every
        // case.
        ASSERT_TRUE(s.WaitUploads(++uploads)) << c.Length;
        const auto last = s.Session.Target.MessagesWithCode(WM_VX_PROGRAMUPLOAD).back();
        // The message carries the length found in memory even when the upload was refused; only
        // WParam tells whether there is an image.
        EXPECT_EQ(last.LParam, c.Length);
        EXPECT_EQ(last.WParam != 0, c.Uploaded) << c.Length;
        EXPECT_EQ(s.Questions.size(), c.Asked ? 1u : 0u) << c.Length;
        if (c.Uploaded) {
            EXPECT_EQ(s.Uploads.back(), memory);
        }
    }
}

TEST(ProgramTransfer, TheEleventhUploadAfterTenUnfinishedOnesPostsItsFailure)
{
    TProgramSession s(17);
    s.Session.Motor().SetRegister(168, OlderZekModule);
    ASSERT_TRUE(s.Start(17));
    // The module type must be known before the first upload is queued, since the behaviour tested
    // here belongs to this module.
    ASSERT_TRUE(WaitUntil([&] { return s.Thread().ModuleType() == OlderZekModule; }, ProgramJobBoundMs));
    // A stated length of 4 is below the least accepted one, so each upload ends after reading the
    // header.
    s.Program->SetMemory(0, {4, 0});
    for (int i = 1; i <= 11; ++i) {
        s.Thread().QueueZekUpload();
        // Waiting for each result keeps the jobs from piling up and ties message i to upload i.
        ASSERT_TRUE(s.WaitUploads(static_cast<std::size_t>(i))) << i;
    }
    const auto posted = s.Session.Target.MessagesWithCode(WM_VX_PROGRAMUPLOAD);
    // Index 9 is the tenth upload, which still reports the length it read. Index 10 is the
    // eleventh, which reports zero because it asked the motor nothing: eleven messages, but ten
    // 'c' frames.
    EXPECT_EQ(posted[9].LParam, 4);
    EXPECT_EQ(posted[10].WParam, 0);
    EXPECT_EQ(posted[10].LParam, 0);
    EXPECT_EQ(FramesWith(*s.Session.Line, 'c'), 10u);
    // The count starts again: the next one reads the memory.
    s.Thread().QueueZekUpload();
    ASSERT_TRUE(s.WaitUploads(12));
    EXPECT_EQ(FramesWith(*s.Session.Line, 'c'), 11u);
}

TEST(ProgramTransfer, EZekJobsWaitForTheFirmwareThatTakesThem)
{
    TProgramSession s(6);
    // Version 132 is one below the first that gets the poll.
    ASSERT_TRUE(s.Start(6, 132));
    s.Thread().ResetPollList();
    s.Thread().QueueReadRegister(255, 5, -1, true, 2);
    // The cyclic read of register 5 sends 'P' frames, which serve as a clock: after twenty of them
    // the poll list has had ample chance to send a status command.
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= 20; }, ProgramJobBoundMs));
    EXPECT_EQ(FramesWith(*s.Session.Line, 0x91), 0u);
    s.Thread().FFirmwareVersion = 133;
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 0x91) >= 1; }, ProgramJobBoundMs));
    // The frame holds the address 255, the count of bytes that follow, and the one byte 0 as the
    // status sub-command.
    EXPECT_EQ(ParamsOf(*s.Session.Line, 0x91).front(), (TBytes{0xFF, 1, 0}));
}

// The pages still show the family chosen offline (a file's, say) while the link identifies
// another motor: the program module's status poll follows the motor found, not the pages.
TEST(ProgramCommands, TheStatusPollAsksOnlyAMotorThatTakesProgramCommands)
{
    struct TCase {
        int MotorFamily;
        // Preset before the connect, so it may disagree with the motor that is then found.
        int PagesFamily;
        bool Asked;
    };
    // The first row fails if the poll follows the pages, because it would then ask a motor of
    // family 0; the last fails the other way round, because the poll would stay silent.
    const TCase cases[] = {
        {0, 17, false},
        {17, 17, true},
        {17, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.MotorFamily) + " under pages of " + std::to_string(c.PagesFamily));
        TComSession session(c.MotorFamily);
        if (c.MotorFamily == 17)
            TSimProgramModule::Install(session.Motor(), 17);
        session.Line->SetPacingBaud(0);
        // As the family switch leaves them before the connect.
        session.Thread->FFamily = c.PagesFamily;
        session.Thread->FIdentFamily = c.PagesFamily;
        ASSERT_TRUE(session.StartAndIdentify());
        session.Thread->ResetPollList();
        // This read keeps 'P' frames coming, so the wait below also ends for a motor that is
        // rightly never asked.
        session.Thread->QueueReadRegister(255, 5, -1, true, 2);
        // Many rounds of the poll list, or the first status command.
        WaitUntil([&] { return FramesWith(*session.Line, 'a') > 0 || FramesWith(*session.Line, 'P') >= 20; },
                  ProgramJobBoundMs);
        EXPECT_EQ(FramesWith(*session.Line, 'a') > 0, c.Asked);
    }
}

// The same moment for the big servos' status poll: the pages' family and the firmware version
// may still be a previous motor's, and the poll must follow the motor just found.
TEST(ProgramCommands, TheBigServoStatusPollAsksOnlyAMotorWhoseFirmwareTakesIt)
{
    // The low 13 bits of register 1 hold the firmware version.
    constexpr int FirmwareBits = 0x1FFF;
    struct TCase {
        const char* Name;
        int MotorFamily;
        int MotorFirmware;
        int PagesFamily;
        int FirmwareBefore;  // the link's, from the motor before
        bool Asked;
    };
    // 132 and 140 lie on either side of 133, the first version that is polled. In the first two
    // rows the stale values alone would allow the poll; in the third they alone would forbid it.
    const TCase cases[] = {
        {"a small servo under the pages of a big servo", 0, 140, 6, 140, false},
        {"an old big servo after a newer one", 6, 132, 6, 140, false},
        {"a new big servo under the pages of a small servo", 6, 140, 0, 0, true},
        {"a new big servo under its own pages", 6, 140, 6, 140, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComSession session(c.MotorFamily);
        if (c.MotorFamily == 6)
            TSimProgramModule::Install(session.Motor(), 6);
        // Just the version bits are exchanged, so the rest of the register, which identification
        // may need, stays as the simulator set it.
        session.Motor().SetRegister(1, (session.Motor().Register(1) & ~FirmwareBits) | c.MotorFirmware);
        session.Line->SetPacingBaud(0);
        // As the family switch and the motor before leave them.
        session.Thread->FFamily = c.PagesFamily;
        session.Thread->FIdentFamily = c.PagesFamily;
        session.Thread->FFirmwareVersion = c.FirmwareBefore;
        ASSERT_TRUE(session.StartAndIdentify());
        session.Thread->ResetPollList();
        session.Thread->QueueReadRegister(255, 5, -1, true, 2);
        WaitUntil([&] { return FramesWith(*session.Line, 0x91) > 0 || FramesWith(*session.Line, 'P') >= 20; },
                  ProgramJobBoundMs);
        EXPECT_EQ(FramesWith(*session.Line, 0x91) > 0, c.Asked);
    }
}

TEST(ProgramCommands, OutputsAndStepTravelInTheFamilysLayout)
{
    struct TCase {
        int Family;
        bool EZek;
        int Sub, First, Second;
        std::uint8_t Command;
        TBytes Params;
    };
    // After the address comes the count of the bytes that follow. Outputs send the sub-command and
    // two mask bytes, so 3; a step sends the sub-command and two words, low byte first, so 5, with
    // 0x1234 travelling as 0x34, 0x12.
    const std::vector<TCase> cases = {
        {17, false, psOutputs, 0x05, 0x02, 'a', {0xFF, 3, 5, 0x05, 0x02}},
        {17, false, psStep, 0x1234, 0x0506, 'a', {0xFF, 5, 4, 0x34, 0x12, 0x06, 0x05}},
        {6, true, psStart, 0, 0, 0x91, {0xFF, 1, 1}},
    };
    for (const TCase& c : cases) {
        TProgramSession s(c.Family);
        ASSERT_TRUE(s.Start(c.Family));
        if (c.EZek)
            s.Thread().QueueEZekCommand(c.Sub, c.First, c.Second);
        else
            s.Thread().QueueZekCommand(c.Sub, c.First, c.Second);
        ASSERT_TRUE(WaitUntil([&] { return !s.ReplyStates.empty(); }, ProgramJobBoundMs));
        EXPECT_EQ(ParamsOf(*s.Session.Line, c.Command).back(), c.Params) << c.Family << " " << c.Sub;
    }
}

// The simulated steppers switch their outputs (register 19) by the command's two masks.
TEST(ProgramCommands, TheSteppersOutputCommandSetsAndClearsRegister19)
{
    struct TCase {
        int Family;
        std::int32_t Before;
        int Set, Clear;
        std::int32_t After;
    };
    // The result is the old value without the clear bits, plus the set bits: 0x1F0 without 0x10 is
    // 0x1E0, and with 0x03 it is 0x1E3. Bits named by neither mask must survive.
    const TCase cases[] = {
        {17, 0x00, 0x01, 0x00, 0x01},
        {17, 0x05, 0x00, 0x01, 0x04},
        {1, 0x1F0, 0x03, 0x10, 0x1E3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Family);
        TProgramSession s(c.Family);
        vxsim::SetModuleStatus(s.Session.Motor(), {4});  // family 1 takes them with a program module
        ASSERT_TRUE(s.Start(c.Family));
        s.Session.Motor().SetRegister(19, c.Before);
        s.Thread().QueueZekCommand(psOutputs, c.Set, c.Clear);
        ASSERT_TRUE(WaitUntil([&] { return !s.ReplyStates.empty(); }, ProgramJobBoundMs));
        EXPECT_EQ(s.Session.Motor().Register(19), c.After);
    }
}

TEST(ProgramCommands, OutputsOnAServoPackBothMasksInOneByte)
{
    TProgramSession s(6);
    ASSERT_TRUE(s.Start(6));
    s.Thread().QueueEZekCommand(psOutputs, 0x05, 0x02);
    ASSERT_TRUE(WaitUntil([&] { return !s.ReplyStates.empty(); }, ProgramJobBoundMs));
    // The set mask fills the low four bits and the clear mask the high four: 0x02 shifted up by
    // four, with 0x05, is 0x25. The count is therefore 2, where the stepper layout needs 3.
    EXPECT_EQ(ParamsOf(*s.Session.Line, 0x91).back(), (TBytes{0xFF, 2, 5, 0x25}));
}

TEST(ProgramPassword, FramesAsTheSimulatorRecordsThem)
{
    {
        TProgramSession s(6);
        ASSERT_TRUE(s.Start(6));
        // The password calls run on the test's own thread, so the run loop is paused first and
        // does not use the line at the same time.
        s.Thread().Pause(false);
        EXPECT_TRUE(s.Thread().SetPassword(""));
        s.Thread().Resume(false);
        TBytes expected{0xFF, 26, 6, 24};
        // The count 26 covers the sub-command, the length byte and a fixed field of 24 bytes.
        expected.resize(expected.size() + 24, 0);
        EXPECT_EQ(ParamsOf(*s.Session.Line, 0x91).back(), expected);
        EXPECT_FALSE(s.Thread().FProgramProtected);
    }
    // On a stepper the password goes through register 24 one value at a time: after 331 and 1 come
    // the length and then each character. The password "0" ends with 99 in place of a length.
    for (const auto& [password, expected] : std::vector<std::pair<std::string, std::vector<int>>>{
             {"0", {331, 1, 99}}, {"ab12", {331, 1, 4, 'a', 'b', '1', '2'}}}) {
        TProgramSession s(17);
        ASSERT_TRUE(s.Start(17));
        s.Thread().Pause(false);
        EXPECT_TRUE(s.Thread().SetPassword(password));
        s.Thread().Resume(false);
        EXPECT_EQ(WritesOf(*s.Session.Line, 24), expected) << password;
        EXPECT_EQ(s.Program->Password(), password == "0" ? "" : password);
    }
}

TEST(ProgramPassword, UnlockOnAServoClearsTheProtection)
{
    TProgramSession s(6);
    ASSERT_TRUE(s.Start(6));
    s.Thread().Pause(false);
    ASSERT_TRUE(s.Thread().SetPassword("Zk42"));
    // Protection has to be seen switched on first, or the check after the unlock would prove
    // nothing.
    EXPECT_TRUE(s.Thread().IsProtectedServo());
    EXPECT_TRUE(s.Thread().SendPassword(255, 1, "Zk42"));
    EXPECT_FALSE(s.Thread().IsProtectedServo());
    s.Thread().Resume(false);
    // The count 6 is the sub-command 8, the length 4 and the four characters. Unlike the frame
    // that sets a password, this one is not filled up to 24.
    EXPECT_EQ(ParamsOf(*s.Session.Line, 0x91).back(), (TBytes{0xFF, 6, 8, 4, 'Z', 'k', '4', '2'}));
}

TEST(ProgramPassword, FailuresArePassedOnAndFamily0SendsNothing)
{
    TProgramSession s(17);
    ASSERT_TRUE(s.Start(17));
    s.Thread().Pause(false);
    s.Session.Motor().SetFault({TSimFault::NoAck});
    EXPECT_FALSE(s.Thread().SetPassword("ab12"));
    EXPECT_FALSE(s.Thread().SendPassword(255, 1, "ab12"));
    // The fault is removed before the family changes, so the last refusal can come only from the
    // family.
    s.Session.Motor().ClearFault();
    s.Thread().FFamily = 0;
    // With an empty record, any frame seen afterwards must come from the call below.
    s.Session.Line->ClearRecord();
    EXPECT_FALSE(s.Thread().SendPassword(255, 1, "ab12"));
    EXPECT_TRUE(s.Session.Line->Frames().empty());
    s.Thread().Resume(false);
}

} // namespace
