// "Apply and save": the Ethernet page as a new settings block, handed to the link with its
// setup write and the apply command.
#include "modules/ModulePages.h"

#include "link/MotorKinds.h"
#include "mainwindow/MainWindow.h"
#include "modules/EthernetBlockBuilder.h"
#include "modules/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>

namespace vx {

// Gathers what the Ethernet page's widgets hold into one plain value and serves two users with it:
// the debug report and the settings block sent to the module. The texts are taken as typed, with
// no range test or conversion at this stage. On a click of Button5 the entries and the window's
// present block go into BuildEthernetBlock, and the result replaces the window's block and is
// given to the queue. Only when EthernetBlockIsSent agrees are the write and the apply queued;
// otherwise a message box appears.
TEthernetPageEntries TModulePages::EthernetPageEntries() const
{
    TEthernetPageEntries page;
    page.ModuleType = FModuleInfo[0];
    page.IpAddress = EIPAddr->text().toStdString();
    page.SubnetMask = EIPSubMask->text().toStdString();
    page.Gateway = EIPDefGate->text().toStdString();
    // Words 6 to 8 are read even while their boxes are disabled; EightWords travels beside them to
    // tell the two cases apart.
    for (std::size_t k = 0; k < 8; ++k) {
        page.ReadWords[k] = FWindow.CyclicInput[k]->currentText().toStdString();
        page.WriteWords[k] = FWindow.CyclicOutput[k]->currentText().toStdString();
    }
    // A box counts as it stands, also where the module type hides it.
    page.ErrorHandlingItem = grEthernetErrorHandling->ItemIndex();
    page.Dhcp = cbDHCP->isChecked();
    page.PowerBlank = cbEthPwrBlnk->isChecked();
    page.Dsp402 = cbEthDSP402->isChecked();
    page.MirrorRegisters = cbEthMirrorReg->isChecked();
    page.EightWords = cbEnableExtendedIO->isChecked();
    page.ZekIo = cbEnableeZekIO->isChecked();
    page.PollDivision = edEthPollDiv->text().toStdString();
    page.StationAlias = edEthStatAlias->text().toStdString();
    page.Timeout = edMbTcpTimeOut->text().toStdString();
    return page;
}

void TModulePages::FillDebugReport(TDebugReportTexts& texts) const
{
    const TEthernetPageEntries page = EthernetPageEntries();
    texts.ModuleFirmware = Label49->text().toStdString();
    texts.ModuleHardware = Label50->text().toStdString();
    texts.ModuleHardwareAddress = Label53->text().toStdString();
    texts.ModuleSerial = Label54->text().toStdString();
    texts.IpAddress = page.IpAddress;
    texts.SubnetMask = page.SubnetMask;
    texts.Gateway = page.Gateway;
    texts.Dhcp = page.Dhcp;
    texts.CyclicInputs = page.ReadWords;
    texts.CyclicOutputs = page.WriteWords;
    texts.ErrorHandlingIndex = page.ErrorHandlingItem;
    texts.StationAlias = page.StationAlias;
    texts.PollDivider = page.PollDivision;
    texts.ModbusTimeoutDivider = page.Timeout;
    texts.PowerupBlank = page.PowerBlank;
    texts.MirrorRegisters = page.MirrorRegisters;
    texts.Dsp402 = page.Dsp402;
    texts.EightCyclicWords = page.EightWords;
    texts.EZekIo = page.ZekIo;
}

void TModulePages::Button5Click()
{
    if (!FModuleInfoReceived)
        return;
    const int t = FModuleInfo[0];
    // Another module type clears the window's block and leaves before the queue is touched, so the
    // queue keeps whatever block it was given earlier.
    if (!IsEthernetModule(t)) {
        FWindow.FEthernetSetupBlock.fill(0);
        return;
    }
    // Built aside: a field that fails leaves the window's block and the link untouched.
    const TEthernetBlock block = BuildEthernetBlock(EthernetPageEntries(), FWindow.FEthernetSetupBlock);
    // The stored block is also the second input of the next build, so a later click starts from
    // this result, even if nothing is sent now.
    FWindow.FEthernetSetupBlock = block;
    IComQueue& queue = FWindow.ComQueue();
    queue.SetEthernetSetupBlock(block);
    if (EthernetBlockIsSent(t, block)) {
        // The write is queued ahead of the apply, so that the apply command follows the block it
        // concerns.
        queue.QueueEthernetSetupWrite();
        queue.QueueEthernetApply();
    } else {
        FBoxes.Show(NothingSentText, "", TBoxIcon::None, TBoxButtons::Ok);
    }
}

} // namespace vx
