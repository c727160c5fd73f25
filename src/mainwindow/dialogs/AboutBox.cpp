#include "mainwindow/dialogs/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vx {

#ifndef VX_VERSION_MAJOR
#define VX_VERSION_MAJOR 1
#define VX_VERSION_MINOR 60
#define VX_VERSION_RELEASE 0
#define VX_VERSION_BUILD 42
#endif

TFixedFileInfo GetFixedFileInfo()
{
    TFixedFileInfo info;
    info.FileMajor = VX_VERSION_MAJOR;
    info.FileMinor = VX_VERSION_MINOR;
    info.FileRelease = VX_VERSION_RELEASE;
    info.FileBuild = VX_VERSION_BUILD;
    info.ProductMajor = 1;
#ifdef VX_BETA_BUILD
    info.FileFlags = 1;
#endif
    return info;
}

std::string FormatAboutVersion(const TFixedFileInfo& info)
{
    const std::string minor = (info.FileMinor <= 9 ? "0" : "") + std::to_string(info.FileMinor);
    std::string build = std::to_string(info.FileBuild);
    if (info.FileBuild <= 99)
        build = "0" + build;
    if (info.FileBuild <= 9)
        build = "0" + build;
    return std::to_string(info.ProductMajor) + "." + minor + "." + build;
}

TAboutBox::TAboutBox(QWidget* parent, const TFixedFileInfo& info, const std::string& buildDate)
    : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About Veltrix");
    setFixedSize(300, 230);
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
