#pragma once
// A main window on the test tables with its module pages attached as the program attaches
// them, and module records and Ethernet blocks built by the test.
#include "MainWindowTestKit.h"
#include "modules/ModulePages.h"
#include "platform/WindowMessages.h"

#include <QTabWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vxtest {

using TRecord = vx::TModulePages::TModuleInfo;

inline TRecord RecordOf(int type, std::initializer_list<std::pair<int, std::uint8_t>> bytes = {})
{
    TRecord record{};
    record[0] = static_cast<std::uint8_t>(type);
    for (auto [at, value] : bytes)
        record[static_cast<std::size_t>(at)] = value;
    return record;
}

// Module register n (1 to 34) of a block, most significant byte first.
inline void PutRegister(vx::TEthernetBlock& block, int n, std::uint32_t value)
{
    const std::size_t at = static_cast<std::size_t>(n - 1) * 4;
    block[at] = static_cast<std::uint8_t>(value >> 24);
    block[at + 1] = static_cast<std::uint8_t>(value >> 16);
    block[at + 2] = static_cast<std::uint8_t>(value >> 8);
    block[at + 3] = static_cast<std::uint8_t>(value);
}

class TPagesFixture : public TWindowFixture {
protected:
    TPagesFixture()
    {
        vx::TSessionPeers peers;
        peers.Scope = &Scope;
        peers.FilterSelector = &Filter;
        peers.ProgramEditor = &Editor;
        peers.Display = &Display;
        peers.Boxes = &Boxes;
        peers.SelectionDialog = &Selection;
        Pages = vx::TModulePages::Attach(*Window, peers);
        // The default library's texts, as the language pass puts them.
        Pages->FModuleTexts[1] = "Firmware Version";
        Pages->FModuleTexts[2] = "Build";
        Pages->FModuleTexts[3] = "Hardware Version";
        Pages->FModuleTexts[4] = "MAC";
        Pages->FModuleTexts[5] = "Serialnumber";
        Pages->FModuleTexts[11] = "error handling";
        Pages->FModuleTexts[64] = "Class 4 hint";
        Pages->FModuleTexts[65] = "Cyclic hint";
    }
    ~TPagesFixture() override
    {
        Window.reset();
        Drain();
    }

    // WM_VX_MODULEINFO through the window's message map; no block when block is null.
    void Info(const TRecord& record, const vx::TEthernetBlock* block = nullptr)
    {
        Send(vx::WM_VX_MODULEINFO, reinterpret_cast<std::intptr_t>(record.data()),
             reinterpret_cast<std::intptr_t>(block ? block->data() : nullptr));
    }

    bool TabShown(QWidget* page) const
    {
        const int index = Window->pcParams->indexOf(page);
        return index >= 0 && Window->pcParams->isTabVisible(index);
    }
    QString TabText(QWidget* page) const { return Window->pcParams->tabText(Window->pcParams->indexOf(page)); }

    std::unique_ptr<vx::TModulePages> Pages;
};

} // namespace vxtest
