// The dialogs the main window opens: the program setup, the IP address book, the About and
// company boxes; and the ids of their texts.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/LanguageCheck.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "mainwindow/dialogs/AboutBox.h"
#include "mainwindow/dialogs/CompanyBox.h"
#include "mainwindow/dialogs/MotorIPzup.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "mainwindow/dialogs/ProgramSetup.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"
#include "web/UpdateSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <utility>

namespace vx {

void TfrmVeltrix::BuildDialogs()
{
    FSetupDialog = new TfrmSetup(this);
    FLanguageCheck = std::make_unique<TLanguageCheck>(*FSetupDialog, [this] {
        return FRegistry ? ReadUpdateSettings(*FRegistry) : SUpdateSettings{};
    });
    FIpBookDialog = new TMotorIPzup(this);
    FAboutBox = new TAboutBox(this);
    FCompanyBox = new TCompanyBox(this);
    FirmwareDialog();
    FSelectionPeer = std::make_unique<TSelectionDialogPeer>(this);
    FPeers.SelectionDialog = FSelectionPeer.get();
    if (auto* setup = findChild<QMenu*>("Setup1")) {
        Veltrixsetup1 = setup->addAction("Veltrix setup");
        Veltrixsetup1->setObjectName("Veltrixsetup1");
        connect(Veltrixsetup1, &QAction::triggered, this, [this] { Veltrixsetup1Click(); });
    }
    if (auto* help = findChild<QMenu*>("Help1")) {
        Companydetails1 = help->addAction("C&ompany details");
        Companydetails1->setObjectName("Companydetails1");
        About1 = help->addAction("&About");
        About1->setObjectName("About1");
        connect(Companydetails1, &QAction::triggered, this, [this] { Companydetails1Click(); });
        connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    }
    BuildProgramUpdate();
}

void TfrmVeltrix::RegisterDialogTexts(TLanguageTargets& targets)
{
    if (TfrmSetup* setup = FSetupDialog) {
        targets.Caption(1071, setup->cbLogErrTimeStamp);
        targets.Caption(1072, setup->cbUseWlan);
        targets.Caption(1073, setup->LabeledEdit1Label);
        targets.Caption(1074, setup->Label1);
        targets.Member(1075, &setup->FLanguageNote);
        targets.Member(1076, &setup->FUpdateTexts[5]);
        targets.Member(1077, &setup->FUpdateTexts[6]);
    }
    if (TMotorIPzup* book = FIpBookDialog) {
        targets.WindowTitle(1120, book);
        targets.Caption(1121, book->GroupBox2);
        targets.Caption(1122, book->Label1);
        targets.Caption(1123, book->Label2);
        targets.Caption(1124, book->Button2);
        targets.Caption(1125, book->Button3);
        targets.Caption(1126, book->Button1);
    }
    if (TCompanyBox* company = FCompanyBox) {
        targets.WindowTitle(1350, company);
        targets.Caption(1351, company->lblInfo);
        targets.Caption(1352, company->lblEmail);
        targets.Caption(1353, company->Label1);
        targets.Caption(1354, company->lblHomePage);
        targets.Caption(1356, company->OKBtn);
        targets.Caption(1374, company->Label2);
    }
    TForm4& passwordSetup = PasswordSetupDialog();
    targets.WindowTitle(30440, &passwordSetup);
    for (const auto& [id, index] : {std::pair{30433, 0}, {30434, 1}, {30436, 3}, {30437, 4}, {30438, 5}, {30439, 6}})
        targets.Member(id, &passwordSetup.FHelpTexts[static_cast<std::size_t>(index)]);
    targets.Member(30435, &PasswordEntryDialog().FTexts[0]);
    if (TfrmUpdate* firmware = FFirmwareDialog) {
        targets.WindowTitle(1400, firmware);
        targets.Caption(1401, firmware->Label1);
        for (int column = 0; column < 3; ++column)
            targets.Custom(1402 + column, firmware->lvFiles, [firmware, column](const QString& text) {
                firmware->lvFiles->headerItem()->setText(column, text);
            });
        targets.Caption(1405, firmware->Label3);
        targets.Caption(1406, firmware->Label2);
        targets.Caption(1407, firmware->Label4);
        targets.Caption(1408, firmware->btnViewRelNotes);
        targets.Caption(1409, firmware->btnAbort);
        targets.Caption(1410, firmware->btnStart);
        targets.Caption(1411, firmware->btnExit);
        targets.Caption(1412, firmware->cbShowAll);
        for (int i = 0; i <= 43; ++i)
            targets.Member(1413 + i, &firmware->FTexts[static_cast<std::size_t>(i)]);
    }
    if (TAboutBox* about = FAboutBox) {
        targets.Caption(1372, about->Label1);
        targets.Caption(1374, about->Copyright);
        targets.Caption(1375, about->Label2);
    }
    RegisterProgramUpdateTexts(targets);
}

void TfrmVeltrix::Veltrixsetup1Click()
{
    if (!FSetupDialog || !FComThread)
        return;
    FSetupDialog->FSettings = FRegistry.get();
    FSetupDialog->cbUseWlan->setChecked(FComThread->FUseTcp);
    if (RunModal(*FSetupDialog) != QDialog::Accepted)
        return;
    const bool tcp = FSetupDialog->cbUseWlan->isChecked();
    FComThread->FUseTcp = tcp;
    FTcpPortText = std::to_string(FSetupDialog->TcpPort());
    FComThread->SetTcpPort(FTcpPortText);
    FComOptions = tcp ? 2 : 0;
    FRegistry->WriteInt("ComOptions", FComOptions);
}

void TfrmVeltrix::Button9Click()
{
    if (FIpBookDialog)
        RunModal(*FIpBookDialog);
    LoadIpList();
    if (ComboBoxEx1->count() == 0)
        ComboBoxEx1->setEditText("");
}

void TfrmVeltrix::Companydetails1Click()
{
    if (!FCompanyBox)
        return;
    FCompanyBox->FNotifyWindow = Window();
    RunModal(*FCompanyBox);
}

void TfrmVeltrix::About1Click()
{
    if (FAboutBox)
        RunModal(*FAboutBox);
}

} // namespace vx
