/*
 * Creates the module pages inside the main window and connects them to it through function hooks.
 * Attach is the way in: it builds the object, registers it as a peer and installs the hooks, after
 * which ModuleMessage passes each module message to its handler. The small helpers choose the
 * motor family for the cyclic lists and show or hide tabs.
 */
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "modules/AbsEncoderPage.h"
#include "modules/CsvLogger.h"
#include "modules/CyclicRegisters.h"
#include "modules/ZeroSearchGroup.h"
#include "platform/WindowMessages.h"
#include "platform/qt/GuardedApplication.h"
#include "ui/LanguageTargets.h"

#include <QTabWidget>

namespace vx {

TModulePages::TModulePages(TfrmVeltrix& window, IMessageBoxes& boxes)
    : FWindow(window), FBoxes(boxes)
{
    // Bytes not assigned here stay 0 from the member's initializer.
    FBuiltInZekInfo[2] = 0x00;
    FBuiltInZekInfo[3] = 0x40;
    FBuiltInZekInfo[5] = 0x11;
    FBuiltInZekInfo[6] = 16;
    BuildEthernetPage();
    BuildFieldbusPages();
    BuildRidaDidPage();
    BuildStatusControls();
    FAbsEncoderPage = std::make_unique<TAbsEncoderPage>(window, boxes);
    FZeroSearch = std::make_unique<TZeroSearchGroup>(window);
    FCsvLogger = std::make_unique<TCsvLogger>(window, boxes);
    LoadRidaDidFormats();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
TModulePages::~TModulePages() = default;

// The hooks keep a bare pointer to the pages, so the caller must hold the returned object for as
// long as the window can call them.
std::unique_ptr<TModulePages> TModulePages::Attach(TfrmVeltrix& window, TSessionPeers peers)
{
    auto pages = std::make_unique<TModulePages>(window, *peers.WithDefaults().Boxes);
    peers.ModulePages = pages.get();
    window.SetPeers(peers);
    TModulePages* self = pages.get();
    // The former handler is captured before it is replaced and still gets each message, after the
    // pages have had it.
    window.SetOtherMessageHandler([self, former = window.OtherMessageHandler()](TMessage& message) {
        self->ModuleMessage(message);
        if (former)
            former(message);
    });
    // Save in motor with an Ethernet module applies the page.
    window.FEthernetApplyAndSave = [self] {
        // An exception from applying the page is shown here and does not travel into the window's
        // save code.
        try {
            self->Button5Click();
        } catch (...) {
            TGuardedApplication::ShowError(DescribeCurrentException());
        }
    };
    window.FDebugReportEthernet = [self](TDebugReportTexts& texts) { self->FillDebugReport(texts); };
    AppendTexts(window.FDialogTexts, [self](TLanguageTargets& targets) { self->RegisterTexts(targets); });
    return pages;
}

void TModulePages::ModuleMessage(const TMessage& message)
{
    switch (message.Code) {
    case WM_VX_MODULEINFO: WMModuleInfo(message); break;
    case WM_VX_PROFIBUSSTATUS: WMProfiBusStatus(message); break;
    case WM_VX_RIDADIDSTATUS: WMRidaDidStatus(message); break;
    case WM_VX_CANOPENTEXT: WMCanOpenDebugText(message); break;
    case WM_VX_FIELDBUSTEXT: WMFieldbusDebugText(message); break;
    case WM_VX_FIELDBUSSTATUS: WMFieldbusStatus(message); break;
    case WM_VX_ETHERNETTEXT: WMEthernetDebugText(message); break;
    case WM_VX_ETHERNETSTATUS: WMEthernetStatus(message); break;
    case WM_VX_ETHERNETADDR: WMEthernetAddress(message); break;
    case WM_VX_ENCODERRANGE: FAbsEncoderPage->WMAbsEncoderRange(message); break;
    default: break;
    }
}

// While a link exists its identified family wins, even if the window's differs.
int TModulePages::CyclicFamily() const
{
    if (const ComThread* link = FWindow.Link())
        return link->FIdentFamily;
    return FWindow.FMotorFamily;
}

std::vector<std::string> TModulePages::GetCyclicRegisterList(bool readWords) const
{
    return CyclicRegisterList(CyclicFamily(), readWords);
}

// The vx:: is needed: inside the class the plain name finds this member function and hides the
// free one.
int TModulePages::CyclicInputIndex(int reg) const { return vx::CyclicInputIndex(CyclicFamily(), reg); }
int TModulePages::CyclicOutputIndex(int reg) const { return vx::CyclicOutputIndex(CyclicFamily(), reg); }

void TModulePages::ShowZeroSearchAngle(int value)
{
    FZeroSearch->ShowZeroSearchAngle(value);
}

bool TModulePages::EthernetPageShown() const { return TabShown(tsEthernetModule); }

// Id 4050 is element 0 and, with the initial 200 elements, 4249 the last. Ids outside give an
// empty text.
std::string TModulePages::ModuleText(int id) const
{
    const int index = id - 4050;
    return index >= 0 && index < static_cast<int>(FModuleTexts.size()) ? FModuleTexts[static_cast<std::size_t>(index)]
                                                                         : std::string();
}

// Hiding keeps the page in the tab widget, so it can be shown again; a page that is not in it is
// ignored.
void TModulePages::SetTab(QWidget* page, bool visible)
{
    const int index = FWindow.pcParams->indexOf(page);
    if (index >= 0)
        FWindow.pcParams->setTabVisible(index, visible);
}

// Tells whether the page's tab is visible, not whether it is the selected one.
bool TModulePages::TabShown(QWidget* page) const
{
    const int index = FWindow.pcParams->indexOf(page);
    return index >= 0 && FWindow.pcParams->isTabVisible(index);
}

} // namespace vx
