// Reading setup files: the lines and numbers of the file, the section lines and old captions as
// plain logic, and loads into a main window without a motor on test tables with its module
// pages, the writes judged on the recording queue.
#include "PagesFixture.h"
#include "SessionKit.h"
#include "TempDir.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/RadioGroup.h"
#include "params/EditModel.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"
#include "setupfile/HexStreamText.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"
#include "tables/TableCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TReaderLines = std::vector<std::string>;

// A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines and an empty
// file gives none. The encodings marked at the start of the file all come out as one byte per
// character: the two UTF-8 bytes C3 9C become DC.
TEST(SetupFileText, LineEndsAndByteOrderMarks)
{
    // "\n\r" counts as two line ends, so an empty line follows "a". Literals with zero bytes are
    // given their length, 10 or 6 for the UTF-16 ones, because a plain C string would end at the
    // first zero. "ber" stands in a literal of its own because its first letters would be taken as
    // digits of the hex escape.
    const struct {
        std::string Bytes;
        TReaderLines Lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\xEF\xBB\xBF" "\xC3\x9C" "ber\r\n", {"\xDC" "ber"}},
        {std::string("\xFF\xFE" "a\0\r\0\n\0\xDC\0", 10), {"a", "\xDC"}},
        {std::string("\xFE\xFF\0a\0\n", 6), {"a"}},
        {std::string("x\0y", 3), {std::string("x\0y", 3)}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::SetupFileLinesOf(c.Bytes), c.Lines) << c.Bytes;
}

// Blanks may lead a number but not follow it, and one sign is allowed. The range joins signed and
// unsigned 32 bits, from -2147483648 to 4294967295, and the cases include the first value beyond
// each end.
TEST(SetupFileText, StrictNumbers)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {" 500", 500}, {"  -7", -7}, {"+3", 3}, {"500 ", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"5x", std::nullopt}, {"--5", std::nullopt}, {"-+5", std::nullopt}, {"4294967295", 4294967295LL},
        {"4294967296", std::nullopt}, {"-2147483648", -2147483648LL}, {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(vx::StrictNumber(text), value) << '"' << text << '"';
    // What StrictNumber refuses becomes 0, so the trailing blank turns " 12 " into 0 and not into
    // 12.
    EXPECT_EQ(vx::NumberOrZero(" 12 "), 0);
}

// The first argument is the motor family, and it decides whether an old caption is known: the
// clock frequency caption is translated for family 17 but not for family 0. Case is ignored, and
// an empty result means that there is no other caption.
TEST(SetupFileText, AlternativeCaptionsAndFilterRegisters)
{
    EXPECT_EQ(vx::AlternativeCaption(0, "io3 active level"), "I3 Active level");
    EXPECT_EQ(vx::AlternativeCaption(6, "IO6 Active level"), "I6 Active level");
    EXPECT_EQ(vx::AlternativeCaption(0, "IO7 Active level"), "");
    EXPECT_EQ(vx::AlternativeCaption(0, "paired master"), "Paired Master (Multidrop)");
    EXPECT_EQ(vx::AlternativeCaption(17, "Clock frequency (9 = 100 KHz)"), "SSI Clock frequency");
    EXPECT_EQ(vx::AlternativeCaption(0, "Clock frequency (9 = 100 KHz)"), "");
    EXPECT_EQ(vx::AlternativeCaption(1, "IO1 Active level"), "");
    EXPECT_EQ(vx::AlternativeCaption(0, "Unknown"), "");
    // The former captions with an "=" of their own name the whole caption, on the steppers only.
    EXPECT_EQ(vx::OldCaptionLength(1, "clock frequency (9 = 100 KHz)   = 2328"), 29u);
    // This caption is 38 characters long with its own "=" inside, so a split at the first "="
    // would cut it off after "(24". The lines below give 0 for another family, for a missing value
    // and for a missing second "=", and the caller then has no old caption to go by.
    EXPECT_EQ(vx::OldCaptionLength(17, "Number of Data bits (24 = 25 data bit) = 2328"), 38u);
    EXPECT_EQ(vx::OldCaptionLength(0, "Clock frequency (9 = 100 KHz) = 2328"), 0u);
    EXPECT_EQ(vx::OldCaptionLength(1, "Clock frequency (9 = 100 KHz)"), 0u);
    EXPECT_EQ(vx::OldCaptionLength(1, "Clock frequency (9 = 100 KHz) 2328"), 0u);
    EXPECT_EQ(vx::OldCaptionLength(1, "Clock frequency = 2328"), 0u);
    // The filter registers depend on the family too: 126 belongs to family 0 although 112 does
    // not, 173 belongs to family 14, and register 100 is no filter register on family 17.
    EXPECT_TRUE(vx::IsFilterRegister(0, 89));
    EXPECT_TRUE(vx::IsFilterRegister(0, 126));
    EXPECT_FALSE(vx::IsFilterRegister(0, 112));
    EXPECT_TRUE(vx::IsFilterRegister(14, 173));
    EXPECT_FALSE(vx::IsFilterRegister(17, 100));
}

// The scan gathers the section lines before parameters are read. The header need not be the first
// line, and section names are matched without regard to case, as "[filter type 2]" shows.
TEST(SetupFileSections, SectionsAndTheirDamage)
{
    const vx::TSetupSections s = vx::ScanSections(
        {"x", "[Vox Setup file]", "[Motor type 12]", "[filter type 2]", "[ModuleType 52]", "[DMX Data]",
         "[EthernetModuleType 53]", "Enable position backup at powerloss = 1"});
    EXPECT_TRUE(s.HeaderFound);
    EXPECT_EQ(s.FileModel, 12);
    EXPECT_EQ(s.FileFilterType, 2);
    EXPECT_EQ(s.FileModuleType, 52);
    EXPECT_EQ(s.FileEthernetType, 53);
    // FileModuleType keeps the 52 of its own line, while ModuleTypeByte ends up with the 53 of the
    // Ethernet line that follows.
    EXPECT_EQ(s.ModuleTypeByte, 53);
    EXPECT_TRUE(s.DmxSeen && s.EthernetSeen);
    EXPECT_FALSE(s.PositionBackupOff);
    // Each of these lines is recognised by its beginning but has a missing, broken or unclosed
    // value. It has to end the scan with an error instead of being passed over as unknown text.
    for (const char* bad : {"[ModuleType", "[Motor type ]", "[Motor type 12", "[Motor type 1 2]", "[EthernetModuleType]",
                            "[Filter Type x]", "Enable position backup at powerloss = "}) {
        try {
            vx::ScanSections({"[Vox Setup file]", bad});
            // Reached when nothing was thrown, so an accepted bad line is reported and the loop
            // goes on to the next one.
            ADD_FAILURE() << bad;
        } catch (const vx::TSetupReadError& error) {
            EXPECT_EQ(error.LineNumber, 2) << bad;
            EXPECT_EQ(error.Line, bad);
        }
    }
    // An empty line in the middle is damage as well.
    EXPECT_THROW(vx::ScanSections({"a", "", "b"}), vx::TSetupReadError);

    // The module type decides which group of keys is read.
    vx::TSetupSections both;
    // Both sections are marked as seen, so the choice rests on the module type alone: 52 takes the
    // Ethernet keys, 0 the DMX keys and 5 neither.
    both.DmxSeen = both.EthernetSeen = true;
    both.FileModuleType = 52;
    EXPECT_EQ(vx::ModuleKeyGroup(both), vx::TModuleKeys::Ethernet);
    both.FileModuleType = 0;
    EXPECT_EQ(vx::ModuleKeyGroup(both), vx::TModuleKeys::Dmx);
    both.FileModuleType = 5;
    EXPECT_EQ(vx::ModuleKeyGroup(both), vx::TModuleKeys::None);
}

std::string ReadWhole(const fs::path& path)
{
    // Binary mode leaves the line ends as they are for SetupFileLinesOf. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A load is started through the window's own hook, and its result is read from three places: the
// controls, the boxes and dialogs recorded on the way, and the calls the queue took instead of a
// motor.
class SetupFileLoad : public TPagesFixture {
protected:
    SetupFileLoad()
    {
        Files = vx::TSetupFiles::Attach(*Window, Pages.get());
        Queue.EchoTo = Window->Window();
        // Records the title of each information dialog and closes it with 1, so a load does not
        // stop at a dialog that no one answers.
        Modal.Answers["frmLoadInformation"] = [this](QDialog& dialog) {
            Informed.push_back(dialog.windowTitle().toStdString());
            return 1;
        };
    }

    // A small servo table: an Info row on register 1, two rows of one caption, the start mode.
    void SmallTable()
    {
        TTestTable table;
        table.Pages = {PageRow("Main"),
                       EditRow("Max velocity", 5, 1 | vx::efSavable | vx::efEditable, 1.0),
                       EditRow("Twice", 20, 1 | vx::efSavable, 1.0),
                       EditRow("Twice", 21, 1 | vx::efSavable, 1.0),
                       EditRow("I3 Active level", 40, 1 | vx::efSavable, 1.0),
                       EditRow("Start mode", 37, 1 | vx::efSavable, 1.0),
                       EditRow("Filter", 100, 1 | vx::efSavable, 1.0),
                       vx::MakeRow(vx::ccInfo, 0, "Serial", vx::Empty, 1, vx::Empty, 1, vx::RealOnly(1.0)),
                       CheckBoxRow("Bit 3", 36, 3)};
        table.Status = {PageRow("DummyPage")};
        table.Test = {PageRow("DummyPage")};
        Tables[0] = table;
        Switch(0);
        // Known starting values: 210 is what register 5 must still show after a refused load, and
        // 4711 is what the info row must keep against a "Serial" line of a file. The calls made
        // while the table was set up are cleared afterwards, so they do not count as writes.
        Report(5, 210);
        Report(1, 4711);
        Queue.Calls.clear();
    }

    // Loads a file of these bytes through the window's hook.
    void Load(const std::string& bytes, const std::string& name = "load.vox")
    {
        // The path is kept because tests compare it with the window's title and with the length of
        // the error text.
        Path = Dir / name;
        std::ofstream(Path, std::ios::binary) << bytes;
        // The records start empty at each load. Those of the editor and the progress texts are not
        // cleared here, so a test that needs them fresh has to do it itself.
        Boxes.Shown.clear();
        Informed.clear();
        Queue.Calls.clear();
        Window->FLoadSetupFile(Path.string());
        Drain();
    }

    // A whole file: ended by the module type line as every saved file is, unless it has one.
    static std::string File(const TReaderLines& lines, const char* end = "\r\n")
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        // The search takes the start of the line without its bracket at the end, so a damaged
        // "[ModuleType" also counts and gets no good line added behind it.
        if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("[ModuleType"); }))
            text += std::string("[ModuleType 0]") + end;
        return text;
    }

    static TReaderLines Head(int model = 3) { return {"[Vox Setup file]", "[Halvex]", "[Motor type " + std::to_string(model) + "]"}; }

    std::vector<int> WrittenRegisters() const
    {
        std::vector<int> regs;
        for (const TQueueCall& call : Queue.Of("write"))
            regs.push_back(call.Reg);
        return regs;
    }

    bool ErrorShown() const
    {
        // Exactly one box may be there. Text and caption are compared at their start because the
        // file's name, the reason and a number can follow.
        return Boxes.Shown.size() == 1 && Boxes.Shown[0].Text.starts_with(Window->MsgText(2086)) &&
               Boxes.Shown[0].Caption.starts_with(Window->MsgText(2063));
    }

    int Value(int reg, const char* caption) const { return Find(reg, caption)->StoredValue(); }

    TModalAnswers Modal;
    TTempDir Dir;
    fs::path Path;
    std::vector<std::string> Informed;
    // Declared last and so destroyed first, while the window and the pages it was attached to
    // still exist.
    std::unique_ptr<vx::TSetupFiles> Files;
};

