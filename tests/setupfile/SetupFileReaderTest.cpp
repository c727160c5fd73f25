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
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"
#include "tables/TableCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TReaderLines = std::vector<std::string>;

TEST(SetupFileText, LineEndsAndByteOrderMarks)
{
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

TEST(SetupFileText, StrictNumbers)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {" 500", 500}, {"  -7", -7}, {"+3", 3}, {"500 ", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"5x", std::nullopt}, {"--5", std::nullopt}, {"-+5", std::nullopt}, {"4294967295", 4294967295LL},
        {"4294967296", std::nullopt}, {"-2147483648", -2147483648LL}, {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(vx::StrictNumber(text), value) << '"' << text << '"';
    EXPECT_EQ(vx::NumberOrZero(" 12 "), 0);
}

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
    EXPECT_TRUE(vx::IsFilterRegister(0, 89));
    EXPECT_TRUE(vx::IsFilterRegister(0, 126));
    EXPECT_FALSE(vx::IsFilterRegister(0, 112));
    EXPECT_TRUE(vx::IsFilterRegister(14, 173));
    EXPECT_FALSE(vx::IsFilterRegister(17, 100));
}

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
    EXPECT_EQ(s.ModuleTypeByte, 53);
    EXPECT_TRUE(s.DmxSeen && s.EthernetSeen);
    EXPECT_FALSE(s.PositionBackupOff);
    for (const char* bad : {"[ModuleType", "[Motor type ]", "[Motor type 12", "[Motor type 1 2]", "[EthernetModuleType]",
                            "[Filter Type x]", "Enable position backup at powerloss = "}) {
        try {
            vx::ScanSections({"[Vox Setup file]", bad});
            ADD_FAILURE() << bad;
        } catch (const vx::TSetupReadError& error) {
            EXPECT_EQ(error.LineNumber, 2) << bad;
            EXPECT_EQ(error.Line, bad);
        }
    }
    EXPECT_THROW(vx::ScanSections({"a", "", "b"}), vx::TSetupReadError);

    // The module type decides which group of keys is read.
    vx::TSetupSections both;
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
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SetupFileLoad : public TPagesFixture {
protected:
    SetupFileLoad()
    {
        Files = vx::TSetupFiles::Attach(*Window, Pages.get());
        Queue.EchoTo = Window->Window();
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
        Report(5, 210);
        Report(1, 4711);
        Queue.Calls.clear();
    }

    // Loads a file of these bytes through the window's hook.
    void Load(const std::string& bytes, const std::string& name = "load.vox")
    {
        Path = Dir / name;
        std::ofstream(Path, std::ios::binary) << bytes;
        Boxes.Shown.clear();
        Informed.clear();
        Queue.Calls.clear();
        Window->FLoadSetupFile(Path.string());
        Drain();
    }

    static std::string File(const TReaderLines& lines, const char* end = "\r\n")
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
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
        return Boxes.Shown.size() == 1 && Boxes.Shown[0].Text.starts_with(Window->MsgText(2086)) &&
               Boxes.Shown[0].Caption.starts_with(Window->MsgText(2063) + " ");
    }

    int Value(int reg, const char* caption) const { return Find(reg, caption)->StoredValue(); }

    TModalAnswers Modal;
    TTempDir Dir;
    fs::path Path;
    std::vector<std::string> Informed;
    std::unique_ptr<vx::TSetupFiles> Files;
};

TEST_F(SetupFileLoad, ParametersAndTheOrderOfTheirWrites)
{
    SmallTable();
    TReaderLines lines = Head();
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
    EXPECT_EQ(Queue.Of("write").front().Value, 0);
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + Path.string());
    EXPECT_TRUE(Window->FModuleConfigured);
    EXPECT_TRUE(Window->FUnsavedInMotor);
    EXPECT_EQ(Queue.ProgressTexts, (TReaderLines{"Transfering", Window->MsgText(2087)}));
}

} // namespace
