// A big servo whose program module holds a program protected by a password before the window
// first connects: the connect asks once; a wrong password or Cancel leaves the program where it
// is, the session stays and says the program is protected, and only the user's next request asks
// again.
#include "SessionKit.h"
#include "SimOptions.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "plov/PlovEvent.h"
#include "plov/gui/PlovWare.h"

#include <QLabel>

#include <algorithm>
#include <tuple>

using namespace vxtest;

namespace {

constexpr int ProtectedConnectFamily = 6;
constexpr std::int32_t ProtectedConnectBit = 1 << 4;  // register 237
const char* const ProtectedConnectPassword = "abc123";

// A move, a wait and a jump, as the program builds it for a Vox800 (99 bytes).
const std::vector<std::uint8_t> ProtectedConnectImage{
    0x63, 0x00, 0xa1, 0x39, 0x00, 0x91, 0x0d, 0x07, 0x75, 0x20, 0x00, 0x4c, 0x03, 0x20, 0x02, 0x48, 0x25,
    0x20, 0x02, 0x48, 0x02, 0x20, 0x00, 0x4c, 0x06, 0x43, 0x0a, 0x47, 0x28, 0x3f, 0x00, 0x2a, 0xe8, 0x03,
    0x4a, 0x31, 0x07, 0x40, 0x67, 0x43, 0x0a, 0x3f, 0x20, 0x8c, 0xf9, 0x6f, 0x20, 0x00, 0x48, 0x05, 0x01,
    0x21, 0xfa, 0x4d, 0x0c, 0x45, 0x0c, 0x31, 0x14, 0x8c, 0xfa, 0x88, 0xda, 0x00, 0xa2, 0x1d, 0x00, 0x20,
    0x02, 0x17, 0x00, 0x00, 0x02, 0x00, 0x03, 0x11, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0xe8, 0x00, 0x02,
    0x00, 0x00, 0x08, 0x01, 0x00, 0xfa, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xaf};

enum class TConnectUnlockAnswer { WrongPassword, Cancel };
// Fresh settings start the window on the small servo; the stored family on the motor's pages.
enum class TConnectStart { Fresh, StoredFamily };

class ProtectedAtConnect : public TSessionFixture,
                           public testing::WithParamInterface<std::tuple<TConnectUnlockAnswer, TConnectStart>> {
protected:
    ProtectedAtConnect() { RealForms = true; }
    ~ProtectedAtConnect() override { Close(); }

    void SetUp() override
    {
        Line = &MotorOn(1, ProtectedConnectFamily);
        Motor = Line->Motor();
        // As vxsim --family 6 --password abc123 builds it.
        vxsim::TSimOptions options = vxsim::ParseSimOptions(
            {"--pty", "--family", std::to_string(ProtectedConnectFamily), "--password", ProtectedConnectPassword});
        options.Program = ProtectedConnectImage;
        Program = vxsim::BuildSimMotor(*Motor, options);
    }

    void AnswerTheConnectsPrompt(TConnectUnlockAnswer answer)
    {
        if (answer == TConnectUnlockAnswer::WrongPassword) {
            AnswerUnlockWithPassword(Modal, "wrong1");
            return;
        }
        Modal.Answers["Form5"] = [](QDialog& dialog) {
            static_cast<vx::TForm5&>(dialog).CancelClick();
            return dialog.result();
        };
    }

    int Prompts() const { return static_cast<int>(std::count(Modal.Shown.begin(), Modal.Shown.end(), "Form5")); }

    // Reads of the identity word: one at every connect.
    int Identifications() const
    {
        const auto frames = Line->Frames();
        return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) {
            return f.Command == 'P' && f.Params.size() >= 2 && f.Params[1] == 1;
        }));
    }

    // The link runs its polls with nothing left to do from the connect.
    bool Settled()
    {
        vx::ComThread& link = *Window->Link();
        if (!WaitUntil([&] {
                return link.FState == vx::csRunQueue && Window->FOnline && !Window->FProgramChoicePending &&
                       link.IsQueueEmpty();
            }, 60000))
            return false;
        // A reconnect that a resume forces takes its identification within a second or two.
        const std::size_t seen = Line->Frames().size();
        return WaitUntil([&] { return Line->Frames().size() > seen + 150; }, 60000);
    }

    vx::TPlovWare& Editor() { return Programming->Editor(); }

    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

} // namespace

TEST_P(ProtectedAtConnect, TheConnectAsksOnceAndOnlyTheUsersRequestAsksAgain)
{
    AnswerTheConnectsPrompt(std::get<0>(GetParam()));
    if (std::get<1>(GetParam()) == TConnectStart::StoredFamily) {
        Seed("ComPort", 0);
        Seed("Baudrate", 1);
        Seed("LastGeneration", vx::TfrmVeltrix::StoredGeneration(ProtectedConnectFamily));
    }
    Start();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Prompts() >= 1; }, 60000));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Prompts(), 1);
    // The connect, and at most the one re-identification of the unlock's resume.
    EXPECT_LE(Identifications(), 2);
    EXPECT_TRUE(Window->FOnline);
    EXPECT_TRUE(Window->Link()->MotorConnected());
    EXPECT_TRUE(Editor().ProgramIsEmpty());
    EXPECT_EQ(Program->Memory(0, ProtectedConnectImage.size()), ProtectedConnectImage);
    EXPECT_TRUE(Motor->Register(237) & ProtectedConnectBit);
    EXPECT_EQ(Window->lblMotorInfo->text().toStdString(), "Zek is password protected");

    AnswerUnlockWithPassword(Modal, ProtectedConnectPassword);
    Editor().State().Raise(vx::peUpload, 0, 0);
    EXPECT_EQ(Prompts(), 2);
    EXPECT_FALSE(Motor->Register(237) & ProtectedConnectBit);
    EXPECT_TRUE(WaitUntil([&] { return !Editor().ProgramIsEmpty(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Answers, ProtectedAtConnect,
                         testing::Combine(testing::Values(TConnectUnlockAnswer::WrongPassword, TConnectUnlockAnswer::Cancel),
                                          testing::Values(TConnectStart::Fresh, TConnectStart::StoredFamily)),
                         [](const auto& info) {
                             const bool wrong = std::get<0>(info.param) == TConnectUnlockAnswer::WrongPassword;
                             const bool fresh = std::get<1>(info.param) == TConnectStart::Fresh;
                             return std::string(wrong ? "WrongPassword" : "Cancel") + (fresh ? "Fresh" : "StoredFamily");
                         });