TEST_F(SetupFileLoad, ParametersAndTheOrderOfTheirWrites)
{
    SmallTable();
    TReaderLines lines = Head();
    // The two "Twice" lines go to the two controls of that caption in turn, 7 to register 20 and 8
    // to register 21. "IO3 active level" finds register 40 through the alternative caption, and
    // the unknown line is passed over without a box.
    lines.insert(lines.end(), {"Start mode                = 4", "max velocity = 500", "Twice = 7", "Twice = 8",
                               "Serial = 99", "IO3 active level = 1", "Bit 3 = 1", "Filter = 3", "Unknown = 5"});
    Load(File(lines));
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    EXPECT_TRUE(Informed.empty());
    EXPECT_EQ(Value(5, "Max velocity"), 500);
    EXPECT_EQ(Value(20, "Twice"), 7);
    EXPECT_EQ(Value(21, "Twice"), 8);
    EXPECT_EQ(Value(40, "I3 Active level"), 1);
    EXPECT_EQ(Value(1, "Serial"), 4711);
    // Passive first, the start mode last, the Info row's register never.
    EXPECT_EQ(WrittenRegisters(), (std::vector<int>{2, 5, 20, 21, 36, 40, 100, 37}));
    // Register 2 is not in the file: the load writes 0 to it ahead of all parameters. Between it
    // and the start mode the registers rise, so 36 goes out before 40 although the file names them
    // the other way round.
    EXPECT_EQ(Queue.Of("write").front().Value, 0);
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + Path.string());
    EXPECT_TRUE(Window->FModuleConfigured);
    EXPECT_TRUE(Window->FUnsavedInMotor);
    EXPECT_EQ(Queue.ProgressTexts, (TReaderLines{"Transfering", Window->MsgText(2087)}));
}

