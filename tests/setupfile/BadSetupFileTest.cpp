// Files that are no good setup file, opened while a simulated Vox140 is connected: each is
// refused before anything changes. The motor gets no write and no program, the sheet keeps its
// program, the window its file name, and the message names the file and the reason.
#include "LoadIntoMotorKit.h"

#include "setupfile/HexStreamText.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;

std::string BadFileBytes(const TOnlineLines& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

void PutBadFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class BadSetupFile : public TLoadIntoMotorFixture {};

TEST_F(BadSetupFile, IsRefusedBeforeAnythingChanges)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::string program = "VOX00-ZEK Data            = " + vx::StreamToHexText(std::vector<std::uint8_t>(200, 'p'));
    const std::string good = BadFileBytes(SavedWith({{"VOX00-ZEK Data", program}}));
    const std::size_t hexAt = good.find("VOX00-ZEK Data");
    ASSERT_NE(hexAt, std::string::npos);

    std::string digitChanged = good;
    const std::size_t digit = hexAt + 28 + 8 + 11;
    digitChanged[digit] = digitChanged[digit] == '0' ? '1' : '0';
    std::string random(4096, '\0');
    std::mt19937 generator(83);
    for (char& c : random)
        c = static_cast<char>(generator());
    const std::string otherFamily =
        BadFileBytes({"[Vox Setup file]", "[Halvex]", "[Motor type 82]", "[Encoder type: 0]", "Max velocity = 100", program,
               "[ModuleType 0]"});

    struct TBadFile {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        const char* Reason;
        // The start of an information box shown before the message; none for most files.
        const char* Informed = nullptr;
    };
    const TBadFile files[] = {
        {"cut inside the program's hex", [&](const fs::path& p) { PutBadFile(p, good.substr(0, hexAt + 100)); }, "cut short"},
        {"one hex digit changed", [&](const fs::path& p) { PutBadFile(p, digitChanged); }, vx::HexChecksumText},
        {"cut in the middle", [&](const fs::path& p) { PutBadFile(p, good.substr(0, good.size() / 2)); }, "cut short"},
        {"without the line end of its last line",
         [&](const fs::path& p) { PutBadFile(p, good.substr(0, good.size() - 2)); }, "no line end"},
        {"missing", [](const fs::path&) {}, "No such file or directory"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "pipe"},
        {"random bytes", [&](const fs::path& p) { PutBadFile(p, random); }, "no setup file"},
        {"a Dul85 file with a program", [&](const fs::path& p) { PutBadFile(p, otherFamily); }, "no program module",
         "This setup file is not compatible with this motor type.\nThe motor parameters will not be loaded."},
    };
    Window->SetFileName((Dir / "before.vox").string());
    const std::string nameBefore = Window->FileName();
    Window->FUnsavedInMotor = false;
    int index = 0;
    for (const TBadFile& file : files) {
        SCOPED_TRACE(file.Name);
        const fs::path path = Dir / ("bad" + std::to_string(index++) + ".vox");
        file.Make(path);
        const int resets = Editor.Resets;
        Boxes.Shown.clear();
        Informed.clear();
        InformedTexts.clear();
        Line->ClearRecord();
        AnswerTransfer(true);
        const auto start = std::chrono::steady_clock::now();
        Window->FLoadSetupFile(path.string());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // What the link would have sent is on the wire by then.
        EXPECT_FALSE(WaitUntil([&] { return !OnlineWritesOf(Line->Frames()).empty(); }, 500));
        Drain();
        for (const vxsim::TSimFrame& frame : Line->Frames())
            EXPECT_TRUE(frame.Command != 'R' && frame.Command != 'a') << "command " << int(frame.Command);
        EXPECT_EQ(Editor.Resets, resets);
        EXPECT_TRUE(Editor.LoadedSources.empty());
        EXPECT_TRUE(Editor.Events.empty());
        EXPECT_EQ(Window->FileName(), nameBefore);
        EXPECT_FALSE(Window->FUnsavedInMotor);
        EXPECT_TRUE(Window->FOnline);
        ASSERT_FALSE(Boxes.Shown.empty());
        const std::string& text = Boxes.Shown.back().Text;
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_NE(text.find(file.Reason), std::string::npos) << text;
        // No box promises what is not done.
        for (const std::string& informed : InformedTexts)
            EXPECT_EQ(informed.find("will be loaded"), std::string::npos) << informed;
        if (file.Informed)
            EXPECT_EQ(InformedTexts, std::vector<std::string>{file.Informed});
        else
            EXPECT_TRUE(InformedTexts.empty());
        // The number the caption shows is the system's own, and only where the system refused.
        EXPECT_EQ(Boxes.Shown.back().Caption.find("17"), std::string::npos) << Boxes.Shown.back().Caption;
    }
}

} // namespace
