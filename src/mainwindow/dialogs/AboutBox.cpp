/*
 * Builds a fixed-size window of labels from a version record and a build date when it is
 * constructed, and changes nothing afterwards. FormatAboutVersion turns the record into the
 * version text, the constructor places it above the date, and the OK button closes the dialog
 * through accept.
 */
#include "mainwindow/dialogs/AboutBox.h"

#include "mainwindow/ProgramVersion.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vx {

std::string FormatAboutVersion(const TFixedFileInfo& info)
{
    return FormatProgramVersion(info.ProductMajor, info.FileMinor, info.FileBuild);
}

TAboutBox::TAboutBox(QWidget* parent, const TFixedFileInfo& info, const std::string& buildDate)
    : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About Veltrix");
    setFixedSize(300, 230);
    // Every widget gets a parent here, so Qt deletes them with the dialog and the raw pointer
    // members own nothing.
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, 284, 180);
    ProductName = new QLabel("Veltrix", panel);
    ProductName->setStyleSheet("font-weight: bold");
    ProductName->move(88, 16);
    Label1 = new QLabel("Version", panel);
    Label1->move(88, 44);
    lblVersion = new QLabel(QString::fromStdString(FormatAboutVersion(info)), panel);
    lblVersion->move(150, 44);
    lblVersion->setToolTip(QString::fromStdString(buildDate + " - Build " + std::to_string(info.ProductBuild)));
    lblDate = new QLabel(QString::fromStdString(buildDate), panel);
    lblDate->move(88, 68);
    lblTestText = new QLabel(panel);
    lblTestText->setStyleSheet("color: red");
    lblTestText->setGeometry(88, 92, 180, 18);
    lblTestText->hide();
    // Bit 0 alone decides: flags of 3 with a ProductRelease of 2 show "Beta 2", flags of 2 leave
    // the label hidden.
    if (info.FileFlags & 1) {
        lblTestText->setText(QString::fromStdString("Beta " + std::to_string(info.ProductRelease)));
        lblTestText->show();
    }
    Copyright = new QLabel(CopyrightLine, panel);
    Copyright->move(8, 128);
    Label2 = new QLabel(MakerName, panel);
    Label2->move(8, 150);
    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    OKButton->setGeometry(112, 196, 75, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vx