TEST_F(SetupFileLoad, CasesWithoutAMotor)
{
    SmallTable();
    const std::string program = "VOX00-ZEK Data            = " + vx::StreamToHexText(std::vector<std::uint8_t>{'a', 'b', 'c', 'd'});
    auto with = [](TReaderLines lines, std::initializer_list<std::string> more) {
        lines.insert(lines.end(), more);
        return lines;
    };
    // An error and an incompatible file are different outcomes: the first is shown in the error
    // box, the second in the information dialog. Both leave the velocity at 210 and write nothing.
    // A second line end at the end of the file makes an empty line and is an error.
    const struct {
        const char* Name;
        std::string Bytes;
        bool Error;
        bool Incompatible;
        int Velocity;  // "Max velocity" after the load
    } cases[] = {
        {"no header", File({"[Motor type 3]", "Max velocity = 500", program}), false, true, 210},
        {"header in the middle", File({"[Motor type 3]", "Max velocity = 500", "[Vox Setup file]"}), false, false, 500},
        {"lower-case filter line", File(with(Head(), {"[filter type 2]", "Max velocity = 501"})), false, false, 501},
        {"trailing blank", File(with(Head(), {"Max velocity = 500 "})), true, false, 210},
        {"two line ends at the end", File(with(Head(), {"Max velocity = 500"})) + "\r\n", true, false, 210},
        {"LF", File(with(Head(), {"Max velocity = 502"}), "\n"), false, false, 502},
        {"CR", File(with(Head(), {"Max velocity = 503"}), "\r"), false, false, 503},
        {"UTF-8 mark", "\xEF\xBB\xBF" + File(with(Head(), {"Max velocity = 504"})), false, false, 504},
    };
    for (const auto& c : cases) {
        // Put back to 210 before each load, or a refused file would seem to have loaded the value
        // of the case before it.
        Find(5, "Max velocity")->SetValue(210);
        Editor.LoadedSources.clear();
        const std::string title = Window->windowTitle().toStdString();
        Load(c.Bytes);
        EXPECT_EQ(ErrorShown(), c.Error) << c.Name;
        EXPECT_EQ(Informed, c.Incompatible ? TReaderLines{Window->MsgText(2075)} : TReaderLines{}) << c.Name;
        EXPECT_EQ(Value(5, "Max velocity"), c.Velocity) << c.Name;
        if (c.Error || c.Incompatible) {
            EXPECT_TRUE(WrittenRegisters().empty()) << c.Name;
        } else {
            EXPECT_EQ(WrittenRegisters(), (std::vector<int>{2, 5})) << c.Name;
        }
        // After an error the window keeps the title it had. Nothing is checked here for the
        // incompatible file.
        if (c.Error) {
            EXPECT_EQ(Window->windowTitle().toStdString(), title) << c.Name;
        }
        // The closing progress text has to come after refused files too, or the window would go on
        // showing a transfer.
        EXPECT_EQ(Queue.ProgressTexts.back(), Window->MsgText(2087)) << c.Name;
    }
    // The program of the file without header still reached the editor.
    Load(File({"[Motor type 3]", program}));
    EXPECT_EQ(Editor.LoadedSources, (std::vector<std::vector<std::uint8_t>>{{'a', 'b', 'c', 'd'}}));
}

