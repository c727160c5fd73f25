// The setup file saved from a main window on test tables with its module pages: the lines
// through the file, the program line, the module sections, failures, and the save commands.
#include "PagesFixture.h"
#include "FullDisk.h"
#include "ScriptedChoosers.h"
#include "TempDir.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "params/EditModel.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFiles.h"

#include <QAction>
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

// Binary mode hands back the bytes as they lie on disk, CR LF pairs and single-byte characters
// included. A file that cannot be opened reads as an empty string, so the comparisons that follow
// fail instead of this helper.
std::string ReadSaved(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a file that ends in CR LF; a line without its CR LF fails the test.
TLines LinesOf(const fs::path& path)
{
    const std::string text = ReadSaved(path);
    TLines lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // The failure is recorded without leaving the test; the whole lines found before the loose
        // tail are still returned to the caller.
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(at);
            break;
        }
        lines.push_back(text.substr(at, end - at));
        // Steps over both characters, so a file that ends in CR LF leaves at equal to the size and
        // no empty last line is added.
        at = end + 2;
    }
    return lines;
}

// The lines after the first one equal to head, up to count of them.
TLines After(const TLines& lines, const std::string& head, std::size_t count)
{
    auto at = std::find(lines.begin(), lines.end(), head);
    // A missing head gives an empty list, which no comparison with expected lines or with a
    // section size accepts.
    if (at == lines.end())
        return {};
    ++at;
    // Callers may ask for more lines than there are. Asking for 40 and getting 30 shows that the
    // section runs to the end of the file.
    return TLines(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, lines.end() - at)));
}

