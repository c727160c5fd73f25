/*
 * Gives tests a main window without a motor, protocol thread or dialogs, and lets them see what it
 * would have asked of them. The recording classes implement the interfaces the window calls: they
 * store the arguments, count calls and answer from public fields that a test can set beforehand.
 * The fixture owns them with the tables and the window, and passes their addresses to it. A test
 * usually switches to a family, takes the calls made so far, sends a message or acts on a control,
 * and then compares the records.
 */
#pragma once
// A main window on small test tables, with a recording queue in place of the protocol thread
// and recording peers in place of the scope, filter selector, editor, dialogs and boxes.
#include "mainwindow/ComQueue.h"
#include "mainwindow/MainWindow.h"
#include "platform/Errors.h"
#include "params/InitParam.h"
#include "ui/SessionPeers.h"

#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// One record form serves the different operations, so the fields change meaning with Op. Equality
// covers all the fields, and an expected call must leave at 0 those its operation does not fill.
struct TQueueCall {
    // "read", "poll", "write", "module", "image", "endimage", "zek", "ezek" (the uploads),
    // "zekcommand", "ezekcommand", "zekdownload", "ezekdownload" ...
    std::string Op;
    // The order of the fields is used by the brace lists in the tests; changing it would silently
    // give the numbers another meaning.
    int Reg = 0;
    int Value = 0;
    int Width = 0;
    // The register replaced by a cyclic read; the sweep's reads carry -1 here, while writes are
    // recorded with 0.
    int Replace = 0;
    int Address = 0;
    bool operator==(const TQueueCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TQueueCall& call);

// Calls holds the order across operations, while blocks, images and texts too large for a record
// go to lists of their own. Calls that only change a state or a counter are not entered in Calls.
class TRecordingQueue : public vx::IComQueue {
public:
    void QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width) override;
    void QueueWriteRegister(int address, int reg, int value, int width) override;
    void QueueWriteModuleRegister(int address, std::uint32_t moduleId, int value, int width) override;
    void QueueReadRegisterImage(int pages, int width) override { Calls.push_back({"image", pages, 0, width}); }
    void QueueEndRegisterImage() override { Calls.push_back({"endimage"}); }
    void QueueZekUpload() override { Calls.push_back({"zek"}); }
    void QueueEZekUpload() override { Calls.push_back({"ezek"}); }
    bool IsQueueEmpty() const override { return QueueEmpty; }
    void ResetPollList() override { ++PollResets; }
    bool Pause(bool stopFrame) override
    {
        // The flag lands in Value as 0 or 1, and the pause always succeeds.
        Calls.push_back({"pause", 0, stopFrame});
        return true;
    }
    bool Resume(bool sync) override
    {
        Calls.push_back({"resume", 0, sync});
        return true;
    }
    void SetFamily(int family) override { Family = family; }
    bool AbsEncoder() const override { return AbsEncoderFitted; }
    void ClearUnlockCancelled() override { ++UnlockCancelledClears; }
    void SetModified(bool modified) override { Modified = modified; }
    // A command has no register, so its code is in Value and Reg stays 0.
    void QueueCommand(int address, int code) override { Calls.push_back({"command", 0, code, 0, 0, address}); }
    void QueueEthernetSaveInFlash() override { Calls.push_back({"ethsave"}); }
    void QueueEthernetReset() override { Calls.push_back({"ethreset"}); }
    void RequestDebugReport() override { Calls.push_back({"debugreport"}); }
    void RequestDebugReport(const vx::TDebugReportTexts& texts) override
    {
        // Both overloads record the same operation; this one also keeps the texts, of which the
        // last ones remain.
        Calls.push_back({"debugreport"});
        ReportTexts = texts;
    }
    vx::TDebugReportTexts ReportTexts;
    void SetEthernetSetupBlock(const std::array<std::uint8_t, 148>& block) override
    {
        // The record tells when the block was set and SetupBlocks what was in it; the two lists
        // grow together.
        Calls.push_back({"ethblock"});
        SetupBlocks.push_back(block);
    }
    void QueueEthernetSetupWrite() override { Calls.push_back({"ethsetup"}); }
    void QueueEthernetApply() override { Calls.push_back({"ethapply"}); }
    // The node goes to Reg and the baud index to Value, the reverse of the parameters.
    void QueueDeviceNetSetup(int baudIndex, int nodeId) override { Calls.push_back({"devicenet", nodeId, baudIndex}); }
    void QueueRawModuleWrite(const std::vector<std::uint8_t>& block) override
    {
        // Reg holds the length in bytes, so a test can check the size without looking at the bytes
        // in RawModuleBlocks.
        Calls.push_back({"rawmodule", static_cast<int>(block.size())});
        RawModuleBlocks.push_back(block);
    }
    std::vector<std::vector<std::uint8_t>> RawModuleBlocks;
    void SetModuleResetPending(bool pending) override { Calls.push_back({"moduleresetpending", 0, pending}); }
    void ResetWriteProgress() override { Calls.push_back({"resetprogress"}); }
    void SetWriteProgressText(const std::string& text) override
    {
        // The text is left out of the record and kept in ProgressTexts, in the same order.
        Calls.push_back({"progresstext"});
        ProgressTexts.push_back(text);
    }
    std::vector<std::string> ProgressTexts;
    int FreeRequestSlots() const override { return FreeSlots; }
    std::uint32_t WritesCompleted() const override { return Completed; }
    bool LinkRunning() const override { return Running; }
    // Fixed answers until a test changes them: recording calls uses up no slots and completes no
    // writes, so a test that needs a full queue or progress sets these itself.
    int FreeSlots = 599;
    std::uint32_t Completed = 0;
    bool Running = false;
    // The blocks handed over, in order.
    std::vector<std::array<std::uint8_t, 148>> SetupBlocks;
    // Reg is the sub-command, Value the first and Width the second argument.
    void QueueZekCommand(int subCommand, int first, int second) override
    {
        // The arguments take the places of value and width, so the numbers a failure prints under
        // those names are the first and the second argument.
        Calls.push_back({"zekcommand", subCommand, first, second});
    }
    void QueueEZekCommand(int subCommand, int first, int second) override
    {
        Calls.push_back({"ezekcommand", subCommand, first, second});
    }
    // Reg is the image's length; the images in Downloads.
    void QueueZekDownload(const std::string& image) override
    {
        // Both kinds of download share Downloads. When a test mixes them, the order of the records
        // tells which image belongs to which.
        Calls.push_back({"zekdownload", static_cast<int>(image.size())});
        Downloads.push_back(image);
    }
    void QueueEZekDownload(const std::string& image) override
    {
        Calls.push_back({"ezekdownload", static_cast<int>(image.size())});
        Downloads.push_back(image);
    }
    std::vector<std::string> Downloads;