TEST_F(SetupFileLoad, DamagedFilesEndTheLoadBeforeAnyWrite)
{
    SmallTable();
    auto headed = [](std::initializer_list<std::string> more) {
        TReaderLines lines = Head();
        lines.insert(lines.end(), more);
        return File(lines);
    };
    // The damage covers broken brackets, numbers outside 32 bits, a value too large for its
    // control (70000), a check box given 2, damaged or oversized program text, and a zero byte
    // within a number.
    const struct {
        std::string Bytes;
        std::string Named;  // the line the box names, empty for none
    } cases[] = {
        {headed({"[ModuleType"}), "Line 4: [ModuleType"},
        {headed({"[Motor type ]"}), "Line 4: [Motor type ]"},
        {headed({"[Motor type 12"}), "Line 4: [Motor type 12"},
        {headed({"Max velocity = 99999999999"}), "Line 4: Max velocity = 99999999999"},
        {headed({"Max velocity = 70000"}), "Line 4: Max velocity = 70000"},
        {headed({"Bit 3 = 2"}), "Line 4: Bit 3 = 2"},
        {headed({"[ModuleType 6]", "[DMX Data]", "DMXStartAddress1 = 70000"}), "Line 6: DMXStartAddress1 = 70000"},
        {headed({"VOX00-ZEK Data = 000000036162630000126"}), "Line 4: VOX00-ZEK Data = 000000036162630000126"},
        {headed({"VOX00-ZEK Data = " + std::string(10'000'001, '0')}), "Line 4: VOX00-ZEK Data = 0000000000"},
        {headed({std::string("Max velocity = 5\0" "00", 18)}), "Line 4: Max velocity = 5"},
    };
    for (const auto& c : cases) {
        Load(c.Bytes);
        ASSERT_TRUE(ErrorShown()) << c.Bytes.substr(0, 80);
        if (!c.Named.empty()) {
            EXPECT_NE(Boxes.Shown[0].Text.find("\n" + c.Named), std::string::npos) << Boxes.Shown[0].Text;
        }
        // The line shown is cut; the file's name and the reason stand beside it.
        EXPECT_LE(Boxes.Shown[0].Text.size(), Window->MsgText(2086).size() + Path.string().size() + 200);
        EXPECT_TRUE(WrittenRegisters().empty()) << c.Bytes.substr(0, 80);
        EXPECT_TRUE(Queue.Of("rawmodule").empty());
    }
    // Still 210 after all these files, so no refused value got as far as the control.
    EXPECT_EQ(Value(5, "Max velocity"), 210);
    // A binary file is no setup file: it is reported as such and nothing is written.
    Load(std::string("\x00\x01\xFF\xFE\x00\x89PNG\r\n\x1A\n", 13));
    EXPECT_TRUE(ErrorShown());
    EXPECT_NE(Boxes.Shown[0].Text.find("no setup file"), std::string::npos) << Boxes.Shown[0].Text;
    EXPECT_TRUE(WrittenRegisters().empty());
    // A file that cannot be read: its name, the system's reason and its number.
    Boxes.Shown.clear();
    // The hook is called directly because Load() would first create the file.
    Window->FLoadSetupFile((Dir / "missing.vox").string());
    ASSERT_TRUE(ErrorShown());
    EXPECT_NE(Boxes.Shown[0].Text.find((Dir / "missing.vox").string() + "\n"), std::string::npos) << Boxes.Shown[0].Text;
    EXPECT_NE(Boxes.Shown[0].Text.find("No such file or directory"), std::string::npos) << Boxes.Shown[0].Text;
    // 2 is the system's error number for a file that does not exist.
    EXPECT_EQ(Boxes.Shown[0].Caption, Window->MsgText(2063) + " 2");
}

