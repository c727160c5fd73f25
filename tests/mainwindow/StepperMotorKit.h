#pragma once
// A main window on a stepper family's table as on a connected motor, offscreen with a recording
// queue: typing into an Edit, the warning an entry leaves and the values written to a register.
#include "FamilyPagesKit.h"

#include "mainwindow/StatusPanels.h"
#include "params/ParamControlEdit.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// An entry typed into an Edit, or a click on its up or down button, on a register that held a
// value before.
struct TEditCase {
    const char* Caption;
    int Reg;
    std::int32_t Before;
    const char* Entry;  // nullptr: a button
    bool Up;
    int Status;  // -1 accepted, else the message id of the refusal
    const char* Limit;
    std::optional<int> Written;
};

class TStepperMotor : public TFamilyPages {
protected:
    explicit TStepperMotor(int family) : TFamilyPages(family)
    {
        Window->FStatusPanels = &Panels;  // the warning line that the entries' statuses set
        Queue.Take();
    }
    ~TStepperMotor() override { Window->FStatusPanels = nullptr; }

    vx::CParamControlEdit* Edit(int reg, const char* caption) const
    {
        auto* edit = dynamic_cast<vx::CParamControlEdit*>(Find(reg, caption));
        EXPECT_NE(edit, nullptr) << caption;
        return edit;
    }
    // Types the text into the control's entry box and presses Enter; returns the warning
    // line the entry left (empty when accepted).
    std::string Enter(vx::CParamControlEdit& edit, const char* text)
    {
        const TStatusHeld held(*Window);
        vx::TfrmVeltrix::LastStatusCode = -1;
        Window->FStatusPanels->SetWarningText("");
        edit.Entry()->setText(text);
        PressKey(edit.Entry(), Qt::Key_Return);
        Drain();
        return Window->FStatusPanels->WarningText();
    }
    // The warning of a refused entry: the message and, for a bound, the limit it names.
    std::string Refused(int id, const std::string& limit = {}) const
    {
        return "R" + Window->MsgText(2003) + "(" + Window->MsgText(id) + limit + ")";
    }
    std::vector<int> WrittenTo(int reg)
    {
        std::vector<int> values;
        for (const TQueueCall& call : Queue.Take())
            if (call.Op == "write" && call.Reg == reg)
                values.push_back(call.Value);
        return values;
    }
    std::string Shown(int reg, const char* caption) const
    {
        const vx::CParamControlEdit* edit = Edit(reg, caption);
        return edit ? edit->ValueLabel()->text().toStdString() : std::string();
    }
    using TFamilyPages::Shown;

    // Tries the case: the warning it leaves and what it writes.
    void Try(const TEditCase& c)
    {
        SCOPED_TRACE(std::string(c.Caption) + " " + (c.Entry ? c.Entry : (c.Up ? "up" : "down")));
        vx::CParamControlEdit* edit = Edit(c.Reg, c.Caption);
        ASSERT_NE(edit, nullptr);
        Report(c.Reg, c.Before);
        Queue.Take();
        if (c.Entry) {
            const std::string warning = Enter(*edit, c.Entry);
            if (c.Status == -1)
                EXPECT_EQ(warning, "");
            else if (c.Status == 2004)
                EXPECT_EQ(warning, "R" + Window->MsgText(2004));
            else
                EXPECT_EQ(warning, Refused(c.Status, c.Limit));
        } else {
            edit->Step(c.Up);
            Drain();
        }
        const std::vector<int> written = WrittenTo(c.Reg);
        if (c.Written)
            EXPECT_EQ(written, std::vector<int>{*c.Written});
        else
            EXPECT_TRUE(written.empty());
    }

    vx::TStatusPanels Panels;
};

} // namespace vxtest
