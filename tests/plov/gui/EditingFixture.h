#pragma once
// An editor with every command dialog bound, a sink that records what it reports, and a script
// of what the user does in each dialog the editor shows: the palette's choice, then the
// command's dialog.
#include "CellWriter.h"
#include "DialogDriver.h"
#include "EditorFixture.h"

#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/CommandDialogTable.h"
#include "plov/gui/MotionDialogs.h"
#include "plov/gui/PlovRegisterDialogs.h"
#include "ui/ModalRun.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <deque>
#include <functional>
#include <vector>

namespace vxtest {

struct SPlovEventRecord {
    vx::TPlovEvent Event;
    int A = 0;
    int B = 0;
    // The program's mode when the event came.
    vx::ProgramMode Mode = vx::pmNone;
    bool operator==(const SPlovEventRecord&) const = default;
};

inline void PrintTo(const SPlovEventRecord& e, std::ostream* out)
{
    *out << "{" << int(e.Event) << ", " << e.A << ", " << e.B << ", mode " << int(e.Mode) << "}";
}

class EditingTest : public EditorTest {
protected:
    // What the user does in a dialog; returns the dialog's result.
    using TDialogStep = std::function<int(QDialog&)>;

    EditingTest()
        : Motion(*Editor, Prompt)
        , Calculator(*Editor, Prompt)
        , Registers(Prompt, *Editor)
    {
        vx::BindCommandDialogs(*Editor, Motion, Calculator, Registers);
        Editor->SetMotorType(0);
        Editor->SetEventSink([this](vx::TPlovEvent event, int a, int b) {
            Events.push_back({event, a, b, Program().GetProgramMode()});
        });
        vx::SetModalHook([this](QDialog& dialog) { return RunStep(dialog); });
        Layout(700, HeightForRows(15));
    }
    ~EditingTest() override { vx::SetModalHook({}); }

    int RunStep(QDialog& dialog)
    {
        Shown.push_back(&dialog);
        if (Steps.empty()) {
            ADD_FAILURE() << "a dialog more than scripted: " << dialog.metaObject()->className();
            return QDialog::Rejected;
        }
        const TDialogStep step = std::move(Steps.front());
        Steps.pop_front();
        dialog.show();
        const int result = step(dialog);
        dialog.hide();
        return result;
    }

    // The palette's command button.
    TDialogStep Choose(int commandId)
    {
        return [this, commandId](QDialog& dialog) {
            EXPECT_EQ(&dialog, Palette.get());
            Palette->CommandButton(commandId)->click();
            return dialog.result();
        };
    }
    // The steps, then OK as the dialog's own checks take it; a refused OK counts as cancelled.
    static TDialogStep Ok(std::function<void()> steps = {})
    {
        return [steps = std::move(steps)](QDialog& dialog) {
            if (steps)
                steps();
            dialog.accept();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "OK was refused";
                return int(QDialog::Rejected);
            }
            return dialog.result();
        };
    }
    static TDialogStep Cancel()
    {
        return [](QDialog& dialog) {
            dialog.reject();
            return dialog.result();
        };
    }

    void ClickRow(int row) { Editor->RowButton(row)->click(); }
    void Key(int row, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Editor->RowButton(row), &press);
    }
    // The row button's popup menu, and its item with that caption.
    void MenuItem(int row, const char* caption)
    {
        QPushButton* button = Editor->RowButton(row);
        emit button->customContextMenuRequested(QPoint(2, 2));
        QMenu* menu = Editor->PopupMenu();
        QAction* chosen = nullptr;
        for (QAction* item : menu->actions())
            if (item->text() == caption)
                chosen = item;
        menu->hide();
        ASSERT_NE(chosen, nullptr) << caption;
        ASSERT_TRUE(chosen->isEnabled()) << caption;
        chosen->trigger();
    }

    std::uint8_t CommandAt(std::uint16_t index)
    {
        std::uint8_t command = 0;
        std::span<const std::uint8_t> cells;
        return Program().GetElement(index, command, cells) ? command : 0xFF;
    }
    vx::TElementCells CellsAt(std::uint16_t index)
    {
        std::uint8_t command = 0;
        vx::TElementCells cells{};
        Program().CopyElementCells(index, command, cells);
        return cells;
    }
    std::uint16_t TargetAt(std::uint16_t index) { return vx::ReadJumpTarget(CellsAt(index)); }

    // The state of a program the module holds: code generated, reported back, nothing unsaved.
    void AsTransferred()
    {
        Editor->GenerateCode();
        ASSERT_NE(Editor->State().Code(), nullptr);
        ShowStatus();
        ASSERT_TRUE(Editor->ProgramTransferred());
        Editor->State().SetModified(false);
    }
    // A stopped module's report with the checksum of the generated code.
    void ShowStatus()
    {
        vx::ProgramModuleReply reply;
        const auto checksum = static_cast<std::uint16_t>(Editor->State().Code()->GetChecksum());
        reply.Bytes[4] = static_cast<std::uint8_t>(checksum & 0xFF);
        reply.Bytes[5] = static_cast<std::uint8_t>(checksum >> 8);
        Editor->ShowModuleStatus(reply);
    }
    bool ShowsTransferred() const { return !Editor->TransferedLabel()->isVisibleTo(Editor.get()); }

    vx::TMotionDialogs Motion;
    vx::TCalculatorDialogs Calculator;
    vx::TPlovRegisterDialogs Registers;
    std::deque<TDialogStep> Steps;
    std::vector<QDialog*> Shown;
    std::vector<SPlovEventRecord> Events;
};

} // namespace vxtest
