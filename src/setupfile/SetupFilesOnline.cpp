// Loading a setup file into a connected motor: the transfer question or going offline, the
// Ethernet keys into the module page, the writes in their order once the ring has room for
// all of them, the watch that tells the user when they stop half-way, and the module
// settings for the module that is fitted.
#include "setupfile/SetupFiles.h"

#include "link/MotorKinds.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "modules/RadioGroup.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFilesLoadState.h"
#include "ui/MsgDial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vx {

namespace {

constexpr int PassiveModeRegister = 2;
constexpr int StartModeRegister = 37;
// A big servo writes this register twice (its value, then its low bits).
constexpr int TwiceWrittenServoRegister = 113;
constexpr int OfflineButtonLeft = 511;
constexpr int WriteWatchIntervalMs = 50;
constexpr int FsModuleType = 6;
constexpr int DeviceNetModuleType = 5;

constexpr const char* BusyText =
    "The motor is busy: nothing of the setup file was written. Load it again when the motor's values have been read.";
constexpr const char* OtherModuleText = "The module settings of the file were not sent: the motor carries another module.";
constexpr const char* NoSelectionText =
    "The module settings of the file were not sent: the file holds no valid baud rate, address, group or node id.";

std::string PartialWriteText(int done, int asked)
{
    return "The setup file was written only partly: " + std::to_string(done) + " of " + std::to_string(asked) +
           " register writes reached the motor.";
}

} // namespace

bool TSetupFiles::AskTransfer()
{
    TForm2* dialog = FWindow.FMsgDial ? FWindow.FMsgDial : Form2;
    if (!dialog) {
        return FWindow.Peers().Boxes->Show(FWindow.MsgText(2068), FWindow.MsgText(2035), TBoxIcon::Warning,
                                           TBoxButtons::YesNo) == brYes;
    }
    // Only Yes transfers; No, and the dialog closed without an answer, go offline.
    return ShowMsgDial(*dialog, FWindow.MsgText(2068), FWindow.MsgText(2035), 2, 1, FWindow.MsgText(2110), "",
                       FWindow.MsgText(2111)) == mdLeft;
}

void TSetupFiles::GoOffline()
{
    FWindow.FOnline = false;
    FWindow.FWorkingOffline = true;
    FWindow.Peers().Boxes->Show(FWindow.MsgText(2069), FWindow.MsgText(2064), TBoxIcon::Information, TBoxButtons::Ok);
    // The thread closes the port between its jobs and forgets the motor, so that the writes
    // of the load are echoed to the controls and none reaches the motor.
    FWindow.HoldOfflinePause();
    FWindow.FOnline = false;
    if (FWindow.Button1) {
        FWindow.Button1->move(OfflineButtonLeft, FWindow.Button1->y());
        FWindow.Button1->show();
    }
    FWindow.Peers().Display->UpdateMotorIdentity();
    FWindow.DrawMotorPicture();
}

void TSetupFiles::ApplyEthernetPage(const TLoad& load)
{
    if (load.Keys != TModuleKeys::Ethernet)
        return;
    TModulePages& pages = *FPages;
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"IPAddr", pages.EIPAddr},          {"SubNetMask", pages.EIPSubMask},      {"DefGate", pages.EIPDefGate},
        {"StationAlias", pages.edEthStatAlias}, {"PollDivision", pages.edEthPollDiv}, {"ModbusTCPTimeout", pages.edMbTcpTimeOut}};
    const std::pair<const char*, QCheckBox*> boxes[] = {
        {"useDHCP", pages.cbDHCP},           {"PowerUpBlankNameSelection", pages.cbEthPwrBlnk},
        {"MirrorRegsEthernetModbusTCP", pages.cbEthMirrorReg}, {"EtherCatDSP402", pages.cbEthDSP402},
        {"Use8RW_IO", pages.cbEnableExtendedIO}, {"UseeZekIO", pages.cbEnableeZekIO}};
    for (const auto& [name, value] : load.Values.EthernetPage) {
        const auto number = static_cast<int>(NumberOrZero(value));
        for (const auto& [key, field] : fields)
            if (name == key && field)
                TModulePages::SetFieldText(field, TrimmedBlanks(value));
        for (const auto& [key, box] : boxes)
            if (name == key && box)
                box->setChecked(number > 0);
        if (name == "EthErrorHandlingSelection" && pages.grEthernetErrorHandling)
            pages.grEthernetErrorHandling->SetItemIndex(number);
        for (std::size_t k = 0; k < 8; ++k) {
            if (name == "CyclicInput" + std::to_string(k + 1) && FWindow.CyclicInput[k])
                FWindow.CyclicInput[k]->setCurrentIndex(number);
            else if (name == "CyclicOutput" + std::to_string(k + 1) && FWindow.CyclicOutput[k])
                FWindow.CyclicOutput[k]->setCurrentIndex(number);
        }
    }
}

