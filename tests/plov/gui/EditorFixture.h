#pragma once
// An editor with its palette and a scripted prompt, laid out at a chosen client size.
#include "ScriptedPrompt.h"

#include "plov/CommandTable.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareSelectCommand.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace vxtest {

// The run panel is 33 pixels high; each row 28.
constexpr int HeightForRows(int rows) { return 33 + rows * 28; }

class EditorTest : public testing::Test {
protected:
    EditorTest()
        : Palette(std::make_unique<vx::TPlovWareSelectCommand>())
        , Editor(std::make_unique<vx::TPlovWare>(Prompt, *Palette))
    {
        Program().SetProgramMode(vx::pmRelativeAbsolute);
    }

    vx::CGraphicProgram& Program() { return Editor->Program(); }

    void Layout(int width, int height)
    {
        Editor->resize(width, height);
        Editor->FormResize();
    }

    void AddJump(std::uint16_t source, std::uint16_t target)
    {
        vx::TElementCells cells{};
        vx::WriteJumpTarget(cells, target);
        Program().SetElement(source, 1, cells);
    }

    // Rows 0 to last that hold nothing else become remarks, so that the view can scroll.
    void FillRemarks(std::uint16_t last)
    {
        for (std::uint16_t index = 0; index <= last; ++index) {
            std::uint8_t command = 0;
            std::span<const std::uint8_t> cells;
            if (!Program().GetElement(index, command, cells))
                Program().SetRemark(index, "r");
        }
    }

    TScriptedPrompt Prompt;
    std::unique_ptr<vx::TPlovWareSelectCommand> Palette;
    std::unique_ptr<vx::TPlovWare> Editor;
};

} // namespace vxtest
