// The setup file of the program's window in a session: a first start offline on a silent
// line, and a simulated Vox140 on COM1, saved through the save commands.
#include "LoadWriteOrder.h"
#include "ScriptedChoosers.h"
#include "SessionKit.h"
#include "WaitUntil.h"
#include "modules/ModulePages.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlEdit.h"
#include "plov/CommandTable.h"
#include "plov/gui/PlovWare.h"
#include "setupfile/HexStreamText.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFiles.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

std::string ReadSession(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tail without CR LF is kept and marked, so that it spoils the comparison in the test: "a", CR
// LF, "b" gives "a" and "<no CR LF>b".
TLines SplitCrLf(const std::string& text)
{
    TLines lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at != text.size())
        lines.push_back("<no CR LF>" + text.substr(at));
    return lines;
}

// Builds a parameter line as the file has it: "Torque" has 6 characters and gets 19 blanks before
// " = ". A caption of 25 or more gets none; the test on the size keeps the unsigned difference
// from wrapping.
std::string Padded(const std::string& caption, const std::string& value)
{
    return caption + std::string(caption.size() < 25 ? 25 - caption.size() : 0, ' ') + " = " + value;
}

bool Has(const TLines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Finds a caption whatever its value. Nothing but blanks may stand between the caption and " = ",
// so "Position" does not match a line whose caption merely begins with that word. For "Torque" the
// first other character is the equals sign at 26, one after the " = " found at 25.
bool HasCaption(const TLines& lines, const std::string& caption)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.starts_with(caption) && l.find(" = ") != std::string::npos &&
               l.find_first_not_of(' ', caption.size()) == l.find(" = ", caption.size()) + 1;
    });
}

// Runs the program's window on a silent or simulated line, with the module pages and the save code
// attached. A test first sets up the line, then calls Attach and StartUp, and saves through
// SaveAs, which returns the lines of the file.
class SaveSession : public TSessionFixture {
protected:
    // The working folder belongs to the whole process. It is remembered here and put back in the
    // destructor, so that a change made during a test does not reach the next one.
    SaveSession() : FFormerFolder(fs::current_path()) {}
    ~SaveSession() override
    {
        // The session is closed before the folder is put back. The error code form of current_path
        // is used because an exception leaving a destructor would end the program.
        Close();
        std::error_code error;
        fs::current_path(FFormerFolder, error);
    }

    // The order matters: the pages need the window from Create, and the setup files need both.
    void Attach()
    {
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        // RealForms is read here, so a test that wants the real editor has to set it before
        // Attach. The cast gives both branches one type, which two pointers to different classes
        // would not have.
        peers.ProgramEditor = RealForms ? static_cast<vx::IProgramEditor*>(&Programming->Editor()) : &Editor;
        Pages = vx::TModulePages::Attach(*Window, peers);
        auto chooser = std::make_unique<TScriptedSaveChooser>();
        Chooser = chooser.get();
        Files = vx::TSetupFiles::Attach(*Window, Pages.get(), std::move(chooser));
    }

    void Send(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam)
    {
        // Goes straight to the window's Dispatch and does not wait for a drain; what the handler
        // posts in turn still needs one.
        vx::TMessage message{code, wParam, lParam, nullptr, 0};
        Window->Dispatch(message);
    }

    // Save as through the File menu into the test's folder.
    TLines SaveAs(const std::string& name)
    {
        const fs::path path = Dir / name;
        Chooser->Name = path.string();
        Window->Saveas1->trigger();
        Drain();
        // Kept for the tests that compare the title with the path or load the file again.
        Saved = path;
        // If nothing was written the result is an empty list, so callers check the size or use
        // at() before they look at a line.
        return SplitCrLf(ReadSession(path));
    }

    TLines SaveOfflineStepper(int model, int family, std::int32_t maxVelocity, const std::string& name);
    void ExpectStepperLines(const TLines& lines, int model, std::size_t parameterCount);

