// Loading setup files into a connected motor: the checks of a file against the motor as a
// plain function, and loads into the program's window against a simulated Vox140 on COM1,
// judged by the frames the simulator received.
#include "LoadIntoMotorKit.h"
#include "LoadWriteOrder.h"
#include "SimModules.h"
#include "WaitUntil.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "params/EditModel.h"
#include "params/ParamControlInfo.h"
#include "platform/WindowMessages.h"
#include "setupfile/HexStreamText.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"
#include "ui/MsgDial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;

// Each row hands CheckMotorFit a motor and a hand-filled section record, without a file, a window
// or a link, then compares the five flags of the result and the boxes FitBoxes makes of them. A
// new firmware limit needs a row on both sides of it, as firmware 111 and 112 or 71 and 72 have
// here.
TEST(SetupFileFit, RulesByFamilyAndTheCommonRules)
{
    // Boxes holds pairs of message numbers, the text first and the window title second: the pair
    // {2082, 2033} is shown as text 2082 under the title 2033.
    struct TFitCase {
        const char* Name;
        vx::TConnectedMotor Motor;  // family, model, firmware, module
        int FileModel, FilterType, EthernetType;
        bool EthernetSeen;
        vx::TMotorFit Fit;  // header, model matches, firmware filter, convert, Ethernet
        std::vector<vx::TFitBox> Boxes;
    };
    // The filter rule depends on the family as well as on the firmware: filter type 1 on new
    // firmware is converted for family 0 (firmware 291, pair 2080) but counts as a mismatch for
    // family 94 (firmware 80, pair 2078). The flags are set independently, so a row may expect
    // ModelMatches true beside a false HeaderFound, as family 6 does with model 3 in both motor
    // and file.
    const TFitCase cases[] = {
        {"small servo, same model and filter", {0, 3, 291, 0}, 3, 2, 0, false, {true, true, false, false, false}, {}},
        {"small servo, brake pair", {0, 3, 291, 0}, 2, 2, 0, false, {true, false, false, false, false}, {{2076, 2077}}},
        {"small servo, big model", {0, 3, 291, 0}, 12, 2, 0, false, {false, false, false, false, false}, {{2074, 2075}}},
        {"small servo, old filter on new firmware", {0, 3, 291, 0}, 3, 1, 0, false, {true, true, false, true, false}, {{2080, 2081}}},
        {"small servo, new filter on old firmware", {0, 3, 111, 0}, 3, 2, 0, false, {true, false, true, false, false}, {{2078, 2079}}},
        {"small servo, firmware 112 wants 2", {0, 3, 112, 0}, 3, 2, 0, false, {true, true, false, false, false}, {}},
        {"filter servo, new firmware", {6, 20, 72, 0}, 21, 2, 0, false, {true, true, false, false, false}, {}},
        {"filter servo, old filter on new firmware", {94, 20, 80, 0}, 20, 1, 0, false, {true, false, true, false, false}, {{2078, 2079}}},
        {"filter servo, new filter on old firmware", {6, 20, 71, 0}, 20, 2, 0, false, {true, false, true, false, false}, {{2078, 2079}}},
        {"filter servo, old filter on old firmware", {6, 20, 71, 0}, 20, 1, 0, false, {true, true, false, false, false}, {}},
        {"filter servo, small model", {6, 3, 80, 0}, 3, 2, 0, false, {false, true, false, false, false}, {{2074, 2075}}},
        {"filter servo, other pair", {94, 20, 80, 0}, 22, 2, 0, false, {false, false, false, false, false}, {{2074, 2075}}},
        {"big servo, brake pair", {14, 12, 80, 0}, 13, 1, 0, false, {true, true, false, false, false}, {}},
        {"big servo, small model", {22, 8, 80, 0}, 8, 1, 0, false, {false, true, false, false, false}, {{2074, 2075}}},
        {"Vox1500 file, motor with brake", {22, 22, 80, 0}, 18, 1, 0, false, {true, true, false, false, false}, {}},
        {"Vox1500 brake file, motor without", {22, 18, 80, 0}, 22, 1, 0, false, {true, true, false, false, false}, {}},
        {"Vox3000 file, Vox1500 motor", {22, 18, 80, 0}, 24, 1, 0, false, {false, true, false, false, false}, {{2074, 2075}}},
        {"Vox3000 file, Vox1500 with brake", {22, 22, 80, 0}, 24, 1, 0, false, {false, true, false, false, false}, {{2074, 2075}}},
        {"Vox3000 brake pair", {38, 25, 80, 0}, 24, 1, 0, false, {true, true, false, false, false}, {}},
        {"stepper, no checks", {17, 82, 1, 0}, 83, 7, 0, false, {true, true, false, false, false}, {}},
        {"common, other model pair", {17, 82, 1, 0}, 64, 1, 0, false, {false, true, false, false, false}, {{2074, 2075}}},
        {"common, other Ethernet module", {14, 12, 80, 52}, 12, 1, 53, true, {true, true, false, false, true}, {{2082, 2033}}},
        {"common, Ethernet type without a section", {14, 12, 80, 52}, 12, 1, 53, false, {true, true, false, false, false}, {}},
        {"common, old filter and other module", {0, 3, 291, 55}, 3, 1, 52, true, {true, true, false, true, true}, {{2080, 2081}, {2082, 2033}}},
    };
    for (const TFitCase& c : cases) {
        vx::TSetupSections file;
        // The file of each row has its header, so a false HeaderFound in the result comes from the
        // model rules: file model 12 on a motor of model 3 clears it and leaves the one pair 2074
        // and 2075.
        file.HeaderFound = true;
        file.FileModel = c.FileModel;
        file.FileFilterType = c.FilterType;
        file.FileEthernetType = c.EthernetType;
        file.EthernetSeen = c.EthernetSeen;
        const vx::TMotorFit fit = vx::CheckMotorFit(c.Motor, file);
        EXPECT_EQ(fit.HeaderFound, c.Fit.HeaderFound) << c.Name;
        EXPECT_EQ(fit.ModelMatches, c.Fit.ModelMatches) << c.Name;
        EXPECT_EQ(fit.FirmwareFilterMismatch, c.Fit.FirmwareFilterMismatch) << c.Name;
        EXPECT_EQ(fit.ConvertOldFilter, c.Fit.ConvertOldFilter) << c.Name;
        EXPECT_EQ(fit.EthernetTypeMismatch, c.Fit.EthernetTypeMismatch) << c.Name;
        // The order of the boxes counts too: the last row has an old filter and another Ethernet
        // module, and expects the filter pair before the Ethernet pair.
        EXPECT_EQ(vx::FitBoxes(fit), c.Boxes) << c.Name;
    }
    // A file without its header line fits no motor.
    vx::TSetupSections headless;
    // Model 3 is the motor's own, so the false answer is owed to the missing header and not to the
    // model.
    headless.FileModel = 3;
    EXPECT_FALSE(vx::CheckMotorFit({0, 3, 291, 0}, headless).HeaderFound);
}