    // Only the calls of one operation.
    std::vector<TQueueCall> Of(const std::string& op) const;
    // Returns the calls and empties the record. Downloads, SetupBlocks and the other lists keep
    // their contents, so their indexes go on counting from the start of the test.
    std::vector<TQueueCall> Take();

    // Answers writes at once with WM_VX_REGVALUE, as the thread does without a motor.
    vx::WindowId EchoTo = vx::NoWindow;
    // The answer of IsQueueEmpty, which does not follow Calls: it stays true however many calls
    // are recorded.
    bool QueueEmpty = true;
    bool AbsEncoderFitted = false;
    // Stays -99 until SetFamily is called, so a missing call can be told from family 0.
    int Family = -99;
    int PollResets = 0;
    int UnlockCancelledClears = 0;
    bool Modified = false;
    std::vector<TQueueCall> Calls;
};

// The buttons a box offers are not kept; a test sees its text, caption and icon.
struct TBoxCall {
    std::string Text;
    std::string Caption;
    vx::TBoxIcon Icon;
};

// Stands in for modal boxes, so no test waits for a click. Show records the box, runs WhileOpen if
// it is set and returns Answer.
class TRecordingBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon icon, vx::TBoxButtons buttons) override;
    std::vector<TBoxCall> Shown;
    // Runs while the box is "open", as the nested loop of a modal box would.
    std::function<void()> WhileOpen;
    // The same answer goes to each box until a test changes it, also to boxes opened from
    // WhileOpen.
    int Answer = vx::brOk;
};

// Modes and families are kept as a history, so repeated calls show. Of the other values the last
// one remains, with -1 standing for not set yet.
class TRecordingScope : public vx::IScopeView {
public:
    void SetMotorMode(int mode) override { Modes.push_back(mode); }
    void SetVelocity(int value) override { Velocity = value; }
    void SetAcceleration(int value) override { Acceleration = value; }
    void SetSCurve(int value) override { SCurve = value; }
    void SetMotorType(int family) override { Families.push_back(family); }
    std::vector<int> Modes, Families;
    int Velocity = -1, Acceleration = -1, SCurve = -1;
};