    // The default language library beside the program: the boxes' texts come from it.
    TTempDir Data;
    // Declared after Data because it takes its path from it; members are initialised in the order
    // of their declaration.
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", fs::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    fs::path FFormerFolder;
    TTempDir Dir;
    fs::path Saved;
    TRecordingEditor Editor;
    std::unique_ptr<vx::TModulePages> Pages;
    TScriptedSaveChooser* Chooser = nullptr;
    std::unique_ptr<vx::TSetupFiles> Files;
};

// Without a window manager the window may never be activated before the first save.
TEST_F(SaveSession, SaveBeforeTheWindowWasActivatedNamesTheVersion)
{
    SilentOn(1);
    Attach();
    // FormActivate is deliberately not called after this, unlike in the other offline tests: the
    // version must be known without it.
    Window->StartUp("");
    const TLines lines = SaveAs("early.vox");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], "[Veltrix Version: 1.60.042]");
}

TEST_F(SaveSession, FirstStartOfflineModel3)
{
    SilentOn(1);
    Attach();
    Window->StartUp("");
    Window->FormActivate();
    ASSERT_EQ(Window->FMotorFamily, 0);
    ASSERT_EQ(Window->FModelCode, 3);
    // The offline defaults come back as register values.
    auto* velocity = Window->FindControlByCaption("Max velocity");
    ASSERT_NE(velocity, nullptr);
    // The defaults arrive as posted messages, so the queue is drained on each turn of the wait;
    // without that the value would never change.
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return velocity->StoredValue() == 210;
    }, 10000));

    const TLines lines = SaveAs("first.vox");
    const std::string text = ReadSession(Saved);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(TLines(lines.begin(), lines.begin() + 8),
              (TLines{"[Vox Setup file]", "[Halvex]", "[Motor type 3]", "[Encoder type: 0]",
                      "[Veltrix Version: 1.60.042]", "[Motor FirmwareVersion: V]", "[Module FirmwareVersion: V]",
                      "[Filter Type 1]"}));
    // The values are in register units, and a negative one keeps its sign. The last caption is
    // longer than 25 characters and so stands without padding.
    for (const std::string& line : {Padded("Max velocity", "210"), Padded("Acceleration", "61"), Padded("Torque", "1023"),
                                    Padded("I/O Type", "3"), Padded("Zero search velocity", "-105"),
                                    Padded("Motor address", "255"),
                                    std::string("Resyncronize position after passive mode = 0")})
        EXPECT_TRUE(Has(lines, line)) << line;
    for (const char* caption : {"Position", "At velocity window", "Command", "SSI position (P8)", "Max. velocity"})
        EXPECT_FALSE(HasCaption(lines, caption)) << caption;
    EXPECT_EQ(lines.back(), "[ModuleType 0]");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 0);
    // The file must not begin with the UTF-8 byte order mark.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    // SplitCrLf would leave a lone LF or CR inside a line; unequal counts give such a stray
    // character away.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + Saved.string());

    // The parameter lines: one per control that gives one, in creation order, and none else.
    TLines expected;
    int infoRows = 0;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        const vx::CParamControl* control = Window->Control(i);
        const std::string line = control->GetSaveLine();
        const int code = control->ControlCode();
        if (code == 13)
            ++infoRows;
        // These three kinds must give a line. The other kinds in the set below may give one or
        // not, and a kind outside the set must not.
        if (code == 13 || code == 16 || code == 17) {
            EXPECT_FALSE(line.empty()) << control->Caption();
        }
        // Bars, pages, bit views and lists, lamps: no line.
        static const std::set<int> writers{1, 4, 5, 7, 10, 13, 16, 17, 18, 19, 22, 24, 25};
        if (!writers.count(code)) {
            EXPECT_TRUE(line.empty()) << control->Caption() << " kind " << code;
        }
        if (!line.empty())
            expected.push_back(line);
    }
    // Guards against a loop that met no Info row and so checked nothing about them.
    EXPECT_GT(infoRows, 0);
    // The eight head lines and the closing module head are cut off; what remains must match the
    // controls' lines in number, order and text.
    EXPECT_EQ(TLines(lines.begin() + 8, lines.end() - 1), expected);

    // Register 105 set to 1: the second filter kind.
    Send(vx::WM_VX_REGVALUE, 105, 1);
    EXPECT_EQ(SaveAs("type2.vox").at(7), "[Filter Type 2]");
}

