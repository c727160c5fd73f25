#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"

namespace vx {

TModulePages::TModulePages(TfrmVeltrix& window, IMessageBoxes& boxes)
    : FWindow(window), FBoxes(boxes)
{
    BuildRidaDidPage();
    LoadRidaDidFormats();
}

TModulePages::~TModulePages() = default;

std::unique_ptr<TModulePages> TModulePages::Attach(TfrmVeltrix& window, TSessionPeers peers)
{
    auto pages = std::make_unique<TModulePages>(window, *peers.WithDefaults().Boxes);
    peers.ModulePages = pages.get();
    window.SetPeers(peers);
    return pages;
}

} // namespace vx