bool CommandsHas(const TLines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Puts the save code on top of the pages fixture: a scripted chooser stands in for the file
// dialog, and fixed texts replace the language library so that the boxes' wording can be compared.
// The tests set register values through the fixture's messages and then read the file or the lines
// back.
class SaveCommands : public TPagesFixture {
protected:
    SaveCommands()
    {
        auto chooser = std::make_unique<TScriptedSaveChooser>();
        // The pointer is taken before the chooser moves into Attach; through it the tests set the
        // name to choose and count the calls.
        Chooser = chooser.get();
        Files = vx::TSetupFiles::Attach(*Window, Pages.get(), std::move(chooser));
        // The message texts of the default library that the commands show.
        Window->SetTextSources(
            [](int id) -> std::string {
                switch (id) {
                case 2019: return "Error saving the file <";
                case 2020: return "Save error!";
                case 2029: return "Do you really want to overwrite the existing file ?";
                case 2030: return "Please observe";
                default: return {};
                }
            },
            {});
    }
    ~SaveCommands() override
    {
        // The window goes first, while Files and the other members still exist, and what is still
        // posted is delivered before they are destroyed in turn.
        Window.reset();
        Drain();
    }

    // Saves and delivers the posted mark.
    bool Save(const fs::path& path)
    {
        // The result is taken before the drain and is that of the save itself. The modified marks
        // are cleared by a posted message, so a test that looks at them needs the drain as well.
        const bool saved = Files->SaveSetupFile(path.string());
        Drain();
        return saved;
    }

    void FsStatus(std::vector<std::uint8_t> bytes)
    {
        // The message carries the address and the size of this function's own copy, which is gone
        // once the function returns. The report therefore has to be taken over while Send runs.
        Send(vx::WM_VX_FIELDBUSSTATUS, reinterpret_cast<std::intptr_t>(bytes.data()),
             static_cast<std::intptr_t>(bytes.size()));
    }

    // A status report of the FS module: baud code 1, address 5, group 7, the block in mode.
    static std::vector<std::uint8_t> FsReport(std::uint8_t mode)
    {
        std::vector<std::uint8_t> bytes(41, 0);
        bytes[4] = 1;
        // The saved section counts this one from zero: address 5 comes out as "FS_Address = 4",
        // while baud code 1 and group 7 come out unchanged.
        bytes[5] = 5;
        bytes[6] = 7;
        bytes[8] = mode;
        // Low byte first: 10485 is 0x28F5, so 0xF5 goes to byte 9 and 0x28 to byte 10, and the
        // file shows "DefaultVelocity = 10485".
        bytes[9] = 10485 & 0xFF;
        bytes[10] = 10485 >> 8;
        return bytes;
    }

    TTempDir Dir;
    TScriptedSaveChooser* Chooser = nullptr;
    std::unique_ptr<vx::TSetupFiles> Files;
};

// Four lines are compared after the filter head although the page has four rows and a module
// section follows. With the module head in fourth place, the row without efSavable is shown to
// have written nothing.
TEST_F(SaveCommands, ValuesThroughTheFile)
{
    TTestTable table;
    // The literal is split after \xDC because a hex escape takes in all hex digits that follow,
    // and the "be" of the caption would be read as part of it.
    table.Pages = {PageRow("Main"),
                   EditRow("Max velocity", 5, 1 | vx::efSavable | vx::efEditable, 0.5),
                   EditRow("Not saved", 6, 1 | vx::efEditable, 1.0),
                   EditRow("\xDC" "bertemperatur", 7, 1 | vx::efSavable, 1.0),
                   CheckBoxRow("Bit 3", 36, 3)};
    table.Status = {PageRow("DummyPage")};
    table.Test = {PageRow("DummyPage")};
    Tables[0] = table;
    Switch(0);
    // The row's factor of 0.5 leaves no trace in the file: 1000 is reported and 1000 is saved.
    Report(5, 1000);
    // 0xFFFB is 65531; taken as a signed 16-bit value that is 65531 - 65536 = -5.
    Report(7, 0xFFFB);
    // 0x0F has bit 3 set and saves as 1; 0x07, reported later, has it clear and saves as 0.
    Report(36, 0x0F);
    const fs::path path = Dir / "values.vox";
    ASSERT_TRUE(Save(path));
    const TLines lines = LinesOf(path);
    // In register units, a 16-bit value sign-extended, the bit field shifted down.
    EXPECT_EQ(After(lines, "[Filter Type 2]", 4),
              (TLines{"Max velocity              = 1000", "\xDC" "bertemperatur            = -5",
                      "Bit 3                     = 1", "[ModuleType 0]"}));
    // The byte 0xDC must stand directly before the rest of the word. Written as UTF-8, the letter
    // would take two other bytes and the first search would find nothing.
    EXPECT_EQ(ReadSaved(path).find("\xDC" "ber"), ReadSaved(path).find("bertemperatur") - 1);
    Report(36, 0x07);
    ASSERT_TRUE(Save(path));
    EXPECT_TRUE(CommandsHas(LinesOf(path), "Bit 3                     = 0"));
}

TEST_F(SaveCommands, FilterLineByFamily)
{
    TTestTable table;
    table.Pages = {PageRow("Filter")};
    for (int reg = 102; reg <= 105; ++reg)
        table.Pages.push_back(EditRow("Filter word", reg, 1 | vx::efEditable, 1.0));
    table.Status = {PageRow("DummyPage")};
    table.Test = {PageRow("DummyPage")};
    Tables[0] = table;
    Switch(0);
    Report(102, 10468);
    Report(103, 47394);
    // Register 105 is left unreported at this point. Its later change to 1, with the other three
    // words untouched, is what turns the answer to type 2.
    Report(104, 7930);
    EXPECT_FALSE(Files->IsFilterType2());
    Report(105, 1);
    EXPECT_TRUE(Files->IsFilterType2());
    // The type was 2 a moment ago, yet after the switch to 17 the lines hold no filter head of
    // either kind.
    Switch(17);
    TLines lines;
    Files->GetSetupLines(lines);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("[Filter"); }), 0);
}

TEST_F(SaveCommands, ProgramLineThroughTheEditor)
{
    Switch(0);
    // The three bytes are 61 62 63 in hex. The line puts their count, 00000003, in front and their
    // sum behind: 97 + 98 + 99 = 294, which is 00000126.
    Editor.Source = {'a', 'b', 'c'};
    Editor.Modified = true;
    const fs::path path = Dir / "program.vox";
    ASSERT_TRUE(Save(path));
    TLines lines = LinesOf(path);
    // Without two lines the index size() - 2 below would wrap around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "VOX00-ZEK Data" + std::string(11, ' ') + " = 0000000361626300000126");
    EXPECT_EQ(lines.back(), "[ModuleType 0]");
    EXPECT_FALSE(Editor.Modified);
    EXPECT_EQ(Editor.ModifiedClears, 1);

    // An empty program writes no line at all rather than one with a zero count, so the file is
    // exactly one line shorter.
    Editor.Source.clear();
    ASSERT_TRUE(Save(path));
    const TLines without = LinesOf(path);
    EXPECT_EQ(without.size(), lines.size() - 1);
    EXPECT_EQ(without.back(), "[ModuleType 0]");
}

