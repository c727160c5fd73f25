#pragma once
// The firmware dialog with a temporary program folder, the simulated boot loader on a
// pseudo-terminal mapped to a COM port, and every box and modal window answered by the test.
#include "ContainerBuilder.h"
#include "ScopedEnv.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "TempDir.h"
#include "ui/DialogPrompts.h"
#include "ui/ModalRun.h"
#include "update/gui/FirmwareUpdate.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

constexpr int DialogComPort = 9;

struct SPromptSeen {
    vx::TPromptKind Kind;
    std::string Text;
    std::string Caption;
};

// Bytes of a test block; seed makes the blocks differ.
std::vector<std::uint8_t> DialogBlockData(std::size_t size, std::uint8_t seed);

// A kind-0 motor file for family 0: header, two erases and count checked flash blocks.
TContainerBuilder MotorFile(std::uint32_t word = 0x0085, int count = 3, int target = 0, int kind = 0);

class FirmwareUpdateTest : public ::testing::Test {
protected:
    FirmwareUpdateTest();
    ~FirmwareUpdateTest() override;

    // Writes the container into the program folder.
    std::string Write(const std::string& name, const TContainerBuilder& container);
    // The dialog shown (FormShow runs) and its list filled.
    void Show();
    // Selects a row and clicks Start.
    void StartRow(int row);
    // Processes events until lblStatus shows the text.
    bool WaitForStatus(const std::string& text, int timeoutMs = 60000);
    std::string StatusLabel() const;
    std::vector<std::string> PromptTexts() const;

    TTempDir FProgram;
    TTempDir FData;
    TScopedEnv FProgramDir{"VELTRIX_PROGRAM_DIR", FProgram.Str()};
    TScopedEnv FDataHome{"XDG_DATA_HOME", FData.Str()};
    std::unique_ptr<vxsim::TSimLine> FLine = vxsim::TSimLine::OnPty();
    TScopedEnv FMapping{"VELTRIX_COM" + std::to_string(DialogComPort), FLine->SlavePath()};
    std::shared_ptr<vxsim::TSimBootLoader> FBoot;
    std::unique_ptr<vx::TfrmUpdate> FDialog;
    std::vector<SPromptSeen> FPrompts;
    // Answers of the boxes in order; true (Yes, OK) once they run out.
    std::deque<bool> FAnswers;
    std::vector<std::string> FModalTexts;
    vx::TPromptHook FFormerPrompt;
    vx::TModalHook FFormerModal;
};

} // namespace vxtest
