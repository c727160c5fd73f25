/*
 * Builds firmware containers and drives the firmware dialog for the tests that derive from
 * FirmwareUpdateTest. The constructor installs the prompt and modal hooks before it creates the
 * dialog, so boxes are recorded in FPrompts and answered from FAnswers. A test writes containers
 * to the program folder, calls Show to fill the list, StartRow to begin a run and WaitForStatus to
 * follow it.
 */
#include "FirmwareUpdateFixture.h"

#include "WaitUntil.h"
#include "ui/ReleaseNotes.h"
#include "update/BootEntry.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace vxtest {

std::vector<std::uint8_t> DialogBlockData(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> data(size);
    // The i * 7 term repeats after 256 bytes, so i >> 8 shifts each later page by one: with seed
    // 0x20, byte 0 is 0x20 and byte 256 is 0x21.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return data;
}

TContainerBuilder MotorFile(std::uint32_t word, int count, int target, int kind)
{
    TContainerBuilder container;
    container.Header({.LoaderKind = kind, .Target = target, .VersionWord = word, .Description = "Motor firmware"});
    container.Erase(3).Erase(4);
    // Blocks lie end to end: count 3 gives 0x010000, 0x010100 and 0x010200 with seeds 0x00, 0x20
    // and 0x40. The seed wraps at block 8, which repeats the bytes of block 0.
    for (int i = 0; i < count; ++i)
        container.CheckedFlashBlock(0x010000 + 0x100 * static_cast<std::uint32_t>(i),
                                    DialogBlockData(256, static_cast<std::uint8_t>(0x20 * i)));
    return container;
}

FirmwareUpdateTest::FirmwareUpdateTest()
{
    // These are globals, so values left by an earlier test in the same process are reset before
    // the dialog exists.
    vx::BootPhase = vx::bpUndecided;
    vx::BootTries = 0;
    FFormerPrompt = vx::SetPromptHook([this](vx::TPromptKind kind, const std::string& text, const std::string& caption) {
        FPrompts.push_back({kind, text, caption});
        if (FAnswers.empty())
            return true;
        const bool answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    });
    FFormerModal = vx::SetModalHook([this](QDialog& dialog) {
        if (auto* notes = dynamic_cast<vx::TfrmReleaseNotes*>(&dialog))
            FModalTexts.push_back(notes->meRelNotes->toPlainText().toStdString());
        return static_cast<int>(QDialog::Accepted);
    });
    FDialog = std::make_unique<vx::TfrmUpdate>();
    FDialog->SetPort(DialogComPort, 57600);
}

FirmwareUpdateTest::~FirmwareUpdateTest()
{
    // The hooks capture this, so the dialog goes first, while they still answer it, and the former
    // hooks come back afterwards.
    FDialog.reset();
    vx::SetPromptHook(FFormerPrompt);
    vx::SetModalHook(FFormerModal);
}

std::string FirmwareUpdateTest::Write(const std::string& name, const TContainerBuilder& container)
{
    const std::string file = (FProgram / name).string();
    container.WriteTo(file);
    return file;
}

void FirmwareUpdateTest::Show()
{
    FDialog->show();
}

void FirmwareUpdateTest::StartRow(int row)
{
    FDialog->lvFiles->setCurrentItem(FDialog->lvFiles->topLevelItem(row));
    // A click on a disabled button does nothing, so a row can only be started while btnStart is
    // enabled.
    FDialog->btnStart->click();
}

bool FirmwareUpdateTest::WaitForStatus(const std::string& text, int timeoutMs)
{
    return WaitUntil([&] { return StatusLabel() == text; }, timeoutMs);
}

std::string FirmwareUpdateTest::StatusLabel() const
{
    return FDialog->lblStatus->text().toStdString();
}

std::vector<std::string> FirmwareUpdateTest::PromptTexts() const
{
    std::vector<std::string> texts;
    for (const SPromptSeen& prompt : FPrompts)
        texts.push_back(prompt.Text);
    return texts;
}

} // namespace vxtest