// The save lines of the controls that take a value from a file, by control.
std::map<int, std::string> LoadableLines(const vx::TfrmVeltrix& window)
{
    std::map<int, std::string> lines;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl* control = window.Control(i);
        std::string line = control->GetSaveLine();
        // Info rows write a line but take none back. The key is the control's index, by which the
        // round trip test finds the register again.
        if (!line.empty() && control->ControlCode() != vx::ccInfo)
            lines[i] = std::move(line);
    }
    return lines;
}

// Offline on the small servo: what was saved comes back through the window's load hook, and the
// load's writes (here on the recording queue, which echoes them as the link does offline) are
// register 2 first, the loaded registers in ascending order, the start mode last, and none of the
// registers that only Info rows show.
TEST_F(SaveSession, OfflineRoundTripOnTheSmallServo)
{
    SilentOn(1);
    Attach();
    Window->StartUp("");
    Window->FormActivate();
    ASSERT_EQ(Window->FMotorFamily, 0);
    auto* velocity = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(5, "Max velocity"));
    auto* ioType = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByCaption("I/O Type"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(ioType, nullptr);
    // Both defaults have to be in before the lines are collected, or the saved state would be a
    // half-filled window.
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return velocity->StoredValue() == 210 && ioType->StoredValue() == 3;
    }, 10000));
    const std::map<int, std::string> saved = LoadableLines(*Window);
    // Makes sure that the comparison after the load covers a full set of controls and not a nearly
    // empty one.
    ASSERT_GT(saved.size(), 100u);
    const TLines lines = SaveAs("roundtrip.vox");
    ASSERT_TRUE(Has(lines, Padded("Max velocity", "210")));

    // Typed as a user would, in the shown unit: 1000 becomes the register value 2097.
    velocity->Entry()->setText("1000");
    velocity->EntryConfirmed();
    const int pulseInput = ioType->ComboBox()->findText("Pulse Input");
    ASSERT_GE(pulseInput, 0);
    ioType->ComboBox()->setCurrentIndex(pulseInput);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so the signal is
    // sent by hand to make the row write its value.
    emit ioType->ComboBox()->activated(pulseInput);
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return velocity->StoredValue() == 2097 && ioType->StoredValue() == 0;
    }, 10000));
    // If the edits had changed nothing, getting the old lines back after the load would prove
    // nothing.
    ASSERT_NE(LoadableLines(*Window), saved);

    TRecordingQueue queue;
    // The recorded writes are sent back to the window as reported values; without the echo the
    // controls would keep the edited ones.
    queue.EchoTo = Window->Window();
    vx::IComQueue& link = Window->ComQueue();
    Window->SetComQueue(&queue);
    Window->FLoadSetupFile(Saved.string());
    // Drained while the recording queue is still in place. The real link goes back afterwards,
    // before the local queue ceases to exist.
    Drain();
    Window->SetComQueue(&link);

    // The text after the check is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    EXPECT_EQ(LoadableLines(*Window), saved);
    EXPECT_EQ(velocity->StoredValue(), 210);
    EXPECT_EQ(ioType->ComboBox()->currentText().toStdString(), "Serial Data");
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + Saved.string());

    const std::vector<TQueueCall> writes = queue.Of("write");
    const std::vector<int> between = LoadedRegistersInWriteOrder(writes);
    // The registers of the controls that took a value, once each.
    std::set<int> loaded;
    for (const auto& [index, line] : saved) {
        const int reg = Window->Control(index)->Register();
        // Controls with a negative register number or one from 300 upwards are not expected among
        // these writes, and neither is register 37.
        if (reg >= 0 && reg < 300 && reg != 37)
            loaded.insert(reg);
    }
    // A set runs in ascending order and holds each register once. Equality therefore demands that
    // order and a single write per register, even where several controls share one.
    EXPECT_EQ(between, std::vector<int>(loaded.begin(), loaded.end()));
    EXPECT_EQ(loaded.count(5) + loaded.count(36), 2u);
    auto writesOf = [&](int reg) {
        return std::count_if(writes.begin(), writes.end(), [&](const TQueueCall& w) { return w.Reg == reg; });
    };
    // Gives the first value written, or -1 if there was no write. For register 35 the count is
    // checked first, so the two cases cannot be confused.
    auto valueWritten = [&](int reg) {
        const auto write = std::find_if(writes.begin(), writes.end(), [&](const TQueueCall& w) { return w.Reg == reg; });
        return write == writes.end() ? -1 : write->Value;
    };
    for (int info : {1, 124, 125, 140, 141, 142, 148, 149, 150, 151, 154, 157, 158})
        EXPECT_EQ(writesOf(info), 0) << info;
    // Register 35 is the Info row ERR_STAT's, but its bits 9 and 10 are the "Register movement
    // type" of two combo rows: those take the file's value, and only that reaches the register.
    const auto* movement = Window->FindControlByRegisterAndCaption(35, "Register movement type");
    ASSERT_NE(movement, nullptr);
    const std::string movementLine = movement->GetSaveLine();
    ASSERT_TRUE(Has(lines, movementLine));
    EXPECT_EQ(writesOf(35), 1);
    // The shift binds before the mask: a written value of 1024 gives 1024 >> 9 = 2, and 2 & 3 = 2.
    // The file's side is what follows the last blank of the line.
    EXPECT_EQ(std::to_string(valueWritten(35) >> 9 & 3), movementLine.substr(movementLine.rfind(' ') + 1));
    // The velocity goes out with the file's value.
    EXPECT_EQ(valueWritten(5), 210);
}