std::vector<int> TSetupFiles::RegistersToWrite(const TLoad& load) const
{
    std::vector<int> registers;
    const auto& loaded = load.Values.RegisterLoaded;
    for (int reg = 0; reg < static_cast<int>(loaded.size()); ++reg)
        if (loaded.test(static_cast<std::size_t>(reg)) && reg != StartModeRegister &&
            !FWindow.RegisterControls(reg).empty())
            registers.push_back(reg);
    if (loaded.test(StartModeRegister) && !FWindow.RegisterControls(StartModeRegister).empty())
        registers.push_back(StartModeRegister);
    return registers;
}

// The register writes of the load: passive mode, then one for each register (two for the big
// servos' register 113).
int TSetupFiles::RequestsNeeded(const std::vector<int>& registers) const
{
    int writes = 1 + static_cast<int>(registers.size());
    if (IsBigServoFamily(FWindow.FMotorFamily) &&
        std::find(registers.begin(), registers.end(), TwiceWrittenServoRegister) != registers.end())
        ++writes;
    return writes;
}

void TSetupFiles::WriteIntoMotor(const TLoad& load)
{
    IComQueue& queue = FWindow.ComQueue();
    const std::vector<int> registers = RegistersToWrite(load);
    const int writes = RequestsNeeded(registers);
    // The program transfer and the module frame take an entry each.
    const int requests = writes + (load.Values.ProgramFound ? 1 : 0) + (load.Keys != TModuleKeys::None ? 1 : 0);
    if (queue.FreeRequestSlots() < requests) {
        FWindow.Peers().Boxes->Show(BusyText, FWindow.MsgText(2063), TBoxIcon::Error, TBoxButtons::Ok);
        return;
    }
    const std::uint32_t completedBefore = queue.WritesCompleted();
    queue.QueueWriteRegister(FWindow.FMotorAddress, PassiveModeRegister, 0, 2);
    for (int reg : registers)
        FWindow.WMWriteRegister(TMessage{WM_VX_WRITEREG, reg, 0, nullptr});
    queue.SetWriteProgressText("Transfering");
    StartWriteWatch(completedBefore, writes);
    if (load.Values.ProgramFound)
        LoadProgram(load);
    SendModuleSettings(load);
}

void TSetupFiles::SendModuleSettings(const TLoad& load)
{
    if (!FPages)
        return;
    auto refuse = [this](const char* text) {
        FWindow.Peers().Boxes->Show(text, FWindow.MsgText(2033), TBoxIcon::Warning, TBoxButtons::Ok);
    };
    if (load.Keys == TModuleKeys::Dmx && FPages->frmFSSetup) {
        if (FWindow.FModuleType != FsModuleType)
            refuse(OtherModuleText);
        else if (!load.FsListsSelected)
            refuse(NoSelectionText);
        else
            FWindow.ComQueue().QueueRawModuleWrite(load.FsFrame);
        FPages->frmFSSetup->FShowing = false;
        FPages->frmFSSetup->FHeldByLoad = false;
    } else if (load.Keys == TModuleKeys::DeviceNet && FPages->FDeviceNetDialog) {
        const int baud = FPages->FDeviceNetDialog->cbBaudrate->currentIndex();
        const int node = FPages->FDeviceNetDialog->cbNode->currentIndex();
        if (FWindow.FModuleType != DeviceNetModuleType)
            refuse(OtherModuleText);
        else if (baud < 0 || node < 0)
            refuse(NoSelectionText);
        else
            FWindow.ComQueue().QueueDeviceNetSetup(baud, node);
    }
}

void TSetupFiles::StartWriteWatch(std::uint32_t completedBefore, int asked)
{
    FWriteWatch = TWriteWatch{completedBefore, asked};
    if (!FWriteTimer) {
        FWriteTimer = new QTimer(&FWindow);
        FWriteTimer->setInterval(WriteWatchIntervalMs);
        QObject::connect(FWriteTimer, &QTimer::timeout, &FContext, [this] { CheckWrites(); });
    }
    FWriteTimer->start();
}

void TSetupFiles::StopWriteWatch()
{
    FWriteWatch.reset();
    if (FWriteTimer)
        FWriteTimer->stop();
}

void TSetupFiles::CheckWrites()
{
    if (!FWriteWatch)
        return;
    const IComQueue& queue = FWindow.ComQueue();
    // The state before the count: a write counts before its entry leaves the ring.
    const bool running = queue.LinkRunning();
    const bool drained = queue.IsQueueEmpty();
    const auto done = static_cast<int>(queue.WritesCompleted() - FWriteWatch->CompletedBefore);
    if (done >= FWriteWatch->Asked) {
        // The window, the motor and the file hold the same setup now.
        StopWriteWatch();
        FWindow.FSetupUnsaved = false;
        return;
    }
    // A lost or resetting link discards what is left in the ring; a drained ring with writes
    // missing means the link refused some of them.
    if (!running || drained)
        ShowPartialWrite(done);
}

void TSetupFiles::ShowPartialWrite(int done)
{
    const int asked = FWriteWatch->Asked;
    StopWriteWatch();
    FWindow.FSetupUnsaved = true;
    FWindow.Peers().Boxes->Show(PartialWriteText(std::max(done, 0), asked), FWindow.MsgText(2063), TBoxIcon::Error,
                                TBoxButtons::Ok);
}

} // namespace vx
