// The close question, the ordered shutdown of the session and the values written at close.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "link/TestThread.h"
#include "link/gui/AutoScanForm.h"
#include "link/gui/AutoScanHelpForm.h"
#include "mainwindow/ExpandCollapseSettings.h"
#include "mainwindow/LoadInformation.h"
#include "platform/qt/SettingsStore.h"
#include "ui/MsgDial.h"

#include <QCloseEvent>
#include <QComboBox>

namespace vx {

namespace {

constexpr int PlacementSize = 44;

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

std::int32_t GetInt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(value);
}

} // namespace

// The Win32 record: length, flags, show command, minimised and maximised positions, and the
// normal rectangle (left, top, right, bottom), little-endian.
std::vector<std::uint8_t> TfrmVeltrix::EncodeWindowPlacement(const QRect& normal, bool maximized)
{
    std::vector<std::uint8_t> bytes(PlacementSize, 0);
    PutInt(bytes, 0, PlacementSize);
    PutInt(bytes, 8, maximized ? 3 : 1);
    for (std::size_t at : {12u, 16u, 20u, 24u})
        PutInt(bytes, at, -1);
    PutInt(bytes, 28, normal.left());
    PutInt(bytes, 32, normal.top());
    PutInt(bytes, 36, normal.left() + normal.width());
    PutInt(bytes, 40, normal.top() + normal.height());
    return bytes;
}

bool TfrmVeltrix::DecodeWindowPlacement(const std::vector<std::uint8_t>& record, QRect& normal, bool& maximized)
{
    if (record.size() != PlacementSize || GetInt(record, 0) != PlacementSize)
        return false;
    const int left = GetInt(record, 28), top = GetInt(record, 32);
    const int right = GetInt(record, 36), bottom = GetInt(record, 40);
    if (right <= left || bottom <= top || right - left > 32767 || bottom - top > 32767)
        return false;
    normal = QRect(left, top, right - left, bottom - top);
    maximized = GetInt(record, 8) == 3;
    return true;
}

bool TfrmVeltrix::FormCloseQuery()
{
    if (FPeers.ProgramEditor->ProgramModified()) {
        const int answer = FPeers.Boxes->Show(MsgText(2091), MsgText(2092), TBoxIcon::Question, TBoxButtons::YesNoCancel);
        if (answer == brCancel)
            return false;
        if (answer == brYes) {
            if (FSaveSetupWithQuestion && FSaveSetupWithQuestion())
                FSetupUnsaved = false;
            if (FPeers.ProgramEditor->ProgramModified())
                return false;
        }
    }
    if (FComThread)
        FComThread->Terminate();
    return true;
}

void TfrmVeltrix::closeEvent(QCloseEvent* event)
{
    if (!HasSession() || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmVeltrix::WriteSettings()
{
    TSettingsStore& store = *FRegistry;
    store.WriteInt("ComPort", FComPortIndex < 1 ? 0 : FComPortIndex - 1);
    store.WriteInt("Baudrate", FBaudIndex);
    store.WriteInt("Don't Connection Help", FDontConnectionHelp ? 1 : 0);
    store.WriteInt("ComOptions", FComOptions);
    store.WriteInt("AddressSelection", tbAddress ? tbAddress->currentIndex() : 0);
    SaveExpandCollapseState(store);
    if (const std::optional<bool> autoStart = FPeers.ProgramEditor->AutoStartAfterTransfer())
        store.WriteInt("Zek_AutoStart", *autoStart ? 1 : 0);
    store.WriteBinary("WindowPlacement", EncodeWindowPlacement(normalGeometry(), isMaximized()));
    store.WriteInt("LastGeneration", StoredGeneration(FMotorFamily < 0 ? 0 : FMotorFamily));
    const auto mru = store.SubKey("MRUList");
    for (std::size_t i = 0; i < FRecentFiles.size() && i < 10; ++i)
        mru->WriteText("MRU" + std::to_string(i + 1), FRecentFiles[i]);
    store.Flush();
}

// The test thread queues writes into the protocol thread, so it ends first; then the
// protocol thread. Neither is destroyed before both have ended: the protocol thread serves
// the test thread's register waiter. All of it before the settings are written.
void TfrmVeltrix::EndSession()
{
    FClosing = true;
    bool testEnded = true;
    if (FTestThread) {
        FTestThread->Terminate();
        testEnded = FTestThread->WaitFor(WorkerStopBoundMs);
    }
    bool linkEnded = true;
    if (FComThread) {
        FComThread->Terminate();
        linkEnded = !FComThread->Started() || FComThread->WaitForExit(2000);
    }
    FQueue = FNoLink.get();
    FPeers.Scope->LinkEnded(linkEnded);
    if (linkEnded && testEnded) {
        FTestThread.reset();
        FThreadQueue.reset();
        FComThread.reset();
    } else {
        // Still running: it is never destroyed under its own feet, nor what it serves.
        (void)FTestThread.release();
        (void)FThreadQueue.release();
        (void)FComThread.release();
    }
    FPeers.Scope->SaveSampleSetup(*FRegistry);
    WriteSettings();
    FRegistry.reset();
    if (frmVeltrix == this)
        frmVeltrix = nullptr;
    // The globals of the dialogs this window made go with it.
    if (AutoScanForm == FAutoScanForm)
        AutoScanForm = nullptr;
    if (AutoScanHelpForm == FAutoScanHelp)
        AutoScanHelpForm = nullptr;
    if (Form2 == FMsgDial)
        Form2 = nullptr;
    if (frmLoadInformation == FLoadInformation)
        frmLoadInformation = nullptr;
}

} // namespace vx