// Offline with a stepper model chosen in the menu, once its defaults are posted (the velocity's
// raw default): the lines Save as writes.
TLines SaveSession::SaveOfflineStepper(int model, int family, std::int32_t maxVelocity, const std::string& name)
{
    SilentOn(1);
    Attach();
    Window->StartUp("");
    Window->FormActivate();
    Drain();  // the start model's defaults, before the user gets to the menu
    const auto& items = Window->ModelItems();
    const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.Code == model; });
    // The ASSERT macros cannot be used in a function that returns a value. A missing model is
    // therefore recorded here, and the empty list stops the caller's check of the size.
    EXPECT_NE(item, items.end());
    if (item == items.end())
        return {};
    // The click takes the position in the menu's list and not the model code.
    Window->ModelItemClick(static_cast<int>(item - items.begin()));
    EXPECT_EQ(Window->FMotorFamily, family);
    auto* velocity = Window->FindControlByCaption("Max velocity");
    EXPECT_NE(velocity, nullptr);
    // The pointer is tested first, so a missing control fails the check instead of being used in
    // the wait.
    EXPECT_TRUE(velocity && WaitUntil([&] {
        Drain();
        return velocity->StoredValue() == maxVelocity;
    }, 10000));
    return SaveAs(name);
}

// The head has no filter line; the pages' lines and the status panel's three Info rows follow
// in creation order, with the model's defaults.
void SaveSession::ExpectStepperLines(const TLines& lines, int model, std::size_t parameterCount)
{
    // Seven head lines and the module head are the least there can be; the iterators below would
    // run past the end of a shorter list.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(TLines(lines.begin(), lines.begin() + 7),
              (TLines{"[Vox Setup file]", "[Halvex]", "[Motor type " + std::to_string(model) + "]",
                      "[Encoder type: 0]", "[Veltrix Version: 1.60.042]", "[Motor FirmwareVersion: V]",
                      "[Module FirmwareVersion: V]"}));
    EXPECT_EQ(lines.back(), "[ModuleType 0]");
    const TLines parameters(lines.begin() + 7, lines.end() - 1);
    // The fixed number is a second check beside the comparison with the controls, which would
    // still agree if a row were missing from both.
    EXPECT_EQ(parameters.size(), parameterCount);

    TLines expected;
    std::size_t fromTheStatusPanel = 0;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        const vx::CParamControl* control = Window->Control(i);
        const std::string line = control->GetSaveLine();
        if (line.empty())
            continue;
        // A control on the test panel must not give a line; the lines met here come from elsewhere
        // in the window.
        EXPECT_NE(control->Parent(), Window->paTestControls) << control->Caption();
        if (control->Parent() == Window->paView)
            ++fromTheStatusPanel;
        expected.push_back(line);
    }
    EXPECT_EQ(parameters, expected);
    EXPECT_EQ(fromTheStatusPanel, 3u);
    for (const char* caption : {"Analog inputs", "Filtered Analog inputs", "Analog Filter Status"})
        EXPECT_TRUE(HasCaption(parameters, caption)) << caption;
    for (const char* caption : {"Position", "Command", "Outputs", "Inputs", "Error List", "Warnings", "Actual mode"})
        EXPECT_FALSE(HasCaption(parameters, caption)) << caption;
}