TEST_F(SetupFileLoad, EthernetFileFillsThePageAndTheBlock)
{
    Switch(0);
    TReaderLines lines = Head(3);
    // Module type 52 selects the Ethernet keys, so the DMX velocity 777 before them must have no
    // effect. The address is written with padding blanks, as in "168.  0. 10".
    lines.insert(lines.end(), {"[ModuleType 52]", "[DMX Data]", "DefaultVelocity = 777", "[EthernetModuleType 52]",
                               "IPAddr = 192.168.  0. 10", "DefGate = 0.0.0.0", "useDHCP = 1",
                               "EthErrorHandlingSelection = 1", "UseeZekIO = 1", "CyclicInput1 = 26",
                               "CyclicInput2 = 500", "CyclicOutput1 = -1"});
    // A copy taken before the load, to show afterwards that the DMX dialog's settings were left
    // alone.
    const vx::SFSModuleSettings dialogBlock = Pages->frmFSSetup->FSettings;
    Load(File(lines));
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    EXPECT_TRUE(TabShown(Pages->tsEthernetModule));
    EXPECT_TRUE(Pages->cbDHCP->isChecked());
    EXPECT_TRUE(Pages->cbEnableeZekIO->isChecked());
    EXPECT_EQ(Pages->grEthernetErrorHandling->ItemIndex(), 1);
    const vx::TEthernetBlock& block = Window->FEthernetSetupBlock;
    EXPECT_EQ(std::vector<int>(block.begin() + 8, block.begin() + 12), (std::vector<int>{0xC0, 0xA8, 0x00, 0x0A}));
    EXPECT_EQ(std::vector<int>(block.begin() + 16, block.begin() + 20), (std::vector<int>{0, 0, 0, 0}));
    // Several settings share this register as separate bits and fields: 1024 + 1 + 768 gives 1793.
    EXPECT_EQ(vx::BlockRegister(block, 6), (1u << 10) | 1u | (3u << 8));
    // The number in the file is the position in the list and not a register: 26 selects the entry
    // for register 35. Positions outside the list, such as 500 and -1, fall back to "No
    // Selection".
    EXPECT_EQ(Window->CyclicInput[0]->currentText().toStdString(), "35 - Error status");
    EXPECT_EQ(Window->CyclicInput[1]->currentText().toStdString(), "0 - No Selection");
    EXPECT_EQ(Window->CyclicOutput[0]->currentText().toStdString(), "0 - No Selection");
    // The stale DMX section is passed over.
    EXPECT_EQ(Pages->frmFSSetup->FSettings, dialogBlock);
    EXPECT_TRUE(Queue.Of("rawmodule").empty());

    Load(File({"[Vox Setup file]", "[Motor type 3]", "[ModuleType 55]", "[EthernetModuleType 55]",
               "PowerUpBlankNameSelection = 1"}));
    EXPECT_TRUE(Pages->cbEthPwrBlnk->isChecked());
}

