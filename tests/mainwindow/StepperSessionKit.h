#pragma once
// The program against a simulated stepper on COM1: the values seeded into the motor, what the
// controls show of them, and the reads and writes the motor received.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "params/ParamBitLampsBase.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "params/ParamControlPage.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

class TStepperSession : public TSessionFixture {
protected:
    // Distinct values for the registers that only Edits show: beyond 16 bits and negative in
    // the 32-bit ones.
    void SeedEditRegisters(const std::set<int>& special)
    {
        for (int i = 0; i < Window->ControlCount(); ++i) {
            const int reg = Window->Control(i)->Register();
            if (reg < 3 || reg > 255 || special.count(reg) || (reg >= 81 && reg <= 96))
                continue;
            bool onlyEdits = true;
            bool wide = false;
            for (const vx::CParamControl* control : Window->RegisterControls(reg)) {
                const auto* edit = dynamic_cast<const vx::CParamControlEdit*>(control);
                onlyEdits = onlyEdits && edit != nullptr;
                wide = wide || (edit && edit->Model().ReadWidth() == 4);
            }
            if (!onlyEdits)
                continue;
            Motor->SetRegister(reg, wide ? (reg % 2 ? -70000 - reg : 70000 + reg) : 100 + reg);
        }
    }

    // Online, the serial number read and the initial reads through.
    bool WaitThrough(int serial)
    {
        return WaitOnline(30000) && WaitUntil([&] { return Window->FSerialNumber == serial; }, 30000) &&
               WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); },
                         30000);
    }

    // The controls that show a register below 256 (the Info rows aside) and do not show the
    // motor's value.
    std::vector<std::string> Mismatches() const { return ControlsOffTheMotorValues(*Window, *Motor, 2, false); }

    // The registers read from the frame on, with how often each was read.
    std::map<int, int> ReadsSince(std::size_t from) const
    {
        std::map<int, int> reads;
        const std::vector<vxsim::TSimFrame> frames = Line->Frames();
        for (std::size_t i = from; i < frames.size(); ++i)
            if (frames[i].Command == 'P' && frames[i].Params.size() >= 2)
                ++reads[frames[i].Params[1]];
        return reads;
    }

    // The registers some row of the table binds.
    std::set<int> TableRegisters() const
    {
        std::set<int> regs;
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (!Window->RegisterControls(Window->Control(i)->Register()).empty())
                regs.insert(Window->Control(i)->Register());
        return regs;
    }

    // A page's tab, or one of the control's widgets, stands shown.
    bool ControlShown(vx::CParamControl& control) const
    {
        if (auto* page = dynamic_cast<vx::CParamControlPage*>(&control))
            return Window->pcParams->isTabVisible(Window->pcParams->indexOf(page->Sheet()));
        for (QWidget* widget : control.OwnedWidgets())
            if (widget->isVisibleTo(control.Parent()))
                return true;
        return false;
    }

    // The controls of the pages and the status panel that stand hidden.
    std::vector<std::string> HiddenControls() const
    {
        std::vector<std::string> hidden;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            vx::CParamControl* control = Window->Control(i);
            if (control->Parent() == Window->paTestControls)
                continue;
            if (auto* page = dynamic_cast<vx::CParamControlPage*>(control); page && page->NoSheet())
                continue;
            if (!ControlShown(*control))
                hidden.push_back(control->Caption());
        }
        return hidden;
    }

    // (register, value) of every register write from the frame on.
    std::vector<std::pair<int, std::int32_t>> WritesSince(std::size_t from) const
    {
        std::vector<std::pair<int, std::int32_t>> writes;
        const std::vector<vxsim::TSimFrame> frames = Line->Frames();
        for (std::size_t i = from; i < frames.size(); ++i) {
            const auto& p = frames[i].Params;
            if (frames[i].Command != 'R' || p.size() < 3 || p.size() < 3u + p[2])
                continue;
            std::uint32_t value = 0;
            for (int b = 0; b < p[2] && b < 4; ++b)
                value |= static_cast<std::uint32_t>(p[3 + static_cast<std::size_t>(b)]) << (8 * b);
            writes.emplace_back(p[1], static_cast<std::int32_t>(value));
        }
        return writes;
    }

    std::string ComboText(int reg, const char* caption) const
    {
        auto* combo = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByRegisterAndCaption(reg, caption));
        return combo ? combo->ComboBox()->currentText().toStdString() : std::string("(no combo)");
    }
    std::string EditText(int reg, const char* caption) const
    {
        auto* edit = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(reg, caption));
        return edit ? edit->ValueLabel()->text().toStdString() : std::string("(no edit)");
    }

    vx::CParamBitLampsBase* Lamps(int reg, const char* caption) const
    {
        return dynamic_cast<vx::CParamBitLampsBase*>(Window->FindControlByRegisterAndCaption(reg, caption));
    }

    static void ClickLamp(vx::CParamBitLampsBase& lamps, int bit)
    {
        const vx::TLampGeometry& g = lamps.Geometry();
        for (int k = 0; k < g.BitWidth; ++k)
            if (g.BitOfLamp(k) == bit) {
                lamps.LampMouseMove(QPoint((g.ImageWidth + 2) * k + 3, g.TextBand + 3));
                lamps.LampClick();
                return;
            }
        ADD_FAILURE() << "no lamp for bit " << bit;
    }

    vxsim::TSimLine* Line = nullptr;
    std::shared_ptr<vxsim::TSimMotor> Motor;
};

} // namespace vxtest