class TRecordingFilterSelector : public vx::IFilterSelector {
public:
    // The selector always exists here, so a test steers the window through Visible and State.
    bool Exists() const override { return true; }
    bool IsVisible() const override { return Visible; }
    void SetMotorMode(int mode) override { Modes.push_back(mode); }
    void SetMotorModel(int index, int number) override { Models.push_back({index, number}); }
    void SetSampleTimeDivider(double divider) override { Divider = divider; }
    void SetLoadFactorReadout(const std::string& text) override { Readout = text; }
    // Returned by reference: what the window changes in the list shows directly in Dividers.
    vx::TSampleDividerList& SampleDividers() override { return Dividers; }
    int ProgramState() const override { return State; }
    void SetProgramState(int state) override { State = state; }
    int State = 0;
    bool Visible = false;
    std::vector<int> Modes;
    std::vector<std::pair<int, int>> Models;
    double Divider = 0;
    std::string Readout;
    vx::TSampleDividerList Dividers;
};

// Counts the requests to refresh the display. Tests compare a counter before and after a step,
// since building the window or switching a family may already have raised it.
class TRecordingDisplay : public vx::ISessionDisplay {
public:
    void UpdateWarnings() override { ++Warnings; }
    void UpdateMotorIdentity() override { ++Identity; }
    void UpdateMotorInfoHint() override { ++InfoHint; }
    void StopTestRun() override { ++TestRunStops; }
    bool UnlockProtectedProgram() override
    {
        ++Unlocks;
        // The unlock is counted and then reported as not done, so tests see that it was tried and
        // the window takes the path of a program that stays locked.
        return false;
    }
    bool SupportsEZek() const override { return EZek; }
    int Warnings = 0, Identity = 0, InfoHint = 0, TestRunStops = 0, Unlocks = 0;
    bool EZek = false;
};

// The editor's answers come from the public fields, and its calls are spread over counters and
// lists. An order between different calls can be seen only within Events, which takes code
// generations and transfer events.
class TRecordingEditor : public vx::IProgramEditor {
public:
    void SetMotorType(int family) override { Families.push_back(family); }
    void ResetProgram() override { ++Resets; }
    void ClearModified() override
    {
        ++ModifiedClears;
        // Clears the mark as well as counting, so a later ProgramModified answers false until a
        // test sets it again.
        Modified = false;
    }
    bool ProgramModified() const override { return Modified; }
    void SaveSourceToStream(std::vector<std::uint8_t>& target) override
    {
        ++SourceSaves;
        // The source is appended, so what the target already holds stays in front of it.
        target.insert(target.end(), Source.begin(), Source.end());
    }
    void LoadSourceFromStream(const std::vector<std::uint8_t>& source) override
    {
        // The error is thrown before the source is stored, so LoadedSources lists only loads that
        // succeeded.
        if (LoadFails)
            throw vx::TErr(0, "damaged source");
        LoadedSources.push_back(source);
    }
    void DoProgramCommand(int command) override { Commands.push_back(command); }
    void DoProgramCommand(int command, const std::vector<std::uint8_t>& bytes) override
    {
        // Commands takes the commands of both overloads and CommandBytes those with bytes, so
        // equal indexes in the two lists need not belong together.
        Commands.push_back(command);
        CommandBytes.push_back(bytes);
    }
    std::vector<std::vector<std::uint8_t>> CommandBytes;
    void SetEventSink(vx::TProgramEventSink sink) override { Sink = std::move(sink); }
    vx::TProgramEventSink Sink;
    // The image the next transfers build, and "Start program after transfer".
    std::string BuildTransferImage(int value) override
    {
        // Returns the prepared Image whatever the value; the counter shows how often the window
        // built one.
        ++ImagesBuilt;
        return Image;
    }
    std::optional<bool> AutoStartAfterTransfer() const override { return AutoStart; }
    void ShowModuleStatus(const vx::ProgramModuleReply& status) override { Statuses.push_back(status); }
    std::string Image;
    // Empty until a test sets it, which is a different answer from a set false.
    std::optional<bool> AutoStart;
    int ImagesBuilt = 0;
    std::vector<vx::ProgramModuleReply> Statuses;
    void GenerateCode() override { Events.push_back("generate"); }
    bool RaiseTransferLoaded() override
    {
        // Without a sink no event is recorded and the caller gets false. The answer depends on
        // SinkSet and not on Sink, which is stored but not called here.
        if (!SinkSet)
            return false;
        Events.push_back("transferloaded 0 0");
        return true;
    }
    // The code generations and events, in order; the event sink counts as set unless told.
    std::vector<std::string> Events;
    bool SinkSet = true;
    std::vector<std::vector<std::uint8_t>> LoadedSources;
    std::vector<int> Commands;
    bool LoadFails = false;
    // The source the editor saves, and its modified mark.
    std::vector<std::uint8_t> Source;
    bool Modified = false;
    int SourceSaves = 0;
    void ClearModuleProgram() override { ++ModuleProgramClears; }
    bool ProgramIsEmpty() const override { return Empty; }
    void SetModuleInfo(const std::vector<std::uint8_t>& block) override { ModuleInfo = block; }
    std::vector<int> Families;
    int Resets = 0, ModifiedClears = 0, ModuleProgramClears = 0;
    // The editor starts with an empty program; a test with a program to transfer or save sets this
    // to false.
    bool Empty = true;
    std::vector<std::uint8_t> ModuleInfo;
};

