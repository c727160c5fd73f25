/*
 * Edits the WLAN option, the TCP port and the interface language. The language list comes from
 * SetLanguages, while each showing starts one check for language files through the
 * FStartLanguageCheck callback, whose outcome arrives in WebFilesReport and may offer a download.
 * OK writes the language and settles the port, and both OK and Cancel stop the check and clear
 * FCheckStarted so that the next showing starts a new one. The callbacks and FSettings may be left
 * unset, and their steps are then skipped.
 */
#include "mainwindow/dialogs/ProgramSetup.h"

#include "platform/qt/SettingsStore.h"
#include "ui/DialogPrompts.h"
#include "ui/LanguageScan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <charconv>

namespace vx {

bool IsValidTcpPort(const std::string& text)
{
    // At most five digits means at most 99999, which fits an int, so from_chars cannot overflow
    // and its result needs no check. "00080" passes as 80, while "0" and "70000" fail the range
    // test below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int port = 0;
    std::from_chars(text.data(), text.data() + text.size(), port);
    return port >= 1 && port <= 65535;
}

TfrmSetup::TfrmSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmSetup");
    setWindowTitle("Veltrix setup");
    setFixedSize(420, 300);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 4, 404, 116);
    cbUseWlan = new QCheckBox("Enable TCP connection to WLAN motors", GroupBox1);
    cbUseWlan->setGeometry(12, 14, 380, 20);
    cbUseWlan->setToolTip("This will enable the internal communication  handling for WLAN modules, so that Veltrix is "
                          "able to communicate with the motor.");
    cbLogErrTimeStamp = new QCheckBox("Log time stamp with motor errors", GroupBox1);
    cbLogErrTimeStamp->setGeometry(12, 38, 380, 20);
    cbLogErrTimeStamp->setToolTip("Errors will be presented with a date and time stamp.");
    cbLogErrTimeStamp->setEnabled(false);
    LabeledEdit1Label = new QLabel("Port", GroupBox1);
    LabeledEdit1Label->move(12, 64);
    LabeledEdit1 = new QLineEdit(QString::number(DefaultTcpPort), GroupBox1);
    LabeledEdit1->setGeometry(12, 82, 80, 22);
    LabeledEdit1->setMaxLength(5);
    // The pattern also accepts an empty entry. That matters because editingFinished is held back
    // while a validator finds the text unacceptable, and LabeledEdit1Edited could then not put the
    // last valid port back.
    LabeledEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), LabeledEdit1));
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(8, 126, 404, 130);
    Label1 = new QLabel("Language", GroupBox2);
    Label1->move(12, 16);
    cbLanguage = new QComboBox(GroupBox2);
    cbLanguage->setEditable(true);
    // The box is editable so that it can show a text that is no item; NoInsert keeps typed text
    // from becoming a language in the list.
    cbLanguage->setInsertPolicy(QComboBox::NoInsert);
    cbLanguage->setGeometry(12, 34, 200, 24);
    cbLanguage->setEditText("No language seleced");
    Label2 = new QLabel("Version:", GroupBox2);
    Label2->setStyleSheet("color: silver");
    Label2->move(224, 38);
    Label3 = new QLabel("Label3", GroupBox2);
    Label3->setStyleSheet("color: silver");
    Label3->setGeometry(280, 38, 110, 18);
    Label4 = new QLabel("Updates available", GroupBox2);
    Label4->setStyleSheet("color: red");
    Label4->setGeometry(12, 72, 200, 18);
    Label4->hide();
    Button3 = new QPushButton("Get updates", GroupBox2);
    Button3->setGeometry(12, 94, 100, 25);
    Button3->hide();
    Button1 = new QPushButton("Ok", this);
    Button1->setGeometry(252, 266, 75, 25);
    Button2 = new QPushButton("Cancel", this);
    Button2->setGeometry(336, 266, 75, 25);
    for (QPushButton* b : {Button1, Button2, Button3})
        b->setAutoDefault(false);
    connect(LabeledEdit1, &QLineEdit::editingFinished, this, [this] { LabeledEdit1Edited(); });
    // The activated signal is sent for a choice by the user only, so filling the list in
    // SetLanguages does not bring up the language note.
    connect(cbLanguage, &QComboBox::activated, this, [this] { cbLanguageSelect(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfrmSetup::SetLanguages(const TLanguageScan& scan)
{
    cbLanguage->clear();
    for (const auto& name : scan.Names)
        cbLanguage->addItem(QString::fromStdString(name));
    if (scan.ChosenIndex >= 0) {
        cbLanguage->setCurrentIndex(scan.ChosenIndex);
        cbLanguage->setToolTip(QString::fromStdString(scan.ChosenFileName));
        Label3->setText(QString::fromStdString(scan.ChosenVersionText));
    } else {
        // Adding to an empty combo box selects its first item, so the selection is dropped here.
        // That also clears the edit text, which is why the placeholder is set after it.
        cbLanguage->setCurrentIndex(-1);
        cbLanguage->setEditText("No language seleced");
    }
}

int TfrmSetup::ComOptions() const
{
    return cbUseWlan->isChecked() ? 2 : 0;
}

void TfrmSetup::showEvent(QShowEvent* event)
{
    // Show events can also come when the window is restored, not just when it is opened;
    // FCheckStarted keeps those from starting a second check.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmSetup::FormShow()
{
    // One check per showing cycle: a new one only after OK or Cancel ended the last.
    if (FCheckStarted)
        return;
    FCheckStarted = true;
    if (FStartLanguageCheck)
        FStartLanguageCheck();
}

int TfrmSetup::TcpPort() const
{
    const std::string text = LabeledEdit1->text().toStdString();
    // The entry may be half typed when this is called. With "0" or nothing in it the answer is the
    // last port that LabeledEdit1Edited accepted, which is 23 at first.
    if (!IsValidTcpPort(text))
        return FTcpPort;
    int port = 0;
    std::from_chars(text.data(), text.data() + text.size(), port);
    return port;
}

void TfrmSetup::LabeledEdit1Edited()
{
    // The validator keeps digits only; leaving the entry keeps a valid port and puts the last
    // valid one back otherwise.
    FTcpPort = TcpPort();
    LabeledEdit1->setText(QString::number(FTcpPort));
}

void TfrmSetup::cbLanguageSelect()
{
    ShowPrompt(this, TPromptKind::Message, FLanguageNote);
}

void TfrmSetup::WebFilesReport(int state)
{
    // States other than 1 and 3 leave the label and button as they are. Slots 5 and 6 of
    // FUpdateTexts hold the translated captions, with the English ones used while a slot is empty.
    if (state == 1) {
        Label4->hide();
        Button3->hide();
    } else if (state == 3) {
        Label4->setText(QString::fromStdString(FUpdateTexts[5].empty() ? "Updates available" : FUpdateTexts[5]));
        Button3->setText(QString::fromStdString(FUpdateTexts[6].empty() ? "Get updates" : FUpdateTexts[6]));
        Label4->show();
        Button3->show();
    }
}

void TfrmSetup::Button3Click()
{
    if (FDownloadMissingFiles)
        FDownloadMissingFiles();
}

void TfrmSetup::Button1Click()
{
    if (FSettings) {
        FSettings->WriteText("Language", cbLanguage->currentText().toStdString());
        FSettings->Flush();
    }
    // Settles the port before the dialog closes, so an invalid entry is replaced and the box and
    // FTcpPort agree afterwards.
    LabeledEdit1Edited();
    if (FStopLanguageCheck)
        FStopLanguageCheck();
    FCheckStarted = false;
    done(QDialog::Accepted);
}

void TfrmSetup::Button2Click()
{
    if (FStopLanguageCheck)
        FStopLanguageCheck();
    FCheckStarted = false;
    done(QDialog::Rejected);
}

} // namespace vx