// The tests share the kit's window, simulated motor and recorders. Where a test fits a module or
// sets the firmware number, it does so before Connect(), because the window identifies the motor
// when it goes online. The answers to the questions are set before Load(), which asks them.
class LoadIntoMotor : public TLoadIntoMotorFixture {};

TEST_F(LoadIntoMotor, YesWritesTheFileInItsOrder)
{
    // A failed ASSERT inside a helper returns from that helper alone. This wrapper ends the test
    // as well, so the lines below do not run against a window without its motor.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The values 1500 and 77 are looked up in registers 5 and 6 further down, which shows that the
    // motor took them and not just that frames were sent.
    const TOnlineLines lines =
        SavedWith({{"Max velocity", "Max velocity              = 1500"}, {"Acceleration", "Acceleration = 77"}});
    AnswerTransfer(true);
    Load(lines);
    EXPECT_EQ(WaitWritesDone(), 100);
    // The message behind the macro is built on a failure alone, so Shown[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    EXPECT_EQ(Modal.MsgDialTexts.back(), Window->MsgText(2068));

    // The registers the load wrote are used twice: against the list of those that must not appear,
    // and to choose the controls whose values are compared with the motor.
    const std::vector<TOnlineWrite> writes = OnlineWritesOf(Line->Frames());
    const std::vector<int> middle = LoadedRegistersInWriteOrder(writes);
    // Register 35 carries "Register movement type" beside the error status, so it is written.
    for (int never : {1, 124, 125, 140, 141, 142, 148, 149, 150, 151, 154, 157, 158})
        EXPECT_EQ(std::count(middle.begin(), middle.end(), never), 0) << never;
    EXPECT_EQ(Motor->Register(5), 1500);
    EXPECT_EQ(Motor->Register(6), 77);

    // Every writable control the file loaded shows what the motor now holds.
    std::vector<std::string> wrong;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        const vx::CParamControl* control = Window->Control(i);
        const int reg = control->Register();
        // Passed over are controls outside registers 0 to 255, info controls, which a file does
        // not load, and registers this load did not write, whose values say nothing about it.
        if (reg < 0 || reg > 255 || dynamic_cast<const vx::CParamControlInfo*>(control) ||
            std::find(middle.begin(), middle.end(), reg) == middle.end())
            continue;
        // Controls can share a register, so each is compared in the bits of its own mask. The
        // casts to unsigned turn a negative value into a plain bit pattern before the mask is
        // applied.
        std::uint32_t motorValue = static_cast<std::uint32_t>(Motor->Register(reg)) & control->Mask();
        std::uint32_t shown = static_cast<std::uint32_t>(control->GetValue()) & control->Mask();
        if (control->Mask() <= 0xFFFF) {
            motorValue &= 0xFFFF;
            shown &= 0xFFFF;
        }
        // The caption is collected and the loop goes on, so one failing run names all the controls
        // that differ.
        if (motorValue != shown)
            wrong.push_back(control->Caption() + " (" + std::to_string(reg) + ")");
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    EXPECT_EQ(Window->FProgressCaption, Window->MsgText(2087));
    // The two marks may clear some time after the last write, so they are polled. FUnsavedInMotor
    // is a separate mark and stays set after a complete load.
    EXPECT_TRUE(WaitUntil([&] { return !Window->Link()->FModified && !Window->FSetupUnsaved; }, 10000));
    EXPECT_TRUE(Window->FUnsavedInMotor);
    EXPECT_TRUE(Window->FWarnings[0]);
}