TEST_F(SaveCommands, AbsoluteEncoderMakesTheTypeOneForGood)
{
    Switch(0);
    Queue.AbsEncoderFitted = true;
    TLines lines;
    Files->GetSetupLines(lines);
    EXPECT_EQ(lines.at(3), "[Encoder type: 1]");
    // The first call stored the type in the window. Taking the encoder away again must not bring
    // it back to 0.
    Queue.AbsEncoderFitted = false;
    lines.clear();
    Files->GetSetupLines(lines);
    EXPECT_EQ(lines.at(3), "[Encoder type: 1]");
    EXPECT_EQ(Window->FEncoderType, 1);
}

TEST_F(SaveCommands, EthernetModuleSection)
{
    Switch(0);
    vx::TEthernetBlock block{};
    // The highest byte comes first and each part is padded to three places with blanks: the last
    // byte 0x0A is written as " 10", and the mask 0xFFFFFF00 ends in "  0".
    PutRegister(block, 3, 0xC0A8000A);
    PutRegister(block, 4, 0xFFFFFF00);
    PutRegister(block, 5, 0xC0A80001);
    // Registers 16, 24 and 25 feed the first input and the first two outputs. The file holds the
    // place in the selection list and not the register value: 35 is saved as 26, and 458752 as 98.
    PutRegister(block, 16, 35);
    PutRegister(block, 24, 36);
    PutRegister(block, 25, 458752);
    Info(RecordOf(52), &block);
    const fs::path path = Dir / "ethernet.vox";
    ASSERT_TRUE(Save(path));
    const TLines lines = LinesOf(path);
    const TLines section = After(lines, "[ModuleType 52]", 40);
    // One head, 13 settings, 8 cyclic inputs and 8 cyclic outputs make 30 lines, which puts the
    // first input at index 14 and the first output at 22.
    ASSERT_EQ(section.size(), 30u);
    EXPECT_EQ(section[0], "[EthernetModuleType 52]");
    EXPECT_EQ(TLines(section.begin() + 1, section.begin() + 4),
              (TLines{"IPAddr = 192.168.  0. 10", "SubNetMask = 255.255.255.  0", "DefGate = 192.168.  0.  1"}));
    const char* keys[] = {"IPAddr", "SubNetMask", "DefGate", "useDHCP", "EthErrorHandlingSelection", "StationAlias",
                          "PollDivision", "PowerUpBlankNameSelection", "MirrorRegsEthernetModbusTCP", "EtherCatDSP402",
                          "Use8RW_IO", "UseeZekIO", "ModbusTCPTimeout"};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_TRUE(section[i + 1].starts_with(std::string(keys[i]) + " = ")) << section[i + 1];
    EXPECT_EQ(section[14], "CyclicInput1 = 26");
    EXPECT_EQ(section[22], "CyclicOutput1 = 27");
    EXPECT_EQ(section[23], "CyclicOutput2 = 98");
    EXPECT_EQ(lines.back(), "CyclicOutput8 = " + std::to_string(Window->CyclicOutput[7]->currentIndex()));
}

TEST_F(SaveCommands, DeviceNetSection)
{
    Switch(0);
    Info(RecordOf(5));
    // The values come from the dialog's lists, and the index is written as it is: entry 12 gives
    // "DeviceNetNodeId = 12".
    Pages->FDeviceNetDialog->cbNode->setCurrentIndex(12);
    Pages->FDeviceNetDialog->cbBaudrate->setCurrentIndex(2);
    const fs::path path = Dir / "devicenet.vox";
    ASSERT_TRUE(Save(path));
    const TLines lines = LinesOf(path);
    EXPECT_EQ(After(lines, "[ModuleType 5]", 5),
              (TLines{"[DeviceNetSettings]", "DeviceNetNodeId = 12", "DeviceNetBaudRate = 2"}));
}