TEST_F(SaveSession, OfflineDul75Lines)
{
    const TLines lines = SaveOfflineStepper(64, 1, 250, "dul75.vox");
    // A fatal failure inside the helper leaves the helper alone. The macro ends the test too, so
    // that begin() + 7 is not formed on a list that is too short.
    ASSERT_NO_FATAL_FAILURE(ExpectStepperLines(lines, 64, 120));
    const TLines parameters(lines.begin() + 7, lines.end() - 1);
    for (const std::string& line :
         {Padded("Startup mode", "0"), Padded("Max velocity", "250"), Padded("Zero search velocity", "-50"),
          Padded("Input filter time", "167"), Padded("Auto encoder synchronize", "0"),
          std::string("Update the In Physical Position bit continuously = 0")})
        EXPECT_TRUE(Has(parameters, line)) << line;
    for (const char* caption : {"PROG_VERSION", "SERIAL_NUMBER", "AFZUP_READINDEX", "AFZUP_CONFMINC", "AFZUP_CONFMAXC",
                                "AFZUP_MAXSLOPEC", "AFZUP_FILTERC"})
        EXPECT_TRUE(HasCaption(parameters, caption)) << caption;
}

// Register 107's fields each write the whole register; the Dul75's SSI and analogue selection
// rows have no counterpart.
TEST_F(SaveSession, OfflineDul85Lines)
{
    const TLines lines = SaveOfflineStepper(82, 17, 10000, "dul85.vox");
    ASSERT_NO_FATAL_FAILURE(ExpectStepperLines(lines, 82, 124));
    const TLines parameters(lines.begin() + 7, lines.end() - 1);
    // Three of the captions share one number because they share register 107, and none of them is
    // cut down to its own field.
    for (const std::string& line :
         {Padded("Number of Data bits", "1617168953"), Padded("Clock frequency", "1617168953"),
          Padded("Max. sample deviation", "1617168953"), Padded("Number of Samples", "1"),
          Padded("Read Retries", "3"), Padded("Prepare time (Clk to Data)", "100"), Padded("Zero search input", "8"),
          Padded("Input filter time", "5")})
        EXPECT_TRUE(Has(parameters, line)) << line;
    for (const char* caption : {"Home input", "SSI Clock frequency", "Disable interrupt when reading SSI",
                                "Analog Input Selection"})
        EXPECT_FALSE(HasCaption(parameters, caption)) << caption;
}

