// A file opened while no motor is known, in the moment after the link found one and before the
// window took it: the motor was never asked whether to take the file, so it gets none of it.
#include "LoadIntoMotorKit.h"

#include "link/ComThread.h"
#include "setupfile/HexStreamText.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

using namespace vxtest;

namespace {

class OfflineLoadMoment : public TLoadIntoMotorFixture {};

TEST_F(OfflineLoadMoment, TheMotorJustFoundGetsNoWriteOfTheFile)
{
    Attach();
    AnswerTransfer(true);
    const std::filesystem::path path = Dir / "offline.vox";
    const std::string program = "VOX00-ZEK Data = " + vx::StreamToHexText(std::vector<std::uint8_t>(64, 'p'));
    WriteSetupLines(path, {"[Vox Setup file]", "[Halvex]", "[Motor type 3]", "Max velocity = 1500", program,
                           "[ModuleType 0]"});
    Window->StartUp("");
    vx::ComThread& link = *Window->Link();
    // Served until the link runs its queue; then the window is left alone, not yet told.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (link.FState != vx::csRunQueue && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(link.FState.load(), vx::csRunQueue);
    ASSERT_FALSE(Window->FOnline) << "the window took the motor before the load";
    Boxes.Shown.clear();
    Window->FLoadSetupFile(path.string());
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_NE(Boxes.Shown.back().Text.find(path.string()), std::string::npos) << Boxes.Shown.back().Text;
    EXPECT_NE(Boxes.Shown.back().Text.find("nothing of the file was written"), std::string::npos);
    EXPECT_TRUE(Editor.Events.empty()) << "the program went to the motor";
    ASSERT_TRUE(WaitOnline());
    WaitUntil([&] { return Window->FSerialNumber == 4711 && link.IsQueueEmpty(); }, 30000);
    Drain();
    for (const TOnlineWrite& write : OnlineWritesOf(Line->Frames()))
        EXPECT_NE(write.Reg, 5) << "5 := " << write.Value;
    for (const vxsim::TSimFrame& frame : Line->Frames())
        EXPECT_NE(frame.Command, 'a') << "a program command";
    EXPECT_NE(Motor->Register(5), 1500);
    EXPECT_NE(Window->FileName(), path.string());
}

} // namespace
