#pragma once
// The windows and displays that the register traffic reaches beyond the parameter pages: the
// scope, the filter selectors, the programming editor, the password dialogs, the module pages,
// the motor and module selection dialog, the message boxes and the main window's own displays.
// Each is a small interface that its window implements; until then a null object that does
// nothing stands in (TSessionPeers::Defaults).
#include "link/ProgramModuleReply.h"
#include "platform/Messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vx {

class TSettingsStore;
class ComThread;

class IScopeView {
public:
    virtual ~IScopeView() = default;
    // The window the start step docks into the "Scope" sheet; none for a scope without one.
    virtual QWidget* DockWidget() { return nullptr; }
    // Once, at the start step, before the link runs.
    virtual void SetComThread(ComThread* link) {}
    // The session's end has stopped the link (ended) or given up waiting for it: a job that
    // still runs may hold what the scope handed it.
    virtual void LinkEnded(bool ended) {}
    virtual void SetMotorMode(int mode) {}
    virtual void SetVelocity(int value) {}
    virtual void SetAcceleration(int value) {}
    virtual void SetSCurve(int value) {}
    virtual void SetMotorType(int family) {}
    // The sample setup from the program's settings, once at the start, before the link runs.
    virtual void LoadSampleSetup(TSettingsStore& settings) {}
    // The sample setup into the settings, once at the end, after the link has stopped.
    virtual void SaveSampleSetup(TSettingsStore& settings) {}
};

// The items and the selection of the filter selector's sample-time divider list.
struct TSampleDividerList {
    std::vector<std::string> Items{"1.3 ms", "2.6 ms"};
    int ItemIndex = -1;

    void SetItemIndexClamped(int index);
};

class IFilterSelector {
public:
    virtual ~IFilterSelector() = default;
    virtual bool Exists() const { return false; }
    virtual bool IsVisible() const { return false; }
    // Where WM_VX_FILTERREFRESH, WM_VX_FILTERWORD and WM_VX_FILTERREGVALUE go.
    virtual WindowId Window() const { return NoWindow; }
    virtual void SetMotorMode(int mode) {}
    virtual void SetMotorModel(int modelIndex, int modelNumber) {}
    virtual void SetLoadFactorReadout(const std::string& text) {}
    virtual void SetSampleTimeDivider(double divider) {}
    virtual TSampleDividerList& SampleDividers() { return FDividers; }
    // The program module's state as the selector last saw it (1: the module program runs).
    virtual int ProgramState() const { return FProgramState; }
    virtual void SetProgramState(int state) { FProgramState = state; }

private:
    TSampleDividerList FDividers;
    int FProgramState = 0;
};

class IAnalogFilters {
public:
    virtual ~IAnalogFilters() = default;
    virtual void SetRegisterValue(int reg, int value) {}
};

// Why the last transfer image came back empty although the program had code: it does not fit
// the module even without its source, or the user declined one of the questions.
struct TTransferRefusal {
    enum TKind { None, TooBig, Declined };
    TKind Kind = None;
    // The smallest image tried, and the module's program memory.
    std::size_t ImageLength = 0;
    int FlashSize = 0;
};

// What the editor reports (a TPlovEvent code and its two arguments).
using TProgramEventSink = std::function<void(int event, int a, int b)>;

class IProgramEditor {
public:
    virtual ~IProgramEditor() = default;
    // Where the editor reports what the user asks of the motor.
    virtual void SetEventSink(TProgramEventSink sink) {}
    // The image the module takes for the program (a non-zero value travels with it); empty when
    // there is nothing to send or the user declined.
    virtual std::string BuildTransferImage(int value) { return {}; }
    virtual TTransferRefusal LastTransferRefusal() const { return {}; }
    // The editor's text of a language id; empty for an id it lacks.
    virtual std::string EditorText(int languageId) const { return {}; }
    virtual void SetMotorType(int family) {}
    virtual void ResetProgram() {}
    // Compiles the program again (a setup file loaded while a motor is connected).
    virtual void GenerateCode() {}
    // Reports peTransferLoaded (0, 0) to the editor's event sink, whose handler transfers the
    // program to the module; false when no sink is set.
    virtual bool RaiseTransferLoaded() { return false; }
    virtual bool ProgramIsEmpty() const { return true; }
    virtual void SetModuleInfo(const std::vector<std::uint8_t>& block) {}
    // The program differs from the saved one.
    virtual bool ProgramModified() const { return false; }
    virtual void SetOnline(bool online) {}
    // The program was transferred to the module (or there is none to transfer).
    virtual bool ProgramTransferred() const { return true; }
    virtual void TransferAndStart() {}
    // No binary block, or one of size 0.
    virtual bool BinaryEmpty() const { return true; }
    virtual void ClearModified() {}
    // Appends the program's source to target; nothing for an editor without program elements.
    virtual void SaveSourceToStream(std::vector<std::uint8_t>& target) {}
    // Replaces the program by a saved source; raises TErr on a damaged source.
    virtual void LoadSourceFromStream(const std::vector<std::uint8_t>& source) {}
    // A command of the program menu (TPlovProgramCommand: pcClear empties the program).
    virtual void DoProgramCommand(int command) {}
    // A program command with bytes to read (pcLoadImage: an uploaded image).
    virtual void DoProgramCommand(int command, const std::vector<std::uint8_t>& bytes) {}
    // Clears the module program in the motor (pcClear: asks first while the program is modified).
    virtual void ClearModuleProgram() {}
    // The program module's status block; state 112 when the link is down.
    virtual void ShowModuleStatus(const ProgramModuleReply& status) {}
    // "Start program after transfer" as the program setup dialog keeps it; none without the dialog.
    virtual std::optional<bool> AutoStartAfterTransfer() const { return std::nullopt; }
    // The editor's window, which the start step docks into the programming sheet; null docks
    // nothing.
    virtual QWidget* EditorWidget() { return nullptr; }
};