// After No the values reach the window but not the motor, so the same number 1234 is looked for in
// the control and must be missing from register 5. Drain() takes the place of WaitWritesDone()
// here, as there are no writes to wait for.
TEST_F(LoadIntoMotor, NoGoesOfflineAndShowsTheFile)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const TOnlineLines lines = SavedWith({{"Max velocity", "Max velocity              = 1234"}});
    AnswerTransfer(false);
    Load(lines);
    Drain();
    EXPECT_FALSE(Window->FOnline);
    EXPECT_TRUE(Window->FWorkingOffline);
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2069));
    EXPECT_EQ(Boxes.Shown[0].Caption, Window->MsgText(2064));
    // In Qt isVisible() is false for a child of a hidden window whatever the child's own state is,
    // so this line also passes when the window is not shown. The isHidden() check below is the one
    // that decides.
    EXPECT_TRUE(Window->Button1->isVisible() || !Window->isVisible());
    EXPECT_FALSE(Window->Button1->isHidden());
    EXPECT_EQ(Window->Button1->x(), 511);
    EXPECT_FALSE(Window->Link()->Port().IsOpen());
    EXPECT_TRUE(WaitUntil([&] {
        return Window->FindControlByRegisterAndCaption(5, "Max velocity")->StoredValue() == 1234;
    }, 10000));
    EXPECT_NE(Window->StatusPanelText().find(Window->MsgText(2051)), std::string::npos) << Window->StatusPanelText();
    // Nothing reached the motor meanwhile.
    const std::size_t before = Line->Frames().size();
    // A WaitUntil that is expected to fail watches for its whole time, here one second, for
    // something that must not happen. The count is taken first because the record may already hold
    // frames from connecting.
    EXPECT_FALSE(WaitUntil([&] { return Line->Frames().size() > before; }, 1000));
    EXPECT_TRUE(WrittenRegisters().empty());
    EXPECT_NE(Motor->Register(5), 1234);

    // "Go online again" opens the port again and the motor is identified anew.
    Window->Button1->click();
    EXPECT_TRUE(WaitOnline(30000));
    EXPECT_FALSE(Window->FWorkingOffline);
    EXPECT_TRUE(Window->Link()->Port().IsOpen());
}

