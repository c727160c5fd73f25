// The module identity the link found (or the selection dialog chose), as far as the identity
// line and the warnings read it, and the release of the module status records the link polls.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "platform/WindowMessages.h"

namespace vx {

void TfrmVeltrix::WMModuleInfo(TMessage& message)
{
    // wParam: the 102-byte module record; lParam: the 148-byte Ethernet module block.
    if (const auto* info = reinterpret_cast<const std::uint8_t*>(message.WParam)) {
        FModuleVersionByte = info[1];
        FModuleInfoStartMode = info[6];
    }
    // Module register 34 (most significant byte first): its low 16 bits are the firmware number.
    if (const auto* ethernet = reinterpret_cast<const std::uint8_t*>(message.LParam))
        FEthernetFirmwareNumber = (ethernet[134] << 8) | ethernet[135];
    FPeers.Display->UpdateMotorIdentity();
    FPeers.Display->UpdateWarnings();
    // The module pages read the rest of the record.
    if (FOtherMessages)
        FOtherMessages(message);
}

// Until the module pages show them, the records are only handed back, so the link polls on.
void TfrmVeltrix::WMModuleStatusRecord(TMessage& message)
{
    // The record is handed back only after the page has read it.
    if (FOtherMessages)
        FOtherMessages(message);
    if (FComThread) {
        if (message.Code == WM_VX_PROFIBUSSTATUS)
            FComThread->FProfibusStatus.Busy.store(false, std::memory_order_release);
        else
            FComThread->FRidaDidStatus.Busy.store(false, std::memory_order_release);
    }
}

} // namespace vx