// Execute returns at once with the scripted answer. What the window preselects before opening the
// dialog is collected in Presets and ModulePresets.
class TScriptedSelection : public vx::IModuleSelectionDialog {
public:
    void SetMotorCode(int code) override { Presets.push_back(code); }
    void SetModuleType(int type) override { ModulePresets.push_back(type); }
    bool Execute() override
    {
        ++Executions;
        return Ok;
    }
    int Executions = 0;
    std::uint32_t SelectionResult() const override { return Result; }
    bool ModuleChanged() const override { return Changed; }
    int LastModuleType() const override { return LastModule; }
    std::vector<int> Presets, ModulePresets;
    // Set to false to play a cancelled dialog; Result is then still there to be read.
    bool Ok = true;
    std::uint32_t Result = 0;
    bool Changed = false;
    int LastModule = 0;
};

// A family's three lists; the status and test lists begin with "DummyPage".
struct TTestTable {
    // The vectors own the rows, while a directory made from them only points in. Add rows before
    // the window switches to the family.
    std::vector<vx::InitParamRow> Pages, Status, Test;
    vx::ParamListDirectory Directory() const;
};

// Rows for the tables.
vx::InitParamRow PageRow(const char* caption);
// The low bits of the visibility are matched against the condition mask, and the top byte names
// the group the row collapses with. The default 0xFFFF belongs to no group and shows under the 16
// low mask bits.
vx::InitParamRow EditRow(const char* caption, int reg, int flags, double scale, std::uint32_t visibility = 0xFFFF);
vx::InitParamRow CheckBoxRow(const char* caption, int reg, int shift, std::uint32_t visibility = 0xFFFF);
vx::InitParamRow HeadingRow(const char* caption, int group);
vx::InitParamRow ColumnBreakRow();
// Has no default visibility, so a table has to say which group folds the error list.
vx::InitParamRow ErrorListRow(std::uint32_t visibility);

// Delivers what is queued for the windows.
void Drain();
void PressKey(QWidget* widget, int key);

// While it lives, the window's error-clear timer cannot fire: it would forget the status code
// and the warning an entry just gave before the test reads them.
class TStatusHeld {
public:
    // The timer keeps running but its timeout signal is blocked, so a timeout in this time is lost
    // and not made up later. The blocker's destructor restores the former state, and the window
    // must therefore outlive this object.
    explicit TStatusHeld(vx::TfrmVeltrix& window) : FBlocker(window.tiErrorClear) {}

private:
    QSignalBlocker FBlocker;
};

// Builds a new window with its own tables and recorders for each test, so records and counters
// start from their initial values.
class TWindowFixture : public testing::Test {
protected:
    TWindowFixture();
    ~TWindowFixture() override;

    // Switches to the family and handles the binds its controls posted.
    void Switch(int family);
    // A register report through the message map.
    void Report(int reg, std::int32_t value);
    // Goes through the window's own dispatch, the same way as a delivered message, and returns
    // when the handler is done.
    void Send(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam);
    // The caption is needed because a register can have several controls, such as register 5 of
    // the small servo table.
    vx::CParamControl* Find(int reg, const char* caption) const;

    // Filled for the families 0, 1, 6, 14 and 17; a switch to another family finds no table unless
    // a test adds one.
    std::map<int, TTestTable> Tables;
    TRecordingQueue Queue;
    TRecordingBoxes Boxes;
    TRecordingScope Scope;
    TRecordingFilterSelector Filter;
    TRecordingDisplay Display;
    TRecordingEditor Editor;
    TScriptedSelection Selection;
    // The messages the window passed on to the handler for other messages, in the order they came.
    std::vector<vx::TMessage> OtherMessages;
    // Declared last because it points to the members above: members are destroyed in reverse
    // order, so the window never outlives its queue, peers or tables.
    std::unique_ptr<vx::TfrmVeltrix> Window;
};

} // namespace vxtest