// "Go online again" after going offline, with an unsaved program: a save that did not happen
// keeps the window offline with its program and its marks; a saved file resets the program
// and goes online.
TEST_F(LoadIntoMotor, GoOnlineAgainOnlyAfterTheProgramIsSavedOrGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    AnswerTransfer(false);
    Load(SavedWith({}));
    Drain();
    ASSERT_TRUE(Window->FWorkingOffline);
    // The three marks live in the editor, the window and the link. They are set by hand so that
    // both halves of the test can show them being kept or cleared together.
    Editor.Modified = true;
    Window->FSetupUnsaved = true;
    Window->Link()->FModified = true;
    // The load above may already have reset the editor, so the checks count from this number.
    const int resets = Editor.Resets;

    AnswerTransfer(true);
    // An empty name stands for a chooser closed without a choice. Yes to the save question then
    // ends without a file and has to count as not saved, while Calls == 1 shows that the chooser
    // was really reached.
    SaveChooser->Name.clear();
    Window->Button1->click();
    Drain();
    EXPECT_EQ(Modal.MsgDialTexts.back(), Window->MsgText(2130));
    EXPECT_EQ(SaveChooser->Calls, 1);
    EXPECT_TRUE(Window->FWorkingOffline);
    EXPECT_FALSE(Window->Button1->isHidden());
    EXPECT_EQ(Editor.Resets, resets);
    EXPECT_TRUE(Editor.Modified);
    EXPECT_TRUE(Window->FSetupUnsaved);
    EXPECT_TRUE(Window->Link()->FModified);
    EXPECT_FALSE(Window->Link()->Port().IsOpen());

    const fs::path saved = Dir / "program.vox";
    SaveChooser->Name = saved.string();
    // With a name the same Yes writes the file, and exactly one reset, no marks and a hidden
    // button follow. The connection comes up later and is waited for at the end.
    Window->Button1->click();
    Drain();
    EXPECT_EQ(SaveChooser->Calls, 2);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(Editor.Resets, resets + 1);
    EXPECT_FALSE(Editor.Modified);
    EXPECT_FALSE(Window->FSetupUnsaved);
    EXPECT_FALSE(Window->Link()->FModified);
    EXPECT_TRUE(Window->Button1->isHidden());
    EXPECT_TRUE(WaitOnline(30000));
}

// The file named on the command line while the Vox140 is connected: the question first; No
// loads nothing, Yes goes on to the load's own transfer question.
TEST_F(LoadIntoMotor, TheCommandLineFileAsksBeforeItLoads)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const fs::path path = Dir / "named.vox";
    {
        // Binary mode keeps "\r\n" as written on Windows too. The block closes the stream, so the
        // whole file is on disk before the window opens it.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : SavedWith({{"Max velocity", "Max velocity              = 1234"}}))
            out << l << "\r\n";
    }
    const std::string caption = Window->windowTitle().toStdString();
    // Emptied here so that WrittenRegisters() after No speaks of this file alone.
    Line->ClearRecord();
    Boxes.Answer = vx::brNo;
    // PostMessage puts the message into the queue with the path as its payload, and the window
    // handles it when Drain() runs.
    vx::PostMessage(Window->Window(), vx::WM_VX_OPENFILE, 0, 0, vx::MakePayload(path.string()));
    Drain();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2094));
    EXPECT_EQ(Boxes.Shown[0].Caption, Window->MsgText(2095));
    // The load's own transfer question comes as a message dialog and not as a box, so an empty
    // list shows that No ended things before the load began.
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
    EXPECT_EQ(Window->windowTitle().toStdString(), caption);
    EXPECT_TRUE(Window->FOnline);
    EXPECT_TRUE(WrittenRegisters().empty());

    Boxes.Answer = vx::brYes;
    AnswerTransfer(true);
    vx::PostMessage(Window->Window(), vx::WM_VX_OPENFILE, 0, 0, vx::MakePayload(path.string()));
    Drain();
    // The list was not cleared in between, so 2 means one question for each message and no error
    // box from the load.
    EXPECT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Modal.MsgDialTexts, std::vector<std::string>{Window->MsgText(2068)});
    EXPECT_EQ(WaitWritesDone(), 100);
    EXPECT_EQ(Motor->Register(5), 1234);
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - " + path.string());
}

