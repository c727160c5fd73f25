/*
 * Builds the palette, the editor and the dialogs for each test, in that order because each later
 * constructor takes the earlier objects.
 */
#pragma once
// The editor with the calculator and its sibling dialogs, on the family-0 catalogue.
#include "DialogDriver.h"
#include "ScriptedPrompt.h"

#include "platform/Windows1252.h"
#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareSelectCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace vxtest {

class CalculatorDialogsTest : public testing::Test {
protected:
    CalculatorDialogsTest()
        : Palette(std::make_unique<vx::TPlovWareSelectCommand>())
        , Editor(std::make_unique<vx::TPlovWare>(Prompt, *Palette))
        , Dialogs(std::make_unique<vx::TCalculatorDialogs>(*Editor, Prompt))
    {
        Editor->Program().SetProgramMode(vx::pmRelativeAbsolute);
        Editor->SetMotorType(0);
    }

    vx::CPlovVOXParmListZek& Catalogue() { return Editor->Program().Catalogue(); }
    // The catalogue keeps names as Windows-1252 bytes, while fromStdString expects UTF-8, so they
    // are decoded first.
    QString Name(std::uint16_t reg, bool firmwareName = false)
    {
        return QString::fromStdString(vx::DecodeWindows1252(Catalogue().GetName(reg, firmwareName)));
    }

    // Destruction runs upwards from Dialogs, so the dialogs go before the editor, and the editor
    // before its palette and prompt.
    TScriptedPrompt Prompt;
    std::unique_ptr<vx::TPlovWareSelectCommand> Palette;
    std::unique_ptr<vx::TPlovWare> Editor;
    std::unique_ptr<vx::TCalculatorDialogs> Dialogs;
};

} // namespace vxtest