// The rows of the editor as it shows them: element, command, cells, remark and row text.
std::vector<std::string> EditorRows(vx::TPlovWare& editor)
{
    std::vector<std::string> rows;
    // Takes both the stored elements and the labels on screen, so a difference in either shows.
    // Cells that hold zero bytes still compare in full, because the string is built from a range.
    for (const vx::ProgramElement& element : editor.Program().Elements())
        rows.push_back(std::to_string(element.Index) + " " + std::to_string(element.CommandId) + " " +
                       std::string(element.Cells.begin(), element.Cells.end()) + " " + element.Remark);
    for (int row = 0; row < editor.RowCount(); ++row)
        rows.push_back(editor.RowDescLabel(row)->text().toStdString());
    return rows;
}

TEST_F(SaveSession, TheProgramLineCarriesTheEditorsProgram)
{
    // Set before Attach, which then hands the real program editor to the pages instead of the
    // recording one.
    RealForms = true;
    SilentOn(1);
    Attach();
    Window->StartUp("");
    vx::TPlovWare& editor = Programming->Editor();
    editor.Program().SetProgramMode(vx::pmRelativeAbsolute);
    editor.Program().SetRemark(0, "Start here");
    vx::TElementCells jump{};
    vx::WriteJumpTarget(jump, 0);
    editor.Program().SetElement(1, 1, jump);
    // The program was changed directly through its object. The mark is set by hand so that finding
    // it cleared after the save means something.
    editor.State().SetModified(true);
    editor.FormResize();
    const std::vector<std::string> shown = EditorRows(editor);
    ASSERT_GE(shown.size(), 3u);

    const TLines lines = SaveAs("program.vox");
    // The key is the caption padded to 25 characters plus " = ", so what follows it is the hex
    // text alone.
    const std::string key = "VOX00-ZEK Data            = ";
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(key); });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(key); }), 1);
    EXPECT_FALSE(editor.ProgramModified());
    EXPECT_TRUE(Boxes.Shown.empty());

    // The line's bytes give the editor the same rows again.
    const std::vector<std::uint8_t> source = vx::HexTextToStream(line->substr(key.size()));
    // The editor is emptied and checked to be empty first; otherwise the old rows could pass for
    // loaded ones.
    editor.DoProgramCommand(vx::pcNew);
    ASSERT_TRUE(editor.ProgramIsEmpty());
    editor.LoadSourceFromStream(source);
    EXPECT_EQ(EditorRows(editor), shown);
    // Loading a program does not count as a change to it.
    EXPECT_FALSE(editor.ProgramModified());

    // Opening the file again through the window's hook rebuilds the same rows.
    editor.DoProgramCommand(vx::pcNew);
    ASSERT_TRUE(editor.ProgramIsEmpty());
    Window->FLoadSetupFile(Saved.string());
    Drain();
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    EXPECT_EQ(EditorRows(editor), shown);
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + Saved.string());

    // Without program elements the file holds no program line.
    editor.DoProgramCommand(vx::pcNew);
    const TLines empty = SaveAs("empty.vox");
    EXPECT_TRUE(std::none_of(empty.begin(), empty.end(), [&](const std::string& l) { return l.starts_with(key); }));
}