// The filter rules end to end: model 2 on the Vox140 (model 3), model 12, the old filter
// converted, and the second filter kind on firmware that wants the first.
TEST_F(LoadIntoMotor, FilterAndModelRules)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    AnswerTransfer(true);
    // Builds the smallest file for these rules. Velocity 900 is the witness that ordinary
    // parameters were loaded even where the filter lines are left out, and the module type line
    // closes the file after whatever was added.
    auto headWith = [](int model, int filterType, const TOnlineLines& more) {
        TOnlineLines lines{"[Vox Setup file]", "[Halvex]", "[Motor type " + std::to_string(model) + "]",
                           "[Filter Type " + std::to_string(filterType) + "]", "Max velocity = 900"};
        lines.insert(lines.end(), more.begin(), more.end());
        lines.push_back("[ModuleType 0]");
        return lines;
    };
    const TOnlineLines filterLines{"KVFY3 = 1024", "KVFY2 = 1024", "KVFY1 = 1024", "KVFY0 = 1024",
                                   "KVB3 = 64",    "KVB2 = 64",    "KVB1 = 64",    "KVB0 = 64"};
    // Picks registers 89 to 111 and 126 out of the writes, the range the filter of this motor
    // uses.
    auto filterWrites = [&] {
        std::vector<int> regs;
        for (int reg : WrittenRegisters())
            if ((reg >= 89 && reg <= 111) || reg == 126)
                regs.push_back(reg);
        return regs;
    };

    // Model 2 on a motor of model 3 drops the filter lines, as the empty list shows, while
    // register 5 still receives 900.
    Load(headWith(2, 2, filterLines));
    WaitWritesDone();
    EXPECT_EQ(Informed, TOnlineLines{Window->MsgText(2077)});
    EXPECT_TRUE(filterWrites().empty()) << testing::PrintToString(filterWrites());
    EXPECT_EQ(Motor->Register(5), 900);

    // Register 5 already holds 900 from the load above, so its value could not tell whether model
    // 12 was refused. The absence of writes for one and a half seconds can.
    Load(headWith(12, 2, filterLines));
    Drain();
    EXPECT_EQ(Informed, TOnlineLines{Window->MsgText(2075)});
    EXPECT_FALSE(WaitUntil([&] { return !WrittenRegisters().empty(); }, 1500));

    // Filter type 1 is converted and not copied: four inputs of 1024 become -3, -2, -1 and 0 times
    // 1024 in registers 97 to 100, and four of 64 become -192, -128, -64 and 0 in registers 102 to
    // 105.
    Load(headWith(3, 1, filterLines));
    WaitWritesDone();
    EXPECT_EQ(Informed, TOnlineLines{Window->MsgText(2081)});
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ((std::vector<std::int32_t>{Motor->Register(97), Motor->Register(98), Motor->Register(99), Motor->Register(100)}),
              (std::vector<std::int32_t>{-3072, -2048, -1024, 0}));
    EXPECT_EQ((std::vector<std::int32_t>{Motor->Register(102), Motor->Register(103), Motor->Register(104),
                                         Motor->Register(105)}),
              (std::vector<std::int32_t>{-192, -128, -64, 0}));
}

TEST_F(LoadIntoMotor, SecondFilterOnOldFirmware)
{
    // The firmware must be in place before the window identifies the motor. 111 lies directly
    // below the limit, since firmware 112 accepts filter type 2.
    Motor->SetRegister(1, 111);
    ASSERT_NO_FATAL_FAILURE(Connect());
    AnswerTransfer(true);
    Load({"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Max velocity = 901", "KVFY3 = 5", "[ModuleType 0]"});
    WaitWritesDone();
    EXPECT_EQ(Informed, TOnlineLines{Window->MsgText(2079)});
    EXPECT_EQ(Motor->Register(5), 901);
    // The filter line alone is left out: velocity 901 arrives, but no write may touch a filter
    // register.
    for (int reg : WrittenRegisters())
        EXPECT_FALSE((reg >= 89 && reg <= 111) || reg == 126) << reg;
}