TEST_F(SaveCommands, DmxSectionOnlyFromTheConnectedModule)
{
    Switch(0);
    // Online, the section is built from the module's status report; the offline test below fills
    // the dialog instead.
    Window->FOnline = true;
    Info(RecordOf(6));
    FsStatus(FsReport(2));
    const fs::path path = Dir / "dmx.vox";
    ASSERT_TRUE(Save(path));
    TLines section = After(LinesOf(path), "[ModuleType 6]", 30);
    ASSERT_EQ(section.size(), 20u);
    EXPECT_EQ(section[0], "[DMX Data]");
    // "Setup" was never opened: the lists take what the module reported.
    EXPECT_EQ(TLines(section.begin() + 1, section.begin() + 6),
              (TLines{"FS_Baudrate = 1", "FS_Address = 4", "FS_GroupID = 7", "ModuleMode = 2", "DefaultVelocity = 10485"}));
    EXPECT_EQ(section.back().substr(0, 14), "DMX_Options = ");

    // With mode 0 in the report the section is left out, and the module head becomes the last
    // line.
    FsStatus(FsReport(0));
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(LinesOf(path).back(), "[ModuleType 6]");

    // A DMX report, then the link lost and a motor found again with the same module: the old
    // report counts no more.
    FsStatus(FsReport(2));
    // The module is announced again below but sends no new status report, so a section here could
    // come only from the report before the link was lost.
    Send(vx::WM_VX_LINK, vx::lkLost, 1);
    Send(vx::WM_VX_LINK, vx::lkIdentified, 0x0123);
    Window->FOnline = true;
    Info(RecordOf(6));
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(LinesOf(path).back(), "[ModuleType 6]");

    // A DMX report followed by a motor with an Ethernet module.
    FsStatus(FsReport(2));
    Send(vx::WM_VX_LINK, vx::lkIdentified, 0x0123);
    vx::TEthernetBlock block{};
    Info(RecordOf(52), &block);
    ASSERT_TRUE(Save(path));
    const TLines lines = LinesOf(path);
    EXPECT_FALSE(CommandsHas(lines, "[DMX Data]"));
    EXPECT_EQ(After(lines, "[ModuleType 52]", 1), TLines{"[EthernetModuleType 52]"});
}

TEST_F(SaveCommands, OfflineDmxSectionFromTheDialog)
{
    Switch(0);
    Window->FOnline = false;
    Info(RecordOf(6));
    const fs::path path = Dir / "offline.vox";
    // Nothing has been entered in the dialog yet, so the module head stands alone even though the
    // module is known.
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(LinesOf(path).back(), "[ModuleType 6]");

    vx::TfrmFSSetup& dialog = *Pages->frmFSSetup;
    // Offsets 0, 1 and 31 come out as ModuleMode, DefaultVelocity and DMX_Options. The first two
    // match bytes 8 and 9 of FsReport, where the same block starts at byte 8.
    dialog.FSettings.Write(0, 1, 2);
    dialog.FSettings.Write(1, 2, 777);
    dialog.FSettings.Write(31, 2, 3);
    dialog.cbBaudrate->setCurrentIndex(2);
    dialog.cbAddress->setCurrentIndex(9);
    dialog.cbGroupID->setCurrentIndex(1);
    ASSERT_TRUE(Save(path));
    const TLines section = After(LinesOf(path), "[ModuleType 6]", 30);
    ASSERT_EQ(section.size(), 20u);
    EXPECT_EQ(TLines(section.begin(), section.begin() + 6),
              (TLines{"[DMX Data]", "FS_Baudrate = 2", "FS_Address = 9", "FS_GroupID = 1", "ModuleMode = 2",
                      "DefaultVelocity = 777"}));
    EXPECT_EQ(section.back(), "DMX_Options = 3");
}