TEST_F(SaveSession, Vox140FirmwareVelocityAndEncoder)
{
    vxsim::TSimLine& line = MotorOn(1);
    auto motor = line.Motor();
    // The registers are set before the window exists, so the first contact with the motor already
    // finds them.
    motor->SetRegister(1, 0x0123);
    motor->SetRegister(153, 3);
    motor->SetRegister(154, 12345);
    Attach();
    Window->StartUp("");
    ASSERT_TRUE(WaitOnline());
    // The firmware line of the file is built from this text. Saved too early, it would read "V"
    // without a number, as it does offline.
    ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFirmwareText == "18.03"; }, 20000)) << Window->FMotorFirmwareText;
    auto* velocity = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(5, "Max velocity"));
    ASSERT_NE(velocity, nullptr);
    velocity->Entry()->setText("1000");
    velocity->EntryConfirmed();
    // Waits for both ends: the value has reached the simulated motor and has come back to the
    // window, whose copy is what gets saved.
    ASSERT_TRUE(WaitUntil([&] { return motor->Register(5) == 2097 && velocity->StoredValue() == 2097; }, 20000));

    // The window's type is put back to 0 while the link reports an absolute encoder, so the 1 in
    // the file must come from the link.
    Window->Link()->FAbsEncoder = true;
    Window->FEncoderType = 0;
    TLines lines = SaveAs("vox140.vox");
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[3], "[Encoder type: 1]");
    EXPECT_EQ(lines[5], "[Motor FirmwareVersion: V18.03]");
    EXPECT_TRUE(Has(lines, Padded("Max velocity", "2097")));
    EXPECT_FALSE(Window->Link()->FModified);
    EXPECT_FALSE(Window->FSetupUnsaved);
    lines = SaveAs("again.vox");
    EXPECT_EQ(lines.at(3), "[Encoder type: 1]");
}

TEST_F(SaveSession, AskSaveYesAsksTheOverwriteQuestion)
{
    SilentOn(1);
    Attach();
    Window->StartUp("");
    const fs::path named = Dir / "named.vox";
    // The old content shows later whether the file was rewritten. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before the save.
    std::ofstream(named) << "old\r\n";
    Window->SetFileName(named.string());
    // "Yes" of the question about the unsaved setup.
    Modal.Answers["Form2"] = [](QDialog& dialog) {
        auto& form = static_cast<vx::TForm2&>(dialog);
        form.Button1->click();
        return form.FResult;
    };
    Boxes.Answer = vx::brNo;
    // Yes to saving does not yet allow overwriting: with No to the second question the file keeps
    // its old bytes, and no chooser opens.
    Send(vx::WM_VX_ASKSAVE, 0, 1);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Do you really want to overwrite the existing file ?");
    EXPECT_EQ(ReadSession(named), "old\r\n");
    EXPECT_EQ(Chooser->Calls, 0);

    Boxes.Answer = vx::brYes;
    Send(vx::WM_VX_ASKSAVE, 0, 1);
    // The list was not cleared, so the second box is the one of this round.
    EXPECT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(SplitCrLf(ReadSession(named)).at(0), "[Vox Setup file]");

    Chooser->Name = (Dir / "saveas.vox").string();
    Send(vx::WM_VX_SAVEAS, 0, 0);
    EXPECT_EQ(Chooser->Calls, 1);
    EXPECT_TRUE(fs::exists(Dir / "saveas.vox"));

    // Exit with an unsaved program: the close question; Yes saves through the tool bar's Save,
    // which asks before it overwrites the named file.
    Window->SetFileName(named.string());
    std::ofstream(named, std::ios::trunc) << "old\r\n";
    Editor.Modified = true;
    Boxes.Shown.clear();
    // Cancel ends the exit after one box, and the link goes on running.
    Boxes.Answer = vx::brCancel;
    Window->Exit1->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2091));
    EXPECT_FALSE(Window->Link()->Terminated());
    Boxes.Answer = vx::brYes;
    Window->Exit1->trigger();
    // The cancelled exit left one box in the list; the second exit adds the close question and the
    // overwrite question, which makes three.
    ASSERT_EQ(Boxes.Shown.size(), 3u);
    EXPECT_EQ(Boxes.Shown[2].Text, "Do you really want to overwrite the existing file ?");
    EXPECT_EQ(SplitCrLf(ReadSession(named)).at(0), "[Vox Setup file]");
    EXPECT_FALSE(Editor.Modified);
    EXPECT_TRUE(Window->Link()->Terminated());
    // Still the one call from the save as message: leaving with a named file goes past the
    // chooser.
    EXPECT_EQ(Chooser->Calls, 1);
}

} // namespace