TEST_F(LoadIntoMotor, ProfiBusAddressQuestion)
{
    auto module = vxsim::TSimModule::Fit(*Motor, vxsim::SimModuleType::Profibus, 0);
    module->SetVersionByte(0x30);
    // The motor's own address is 9 and the file's is 17, so the written value tells which of the
    // two was chosen.
    Motor->SetRegister(156, 9);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 2 && Window->FirmwareDialog().FModuleVersion > 299; }, 20000))
        << Window->FModuleType << " " << Window->FirmwareDialog().FModuleVersion;
    AnswerTransfer(true);
    const TOnlineLines file{"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Motor address = 17", "[ModuleType 2]"};
    // No has to come first: it writes the motor's own 9 back, whereas after a Yes the register
    // would hold 17 and the two answers could not be told apart.
    for (const bool yes : {false, true}) {
        Boxes.Answer = yes ? vx::brYes : vx::brNo;
        Load(file);
        WaitWritesDone();
        ASSERT_FALSE(Boxes.Shown.empty());
        EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2070));
        const std::vector<TOnlineWrite> writes = OnlineWritesOf(Line->Frames());
        const auto address = std::find_if(writes.begin(), writes.end(), [](const TOnlineWrite& w) { return w.Reg == 156; });
        // Register 156 is written after No as well, so a missing write is a failure in both
        // rounds. Stopping here also keeps the end iterator from being dereferenced below.
        ASSERT_NE(address, writes.end()) << yes;
        EXPECT_EQ(address->Value, yes ? 17 : 9) << yes;
    }
}

// One file is loaded twice. The first time the editor refuses the program and a module status
// interrupts the load; the second time the program is accepted but the baud rate is not. Program
// and module settings are handled apart, so a failure of one does not stop the other.
TEST_F(LoadIntoMotor, DmxFileToTheFsModule)
{
    auto module = vxsim::TSimModule::Fit(*Motor, vxsim::SimModuleType::Fs, 0);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 6; }, 20000));
    AnswerTransfer(true);
    // The refused program brings up the error box, and that is the moment at which WhileOpen runs.
    Editor.LoadFails = true;
    const std::string program = "VOX00-ZEK Data = " + vx::StreamToHexText(std::vector<std::uint8_t>{'a', 'b', 'c', 'd'});
    TOnlineLines file{"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Max velocity = 902", program,
                      "[ModuleType 6]", "[DMX Data]", "FS_Baudrate = 2", "FS_Address = 9", "FS_GroupID = 1",
                      "ModuleMode = 2", "DefaultVelocity = 10485", "DMX_Options = 5"};
    vx::TfrmFSSetup& dialog = *Pages->frmFSSetup;
    // A status of the module with other settings arrives while the program's error box is open.
    Boxes.WhileOpen = [&] {
        vx::SFSModuleSettings other;
        // Bytes of 0x55 make these settings differ from the file's, so an overwrite of the dialog
        // would be noticed.
        other.Bytes.fill(0x55);
        other.Bytes[vx::SFSModuleSettings::ModeAt] = vx::SFSModuleSettings::DmxMode;
        std::vector<std::uint8_t> status(8, 0);
        status.insert(status.end(), other.Bytes.begin(), other.Bytes.end());
        // The block is built from a pointer into status and its size, so the vector must live
        // until the call below returns.
        vx::TStatusBlock block{status.data(), status.size()};
        Pages->FillFSSetupFromStatus(block);
    };
    Load(file);
    WaitWritesDone();
    // The hook holds references to locals of this test and would run again at the boxes of the
    // second load.
    Boxes.WhileOpen = nullptr;
    ASSERT_TRUE(BoxShown(Window->MsgText(2085)));
    ASSERT_TRUE(WaitUntil([&] { return module->RawWrites().size() == 1; }, 20000));
    std::vector<std::uint8_t> expected{2, 10, 1, 20};
    // The expected frame is made from the dialog's own settings, so it proves that frame and
    // dialog agree. The 10485 read below proves that these are the file's settings and not those
    // of the status.
    expected.insert(expected.end(), dialog.FSettings.Bytes.begin(), dialog.FSettings.Bytes.end());
    EXPECT_EQ(module->RawWrites()[0], expected);
    EXPECT_EQ(dialog.FSettings.Read(1, 2, true), 10485);
    EXPECT_FALSE(dialog.FShowing);
    // The frame on the wire after the register writes.
    const auto frames = Line->Frames();
    const auto raw = std::find_if(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) { return f.Command == 0x83; });
    ASSERT_NE(raw, frames.end());
    // After the three command bytes each byte is followed by its complement: 0xFF by 0x00 and 0x25
    // by 0xDA.
    EXPECT_EQ(std::vector<std::uint8_t>(raw->Bytes.begin(), raw->Bytes.begin() + 7),
              (std::vector<std::uint8_t>{0x83, 0x83, 0x83, 0xFF, 0x00, 0x25, 0xDA}));
    // The base() of a reverse iterator lies one past the element it names, hence the + 1 on the
    // other side: a last write at index 12 and a raw frame at index 15 give 13 < 16.
    const auto lastWrite = std::find_if(frames.rbegin(), frames.rend(), [](const vxsim::TSimFrame& f) { return f.Command == 'R'; });
    EXPECT_LT(lastWrite.base() - frames.begin(), raw - frames.begin() + 1);

    // A baud index without an item: nothing is sent.
    file[7] = "FS_Baudrate = 5";
    // The program is accepted this time and the event list starts empty, so the events checked
    // below belong to the second load.
    Editor.LoadFails = false;
    Editor.Events.clear();
    Load(file);
    WaitWritesDone();
    // The program step: loaded, compiled and handed to the transfer.
    EXPECT_EQ(Editor.LoadedSources, (std::vector<std::vector<std::uint8_t>>{{'a', 'b', 'c', 'd'}}));
    EXPECT_EQ(Editor.Events, (std::vector<std::string>{"generate", "transferloaded 0 0"}));
    EXPECT_TRUE(BoxShown("The module settings of the file were not sent: the file holds no valid baud rate, address, "
                         "group or node id."));
    // One raw write is left from the first load, so the count has to stay at 1.
    EXPECT_FALSE(WaitUntil([&] { return module->RawWrites().size() > 1; }, 1000));
}

