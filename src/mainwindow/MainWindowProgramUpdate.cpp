// The program update command: the link is paused while the update dialog runs; an accepted
// update closes the window so that the updater can swap the program.
#include "mainwindow/MainWindow.h"

#include "platform/qt/SettingsStore.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"
#include "update/gui/VeltrixUpdate.h"
#include "web/UpdateOutcome.h"
#include "web/UpdateSettings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cstddef>

namespace vx {

void TfrmVeltrix::BuildProgramUpdate()
{
    if (auto* updates = findChild<QMenu*>("Updates1")) {
        UpdateVeltrix1 = updates->addAction("Update &Veltrix");
        UpdateVeltrix1->setObjectName("UpdateVeltrix1");
        connect(UpdateVeltrix1, &QAction::triggered, this, [this] { VeltrixUpdateClick(); });
    }
}

TfrmVeltrixUpdate& TfrmVeltrix::VeltrixUpdateDialog()
{
    if (!FVeltrixUpdate) {
        FVeltrixUpdate = new TfrmVeltrixUpdate(this, [this] {
            return FRegistry ? ReadUpdateSettings(*FRegistry) : SUpdateSettings{};
        });
        TakeLanguageTexts(&TfrmVeltrix::RegisterProgramUpdateTexts);
    }
    return *FVeltrixUpdate;
}

void TfrmVeltrix::RegisterProgramUpdateTexts(TLanguageTargets& targets)
{
    TfrmVeltrixUpdate* update = FVeltrixUpdate;
    if (!update)
        return;
    targets.WindowTitle(2500, update);
    targets.Caption(2501, update->Label2);
    targets.Caption(2502, update->Label3);
    targets.Caption(2503, update->Label1);
    targets.Caption(2504, update->Label4);
    targets.Caption(2505, update->btnUpdate);
    targets.Caption(2506, update->btnClose);
    for (std::size_t i = 0; i <= 7; ++i)
        targets.Member(2507 + static_cast<int>(i), &update->FTexts[i]);
}

void TfrmVeltrix::ShowUpdateFailure()
{
    if (const std::optional<std::string> reason = TakeUpdateFailure())
        FPeers.Boxes->Show("The program update could not be applied: " + *reason, "Warning", TBoxIcon::Warning,
                           TBoxButtons::Ok);
}

void TfrmVeltrix::VeltrixUpdateClick()
{
    TfrmVeltrixUpdate& dialog = VeltrixUpdateDialog();
    TLinkPause pause(Queue(), false);
    if (RunModal(dialog) == QDialog::Accepted) {
        if (close()) {
            // The window is closing: the link goes with it, paused.
            pause.Keep();
            return;
        }
        // The close was called off and the program goes on: no swap may happen under it.
        dialog.TakeBackUpdate();
    }
}

} // namespace vx