TEST_F(SetupFileLoad, DmxFileFillsTheDialogAndSavesTheSameLines)
{
    Switch(0);
    // The keys stand in the order in which a save writes them, because the saved lines are
    // compared with this list as a whole.
    TReaderLines dmx{"[DMX Data]", "FS_Baudrate = 2", "FS_Address = 9", "FS_GroupID = 1", "ModuleMode = 2",
                     "DefaultVelocity = 10485", "Velocity1 = -300", "DMXStartAddress1 = 40000", "DMXStartAddress2 = 5",
                     "DMXPosNom = 1", "DMXPosDen = 2", "DMXPosOfs = -70000", "DMXAccNom = 3", "DMXAccDen = 4",
                     "DMXAccOfs = 5", "DMXVelNom = 6", "DMXVelDen = 7", "DMXVelOfs = 8", "DMX_ZeroSearchSetting = 1",
                     "DMX_Options = 5"};
    TReaderLines lines = Head(3);
    lines.push_back("[ModuleType 6]");
    lines.insert(lines.end(), dmx.begin(), dmx.end());
    Load(File(lines));
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    vx::TfrmFSSetup& dialog = *Pages->frmFSSetup;
    // The entry shows 4999 for the file's 10485, while the settings block keeps 10485 itself. The
    // save has to take the number from the block, or the line would not come back unchanged.
    EXPECT_EQ(dialog.Entries[0]->text().toStdString(), "4999");
    EXPECT_EQ(dialog.ReadOuts[0]->text().toStdString(), "4999");
    EXPECT_EQ(dialog.Entries[2]->text().toStdString(), "40000");
    EXPECT_EQ(dialog.FSettings.Read(1, 2, true), 10485);
    // DMX_Options is a set of bits: 5 has bits 0 and 2, so the first option is checked and the
    // second is not.
    EXPECT_TRUE(dialog.Options[0]->isChecked());
    EXPECT_FALSE(dialog.Options[1]->isChecked());
    EXPECT_FALSE(dialog.FShowing);
    ASSERT_EQ(Queue.RawModuleBlocks.size(), 1u);
    EXPECT_EQ(Queue.RawModuleBlocks[0], dialog.SetupFrame());
    EXPECT_EQ(Queue.RawModuleBlocks[0][1], 10);

    const fs::path again = Dir / "again.vox";
    ASSERT_TRUE(Files->SaveSetupFile(again.string()));
    const TReaderLines saved = vx::SetupFileLinesOf(ReadWhole(again));
    const auto at = std::find(saved.begin(), saved.end(), "[DMX Data]");
    ASSERT_NE(at, saved.end());
    EXPECT_EQ(TReaderLines(at, saved.end()), dmx);

    // A load that fails among the DMX keys leaves the dialog following the module.
    lines.insert(lines.end() - 3, "DMXVelNom = 99999");
    // The bad line stands three lines before the end, so the load has already begun to fill the
    // dialog when it fails. FShowing must be cleared on that way out too.
    Load(File(lines));
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(dialog.FShowing);
}

TEST_F(SetupFileLoad, DeviceNetNodeOnlyOnYes)
{
    Switch(0);
    const std::string file =
        File({"[Vox Setup file]", "[Motor type 3]", "[ModuleType 5]", "[DeviceNetSettings]", "DeviceNetNodeId = 12",
              "DeviceNetBaudRate = 2"});
    vx::TfrmDeviceNetParameters& dialog = *Pages->FDeviceNetDialog;
    // Node 3 is the dialog's own choice before the load, so No has a node to keep. The question
    // concerns the node alone: the baud rate 2 of the file is taken over after No as well, and 3
    // and 2 are sent.
    dialog.cbNode->setCurrentIndex(3);
    Boxes.Answer = vx::brNo;
    Load(file);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2073));
    EXPECT_EQ(dialog.cbNode->currentIndex(), 3);
    EXPECT_EQ(dialog.cbBaudrate->currentIndex(), 2);
    EXPECT_EQ(Queue.Of("devicenet"), (std::vector<TQueueCall>{{"devicenet", 3, 2}}));
    Boxes.Answer = vx::brYes;
    Load(file);
    EXPECT_EQ(dialog.cbNode->currentIndex(), 12);
}

} // namespace