TEST_F(LoadIntoMotor, DeviceNetFile)
{
    auto module = vxsim::TSimModule::Fit(*Motor, vxsim::SimModuleType::DeviceNet, 0);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 5; }, 20000));
    AnswerTransfer(true);
    const TOnlineLines file{"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Max velocity = 903",
                            "[ModuleType 5]", "[DeviceNetSettings]", "DeviceNetNodeId = 5", "DeviceNetBaudRate = 1"};
    // No in a window whose dialog was never preset: no node, nothing sent.
    Boxes.Answer = vx::brNo;
    Load(file);
    WaitWritesDone();
    EXPECT_TRUE(BoxShown("The module settings of the file were not sent: the file holds no valid baud rate, address, "
                         "group or node id."));
    // The record is read anew at each call, which WaitUntil needs to notice frames that arrive
    // later.
    auto deviceNetFrames = [&] {
        std::vector<std::vector<std::uint8_t>> found;
        for (const vxsim::TSimFrame& frame : Line->Frames())
            if (frame.Command == 0x73)
                found.push_back(frame.Bytes);
        return found;
    };
    EXPECT_FALSE(WaitUntil([&] { return !deviceNetFrames().empty(); }, 1000));

    Boxes.Answer = vx::brYes;
    Load(file);
    WaitWritesDone();
    ASSERT_TRUE(WaitUntil([&] { return !deviceNetFrames().empty(); }, 20000));
    // Node 5 and baud index 1 appear as 05 FA and 01 FE, each byte followed by its complement. The
    // closing AA AA does not follow that rule.
    EXPECT_EQ(deviceNetFrames()[0],
              (std::vector<std::uint8_t>{0x73, 0x73, 0x73, 0xFF, 0x00, 0x02, 0xFD, 0x05, 0xFA, 0x01, 0xFE, 0xAA, 0xAA}));
}

// A foreign module section blocks the module settings and nothing else: velocity 904 still reaches
// the motor, although the file is for module type 6 and the motor carries type 5.
TEST_F(LoadIntoMotor, OtherModuleGetsNoFrame)
{
    auto module = vxsim::TSimModule::Fit(*Motor, vxsim::SimModuleType::DeviceNet, 0);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 5; }, 20000));
    AnswerTransfer(true);
    Load({"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Max velocity = 904", "[ModuleType 6]", "[DMX Data]",
          "FS_Baudrate = 2", "FS_Address = 9", "FS_GroupID = 1"});
    WaitWritesDone();
    EXPECT_EQ(Motor->Register(5), 904);
    EXPECT_TRUE(BoxShown("The module settings of the file were not sent: the motor carries another module."));
    EXPECT_FALSE(WaitUntil([&] {
        const auto frames = Line->Frames();
        return std::any_of(frames.begin(), frames.end(), [](const vxsim::TSimFrame& f) { return f.Command == 0x83; });
    }, 1000));
}

