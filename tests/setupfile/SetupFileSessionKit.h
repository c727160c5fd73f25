#pragma once
// Setup files on the program's window against a simulated motor on COM1: the window's setup
// files and module pages attached, files saved and loaded, the load-information boxes and the
// transfer question answered with Yes.
#include "SetupFileLoadKit.h"
#include "StepperSessionKit.h"
#include "mainwindow/LoadInformation.h"
#include "modules/ModulePages.h"
#include "params/ParamControlInfo.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"
#include "ui/MsgDial.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

class TSetupFileSession : public TStepperSession {
protected:
    using TSessionLines = std::vector<std::string>;

    ~TSetupFileSession() override { Close(); }

    void Attach()
    {
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.ProgramEditor = &Editor;
        Pages = vx::TModulePages::Attach(*Window, peers);
        Files = vx::TSetupFiles::Attach(*Window, Pages.get());
        Modal.Answers["frmLoadInformation"] = [this](QDialog& dialog) {
            auto& box = static_cast<vx::TfrmLoadInformation&>(dialog);
            Informed.push_back({box.lblText->text().toStdString(), box.windowTitle().toStdString()});
            return 1;
        };
        Modal.Answers["Form2"] = [](QDialog& dialog) {
            auto& form = static_cast<vx::TForm2&>(dialog);
            form.Button1->click();  // Yes to the transfer
            return form.FResult;
        };
    }

    TSessionLines Save(const std::string& name)
    {
        const std::filesystem::path path = Dir / name;
        EXPECT_TRUE(Files->SaveSetupFile(path.string()));
        std::ifstream in(path, std::ios::binary);
        return vx::SetupFileLinesOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Loads the lines as a file; the frames the simulator received before are forgotten.
    void Load(const TSessionLines& lines)
    {
        const std::filesystem::path path = Dir / "load.vox";
        WriteSetupLines(path, lines);
        Informed.clear();
        Boxes.Shown.clear();
        if (Line)
            Line->ClearRecord();
        Window->FLoadSetupFile(path.string());
    }

    bool WaitWritesDone() { return WaitLoadWritten(*Window) == 100; }

    void Report(int reg, std::int32_t value)
    {
        vx::TMessage message{vx::WM_VX_REGVALUE, reg, value, nullptr, 0};
        Window->Dispatch(message);
    }

    // The bits of each register that the controls writing a setup-file line own (the Info rows,
    // which take nothing from a file, aside).
    std::map<int, std::uint32_t> CoveredRegisters() const
    {
        std::map<int, std::uint32_t> owned;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            const vx::CParamControl* control = Window->Control(i);
            const int reg = control->Register();
            if (reg < 0 || reg > 255 || control->GetSaveLine().empty() ||
                dynamic_cast<const vx::CParamControlInfo*>(control))
                continue;
            owned[reg] |= control->Mask();
        }
        return owned;
    }

    // A file of the model with these parameter lines.
    static TSessionLines FileOf(int model, const TSessionLines& parameters)
    {
        TSessionLines lines{"[Vox Setup file]", "[Halvex]", "[Motor type " + std::to_string(model) + "]"};
        lines.insert(lines.end(), parameters.begin(), parameters.end());
        lines.push_back("[ModuleType 0]");
        return lines;
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR",
                          std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    TScopedEnv NoDefaults{"VELTRIX_NO_DEFAULT_COMS", "1"};
    TTempDir Dir;
    TRecordingEditor Editor;
    std::unique_ptr<vx::TModulePages> Pages;
    std::unique_ptr<vx::TSetupFiles> Files;
    std::vector<std::pair<std::string, std::string>> Informed;  // text, caption
};

} // namespace vxtest