class IPasswordDialogs {
public:
    virtual ~IPasswordDialogs() = default;
    virtual void SetMotorFamily(int family) {}
};

class IModulePages {
public:
    virtual ~IModulePages() = default;
    // The registers the Ethernet module offers as cyclic input (true) or output words.
    virtual std::vector<std::string> GetCyclicRegisterList(bool inputs) const { return {}; }
    virtual void ShowZeroSearchAngle(int value) {}
    virtual bool EthernetPageShown() const { return false; }
    // The identity display's steps for the module pages: online, offline, and on both paths.
    virtual void IdentityOnlinePages() {}
    virtual void IdentityOfflinePages() {}
    virtual void IdentityCommonPages() {}
    // A motor was identified: its controls are rebuilt, so cached module lamps are forgotten.
    virtual void ForgetModuleLamps() {}
    // A motor was identified or the link was lost: the status a module reported before counts
    // no more.
    virtual void ForgetModuleStatus() {}
};

// The main window's own displays and commands that other work fills in.
class ISessionDisplay {
public:
    virtual ~ISessionDisplay() = default;
    virtual void UpdateWarnings() {}
    virtual void UpdateMotorIdentity() {}
    virtual void UpdateMotorInfoHint() {}
    virtual void StopTestRun() {}
    virtual bool UnlockProtectedProgram() { return false; }
    virtual bool SupportsEZek() const { return false; }
};

enum class TBoxIcon { None, Information, Warning, Error, Question };
enum class TBoxButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum TBoxResult : int { brOk = 1, brCancel = 2, brYes = 6, brNo = 7 };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Modal: runs a nested event loop until the user answers.
    virtual int Show(const std::string& text, const std::string& caption, TBoxIcon icon, TBoxButtons buttons) = 0;
};

// The modal box of the platform.
class TQtMessageBoxes : public IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, TBoxIcon icon, TBoxButtons buttons) override;
};

// The motor and module selection dialog.
class IModuleSelectionDialog {
public:
    virtual ~IModuleSelectionDialog() = default;
    virtual void SetMotorCode(int code) {}
    // Presets the module list with the module reported.
    virtual void SetModuleType(int type) {}
    // True when the user pressed OK.
    virtual bool Execute() { return false; }
    virtual std::uint32_t SelectionResult() const { return 0; }
    virtual bool ModuleChanged() const { return false; }
    virtual int LastModuleType() const { return 0; }
    // Closes the dialog as cancelled when it is shown (a motor was found meanwhile).
    virtual void Close() {}
    // The text of the module item picked.
    virtual std::string ModuleText() const { return {}; }
};

struct TSessionPeers {
    IScopeView* Scope = nullptr;
    IFilterSelector* FilterSelector = nullptr;
    IAnalogFilters* AnalogFilters = nullptr;
    IProgramEditor* ProgramEditor = nullptr;
    IPasswordDialogs* PasswordDialogs = nullptr;
    IModulePages* ModulePages = nullptr;
    ISessionDisplay* Display = nullptr;
    IMessageBoxes* Boxes = nullptr;
    IModuleSelectionDialog* SelectionDialog = nullptr;

    // Every missing peer replaced by its null object (the boxes by the platform's box); the
    // filter selector, which keeps state, is left to the window.
    TSessionPeers WithDefaults() const;
};

} // namespace vx