TEST_F(LoadIntoMotor, SilentMotorAfterTenWritesIsReportedOnce)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The hook outlives the test body (the motor keeps it while the fixture closes the session),
    // so it owns its count.
    auto writes = std::make_shared<std::atomic<int>>(0);
    // Counting before comparing makes the tenth write the one that starts the silence, and the ==
    // starts it once. Returning true lets the write itself through, which agrees with the "10 of"
    // in the report.
    Motor->AddWriteHook([writes](vxsim::TSimMotor& motor, int, std::int64_t nowUs) {
        if (++*writes == 10)
            motor.LockedSilence(nowUs, 3'600'000);
        return true;
    });
    AnswerTransfer(true);
    Load(SavedWith({{"Max velocity", "Max velocity = 1111"}}));
    const std::string partly = "The setup file was written only partly: 10 of ";
    auto shown = [&] {
        return std::count_if(Boxes.Shown.begin(), Boxes.Shown.end(),
                             [&](const TBoxCall& b) { return b.Text.starts_with(partly); });
    };
    // The first wait finds the report, the second watches two more seconds for a repeat. Stopping
    // the test when there is none also guarantees the match that is dereferenced further down.
    ASSERT_TRUE(WaitUntil([&] { return shown() > 0; }, 60000));
    EXPECT_FALSE(WaitUntil([&] { return shown() > 1; }, 2000));
    // A partial load keeps this mark, while a complete one clears it.
    EXPECT_TRUE(Window->FSetupUnsaved);
    const std::string& text = std::find_if(Boxes.Shown.begin(), Boxes.Shown.end(),
                                           [&](const TBoxCall& b) { return b.Text.starts_with(partly); })->Text;
    EXPECT_TRUE(text.ends_with(" register writes reached the motor.")) << text;
    // std::stoi stops at the first character that is not a digit, so it reads the total that
    // follows "10 of ".
    EXPECT_GT(std::stoi(text.substr(partly.size())), 10) << text;
}

// The window on test tables with the recording queue: a connected motor whose ring is nearly
// full gets nothing.
class LoadIntoBusyMotor : public TWindowFixture {};

TEST_F(LoadIntoBusyMotor, TooFewFreeSlotsQueueNothing)
{
    TTestTable table;
    table.Pages = {PageRow("Main"), EditRow("Max velocity", 5, 1 | vx::efSavable | vx::efEditable, 1.0),
                   EditRow("Start mode", 37, 1 | vx::efSavable, 1.0)};
    table.Status = {PageRow("DummyPage")};
    table.Test = {PageRow("DummyPage")};
    Tables[0] = table;
    Switch(0);
    auto files = vx::TSetupFiles::Attach(*Window, nullptr);
    // Online state and identity are set by hand, as there is no motor. Model 3 and firmware 291
    // fit the file's model 3 and filter type 2, so the free slots alone decide whether the load
    // goes through.
    Window->FOnline = true;
    Window->FModelCode = 3;
    Window->FFirmwareVersion = 291;
    Queue.Running = true;
    // The load needs three slots: one for register 2, which it adds itself, and one for each of
    // the two parameter lines. With two free it is refused as a whole instead of leaving a part of
    // the setup in the queue.
    Queue.FreeSlots = 2;
    // A window without its message dialog asks the transfer question in a box.
    Boxes.Answer = vx::brYes;
    TTempDir dir;
    const fs::path path = dir.Path() / "busy.vox";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the load reads it.
    std::ofstream(path, std::ios::binary) << "[Vox Setup file]\r\n[Motor type 3]\r\n[Filter Type 2]\r\nMax velocity = 5\r\n"
                                             "Start mode = 1\r\n[ModuleType 0]\r\n";
    Queue.Calls.clear();
    Window->FLoadSetupFile(path.string());
    Drain();
    EXPECT_TRUE(Queue.Of("write").empty());
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2068));
    EXPECT_EQ(Boxes.Shown[1].Text, "The motor is busy: nothing of the setup file was written. Load it again when the "
                                   "motor's values have been read.");
    // With room for the three writes they go out, the start mode last.
    Queue.FreeSlots = 3;
    Boxes.Shown.clear();
    Window->FLoadSetupFile(path.string());
    Drain();
    std::vector<int> regs;
    for (const TQueueCall& call : Queue.Of("write"))
        regs.push_back(call.Reg);
    // Three free slots are exactly enough for three writes.
    EXPECT_EQ(regs, (std::vector<int>{2, 5, 37}));
    EXPECT_EQ(Editor.Events, std::vector<std::string>{});
}

} // namespace