TEST_F(SaveCommands, FailuresCostOneBoxAndLoseNothing)
{
    Switch(0);
    const fs::path good = Dir / "good.vox";
    ASSERT_TRUE(Save(good));
    const std::string goodBytes = ReadSaved(good);
    ASSERT_EQ(::chmod(good.c_str(), 0444), 0);
    // An ordinary file, used below as if it were a folder, to get the system's "Not a directory".
    std::ofstream(Dir / "plain") << "x";
    // Both marks are set before the failing saves, so that a save which clears them too early is
    // noticed.
    Send(vx::WM_VX_MODIFIED, 0, 1);
    ASSERT_TRUE(Queue.Modified);
    ASSERT_TRUE(Window->FSetupUnsaved);
    const QString caption = Window->windowTitle();
    ASSERT_EQ(caption.toStdString(), "Veltrix - " + good.string());

    const struct {
        fs::path Target;
        std::string Reason;
    } failures[] = {
        {good, "the file is read-only"},
        {Dir / "missing" / "a.vox", "No such file or directory"},
        {Dir / "plain" / "a.vox", "Not a directory"},
    };
    for (const auto& [target, reason] : failures) {
        // Emptied for every target, so that the count of one belongs to this failure.
        Boxes.Shown.clear();
        EXPECT_FALSE(Save(target)) << target;
        ASSERT_EQ(Boxes.Shown.size(), 1u) << target;
        EXPECT_EQ(Boxes.Shown[0].Text, "Error saving the file <" + target.string() + ">\n" + reason);
        EXPECT_EQ(Boxes.Shown[0].Caption, "Save error!");
        EXPECT_EQ(Window->windowTitle(), caption);
        EXPECT_TRUE(Queue.Modified);
        EXPECT_TRUE(Window->FSetupUnsaved);
    }
    EXPECT_EQ(ReadSaved(good), goodBytes);
    // The folder must hold the two known files and no leftover of a failed save. The names are
    // sorted because a directory is listed in no particular order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"good.vox", "plain"}));

    const fs::path next = Dir / "next.vox";
    EXPECT_TRUE(Save(next));
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + next.string());
    EXPECT_FALSE(Queue.Modified);
    EXPECT_FALSE(Window->FSetupUnsaved);

    // A good file on a disk that is full by the next save.
    TFullDisk disk;
    const fs::path onFullDisk = disk / "full.vox";
    ASSERT_TRUE(Save(onFullDisk));
    const std::string fullDiskBytes = ReadSaved(onFullDisk);
    const QString fullDiskCaption = Window->windowTitle();
    // The first save succeeded, so there is a good file to lose. The old bytes must survive a
    // write that runs out of space.
    disk.Fill();
    Boxes.Shown.clear();
    Send(vx::WM_VX_MODIFIED, 0, 1);
    EXPECT_FALSE(Save(onFullDisk));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Error saving the file <" + onFullDisk.string() + ">\n" + disk.Reason());
    EXPECT_EQ(ReadSaved(onFullDisk), fullDiskBytes);
    EXPECT_EQ(Window->windowTitle(), fullDiskCaption);
    EXPECT_TRUE(Window->FSetupUnsaved);
}

TEST_F(SaveCommands, SaveSaveAsAndTheToolBarsSave)
{
    Switch(0);
    const fs::path chosen = Dir / "chosen.vox";
    Chooser->Name = chosen.string();
    // "Noname" stands for a setup without a file yet: Save then goes to the chooser, and the
    // chosen path becomes the window's file name.
    Window->SetFileName("Noname");
    Window->Save1->trigger();
    EXPECT_EQ(Chooser->Calls, 1);
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_EQ(Window->FileName(), chosen.string());
    EXPECT_TRUE(Boxes.Shown.empty());

    // A named file: Save writes without a question.
    fs::remove(chosen);
    Window->Save1->trigger();
    EXPECT_EQ(Chooser->Calls, 1);
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_TRUE(Boxes.Shown.empty());

    // The tool bar's Save asks first; No writes nothing.
    fs::remove(chosen);
    Boxes.Answer = vx::brNo;
    Window->tbSave->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Do you really want to overwrite the existing file ?");
    EXPECT_EQ(Boxes.Shown[0].Caption, "Please observe");
    EXPECT_EQ(Boxes.Shown[0].Icon, vx::TBoxIcon::Warning);
    EXPECT_FALSE(fs::exists(chosen));
    Boxes.Answer = vx::brYes;
    EXPECT_TRUE(Window->FSaveSetupWithQuestion());
    EXPECT_TRUE(fs::exists(chosen));

    // Save as asks for a name whatever the current one; a cancelled choice writes nothing.
    Chooser->Name.clear();
    Window->Saveas1->trigger();
    EXPECT_EQ(Chooser->Calls, 2);
    EXPECT_FALSE(Window->FSaveSetupAs());
    EXPECT_EQ(Chooser->Calls, 3);
    Window->SetFileName("Noname");
    EXPECT_FALSE(Window->FSaveSetupWithQuestion());
    EXPECT_EQ(Chooser->Calls, 4);

    // An empty name: the tool bar's Save does nothing.
    Boxes.Shown.clear();
    // Unlike "Noname", an empty name leads neither to the overwrite question nor to the chooser,
    // so both counts stay where they were.
    Window->SetFileName("");
    EXPECT_FALSE(Window->FSaveSetupWithQuestion());
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Chooser->Calls, 4);
}

TEST_F(SaveCommands, SaveAsMessageOpensTheChooser)
{
    Switch(0);
    const fs::path chosen = Dir / "message.vox";
    Chooser->Name = chosen.string();
    Send(vx::WM_VX_MODIFIED, 0, 1);
    Send(vx::WM_VX_SAVEAS, 0, 0);
    // The save clears the unsaved mark by a posted message, which has to be delivered before the
    // check.
    Drain();
    EXPECT_EQ(Chooser->Calls, 1);
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_FALSE(Window->FSetupUnsaved);
}

} // namespace
