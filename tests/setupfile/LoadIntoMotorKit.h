#pragma once
// Loads into the program's window connected to a simulated motor (a Vox140 unless told), on
// COM1 or over UDP on 127.0.0.2, judged by the frames the simulator received.
#include "ScriptedChoosers.h"
#include "SessionKit.h"
#include "SetupFileLoadKit.h"
#include "WaitUntil.h"
#include "mainwindow/LoadInformation.h"
#include "modules/ModulePages.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"
#include "ui/MsgDial.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

using TOnlineLines = std::vector<std::string>;

// The frames of register writes: register and value (sign-extended as the motor stores a
// 2-byte value).
struct TOnlineWrite {
    int Reg = 0;
    std::int32_t Value = 0;
};

inline std::vector<TOnlineWrite> OnlineWritesOf(const std::vector<vxsim::TSimFrame>& frames)
{
    std::vector<TOnlineWrite> writes;
    for (const vxsim::TSimFrame& frame : frames) {
        if (frame.Command != 'R' || frame.Params.size() < 3)
            continue;
        const int width = frame.Params[2];
        std::uint32_t value = 0;
        for (int i = 0; i < width && 3 + i < static_cast<int>(frame.Params.size()); ++i)
            value |= static_cast<std::uint32_t>(frame.Params[static_cast<std::size_t>(3 + i)]) << (8 * i);
        const auto signedValue = width == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
        writes.push_back({frame.Params[1], signedValue});
    }
    return writes;
}

class TLoadIntoMotorFixture : public TSessionFixture {
protected:
    TLoadIntoMotorFixture() : FFormerFolder(std::filesystem::current_path()) {}
    ~TLoadIntoMotorFixture() override
    {
        Close();
        std::error_code error;
        std::filesystem::current_path(FFormerFolder, error);
    }

    // The motor is reached over UDP rather than on COM1.
    virtual bool OverUdp() const { return false; }
    // The simulated motor's family preset, and what it reports beyond the preset; Connect waits
    // for the serial number 4711.
    virtual int MotorFamily() const { return 0; }
    virtual void Identify(vxsim::TSimMotor& motor)
    {
        motor.SetRegister(1, 0x0123);  // firmware 18.03, which wants the second filter kind
        motor.SetRegister(153, 3);     // Vox140
        motor.SetRegister(154, 4711);
    }

    void SetUp() override
    {
        if (OverUdp()) {
            SilentOn(1);
            Line = &MotorOnUdp(MotorFamily());
        } else {
            Line = &MotorOn(1, MotorFamily());
        }
        Motor = Line->Motor();
        Identify(*Motor);
        Modal.Answers["frmLoadInformation"] = [this](QDialog& dialog) {
            Informed.push_back(dialog.windowTitle().toStdString());
            InformedTexts.push_back(static_cast<vx::TfrmLoadInformation&>(dialog).lblText->text().toStdString());
            return 1;
        };
    }

    void Attach()
    {
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.ProgramEditor = &Editor;
        Pages = vx::TModulePages::Attach(*Window, peers);
        auto save = std::make_unique<TScriptedSaveChooser>();
        SaveChooser = save.get();
        Files = vx::TSetupFiles::Attach(*Window, Pages.get(), std::move(save));
    }

    // Started, the motor identified and its first values read.
    void Connect()
    {
        Attach();
        StartAttached();
    }

    // Connect on a window that Attach made.
    void StartAttached()
    {
        Window->StartUp("");
        if (OverUdp())
            EnterIpAddress("127.0.0.2");
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 4711 && Window->Link()->IsQueueEmpty(); }, 30000));
        Drain();
    }

    void AnswerTransfer(bool yes)
    {
        Modal.Answers["Form2"] = [yes](QDialog& dialog) {
            auto& form = static_cast<vx::TForm2&>(dialog);
            (yes ? form.Button1 : form.Button3)->click();
            return form.FResult;
        };
    }

    // A file saved from the window as it stands, with lines replaced or added (by caption).
    TOnlineLines SavedWith(const std::vector<std::pair<std::string, std::string>>& changes)
    {
        const std::filesystem::path saved = Dir / "saved.vox";
        EXPECT_TRUE(Files->SaveSetupFile(saved.string()));
        std::ifstream in(saved, std::ios::binary);
        TOnlineLines lines = vx::SetupFileLinesOf(std::string(std::istreambuf_iterator<char>(in), {}));
        for (const auto& [caption, line] : changes) {
            auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.starts_with(caption) && vx::LineName(l) == caption;
            });
            if (at != lines.end())
                *at = line;
            else
                lines.insert(lines.end() - 1, line);
        }
        return lines;
    }

    void Load(const TOnlineLines& lines)
    {
        const std::filesystem::path path = Dir / "load.vox";
        WriteSetupLines(path, lines);
        Informed.clear();
        InformedTexts.clear();
        Boxes.Shown.clear();
        Line->ClearRecord();
        Window->FLoadSetupFile(path.string());
    }

    // Waits until the ring has drained and the motor took the writes; the highest progress seen.
    int WaitWritesDone() { return WaitLoadWritten(*Window); }

    std::vector<int> WrittenRegisters() const
    {
        std::vector<int> regs;
        for (const TOnlineWrite& write : OnlineWritesOf(Line->Frames()))
            regs.push_back(write.Reg);
        return regs;
    }

    bool BoxShown(const std::string& text) const
    {
        return std::any_of(Boxes.Shown.begin(), Boxes.Shown.end(), [&](const TBoxCall& b) { return b.Text == text; });
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR",
                          std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    TScopedEnv NoDefaults{"VELTRIX_NO_DEFAULT_COMS", "1"};
    std::filesystem::path FFormerFolder;
    TTempDir Dir;
    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
    TRecordingEditor Editor;
    std::unique_ptr<vx::TModulePages> Pages;
    std::unique_ptr<vx::TSetupFiles> Files;
    TScriptedSaveChooser* SaveChooser = nullptr;
    // The captions and texts of the load-information boxes shown.
    std::vector<std::string> Informed;
    std::vector<std::string> InformedTexts;
};

} // namespace vxtest
