#pragma once
// The main window's setup files: the lines of its state, the file written whole, the commands
// Save, Save with question and Save as with their menu and tool-bar items, and the reader. It reads
// the window and its module pages, and serves the window's save hooks; it lives as long as the
// window (the program destroys it after the window) and works in the GUI thread.
#include "setupfile/FileChoosers.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFileLines.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace vx {

struct TMessage;
class TfrmVeltrix;
class TModulePages;

class TSetupFiles {
public:
    // pages may be null (no module sections but the module type line); without choosers the
    // save and open dialogs ask.
    TSetupFiles(TfrmVeltrix& window, TModulePages* pages, std::unique_ptr<ISaveFileChooser> chooser = {},
                std::unique_ptr<IOpenFileChooser> openChooser = {});
    TSetupFiles(const TSetupFiles&) = delete;
    TSetupFiles& operator=(const TSetupFiles&) = delete;

    // Serves the window's save and load hooks, its File menu and tool-bar items and the file
    // named on the command line from now on.
    static std::unique_ptr<TSetupFiles> Attach(TfrmVeltrix& window, TModulePages* pages,
                                               std::unique_ptr<ISaveFileChooser> chooser = {},
                                               std::unique_ptr<IOpenFileChooser> openChooser = {});

    // The window's state as the file describes it. When the link reports an absolute encoder
    // and the window's encoder type is 0, the type becomes 1 and stays so.
    TSetupDescription Describe();
    // Appends the head and parameter lines (Windows-1252).
    void GetSetupLines(std::vector<std::string>& lines);
    bool IsFilterType2() const;
    // Writes the whole file; true when it was written. On success the name, the caption and
    // the saved marks follow; on failure one error box and nothing else changes.
    bool SaveSetupFile(const std::string& fileName);

    // Reads a setup file into the window (the window's hook FLoadSetupFile); reports every
    // outcome to the user itself.
    void LoadSetupFile(const std::string& fileName);

    // The commands; true when a file was written.
    bool btnSaveClick();
    void Save2Click() { btnSaveClick(); }
    bool tbSaveClick();
    bool btnSaveAsClick();
    void Saveas1Click() { btnSaveAsClick(); }

    // Open (SetupFilesOpen.cpp): an item of a recent-file menu loads its entry, any other
    // sender the file chosen in the open dialog.
    void btnOpenClick(QObject* sender);
    void Open1Click();
    void tbOpenClick();
    void New1Click();
    // WM_VX_OPENFILE: the file named on the command line, its absolute path the message's string.
    void WMOpenFileAtom(const TMessage& message);

private:
    // The save question of Open and New; false ends the command.
    bool GoOnWithoutSaving();
    struct TLoad;
    // The file's lines and sections, and whether it ends as every setup file does.
    void ReadWhole(const std::string& fileName, TLoad& load);
    // Every line the load will apply, read against the window without changing it.
    void CheckWhole(TLoad& load);
    // False (the user told why) for a file that has nothing for the connected motor.
    bool HasAnythingToLoad(const std::string& fileName, const TLoad& load);
    bool MotorTakesPrograms() const;
    bool MotorFoundDuringLoad(const std::string& fileName);
    bool ProfiBusAddress() const;
    TSetupValuesContext ValuesContext(const TLoad& load, const TSetupAnswers& answers) const;
    void Apply(const std::string& fileName, TLoad& load);
    void ApplyModuleDialogs(TLoad& load);
    void ApplySetup(const TLoad& load);
    void LoadProgram(const TLoad& load);
    // With a motor (SetupFilesOnline.cpp): the transfer question (true: transfer), going
    // offline instead, the Ethernet keys into the page, and the writes with their watch.
    bool AskTransfer();
    void GoOffline();
    void ApplyEthernetPage(const TLoad& load);
    void WriteIntoMotor(const TLoad& load);
    std::vector<int> RegistersToWrite(const TLoad& load) const;
    int RequestsNeeded(const std::vector<int>& registers) const;
    void SendModuleSettings(const TLoad& load);
    void StartWriteWatch(std::uint32_t completedBefore, int asked);
    void StopWriteWatch();
    void CheckWrites();
    void ShowPartialWrite(int done);
    void ShowReadError(const std::string& fileName, const TSetupReadError& error);
    std::array<std::int32_t, 4> FilterRegisters() const;
    TEthernetSection EthernetSection() const;
    std::optional<TDmxSection> DmxSection() const;
    TDeviceNetSection DeviceNetSection() const;

    TfrmVeltrix& FWindow;
    TModulePages* FPages;
    std::unique_ptr<ISaveFileChooser> FChooser;
    std::unique_ptr<IOpenFileChooser> FOpenChooser;
    // The writes of the last load into a motor while they run.
    struct TWriteWatch {
        std::uint32_t CompletedBefore = 0;
        int Asked = 0;
    };
    std::optional<TWriteWatch> FWriteWatch;
    // The window's child: it ends with the window, which goes before this object.
    QPointer<QTimer> FWriteTimer;
    // The connections of the items end with this object.
    QObject FContext;
};

} // namespace vx
