/*
 * Shows a text in a modal window that fits itself around the text each time, so one dialog object
 * can serve texts of different length.
 */
#include "mainwindow/LoadInformation.h"

#include "ui/ModalRun.h"

#include <QLabel>
#include <QPushButton>

namespace vx {

// Null until a dialog is assigned to it; nothing in this code creates one.
TfrmLoadInformation* frmLoadInformation = nullptr;

TfrmLoadInformation::TfrmLoadInformation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmLoadInformation");
    lblText = new QLabel(this);
    lblText->move(8, 8);
    QFont big = lblText->font();
    big.setPixelSize(27);
    lblText->setFont(big);
    lblText->setStyleSheet("color: red");
    btnOk = new QPushButton("&Ok", this);
    btnOk->resize(75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmLoadInformation::ShowInformation(const std::string& text, const std::string& caption)
{
    lblText->setText(QString::fromStdString(text));
    lblText->adjustSize();
    setWindowTitle(QString::fromStdString(caption));
    // The label's offset serves as the margin. A text of 300 by 30 at (8, 8) gives a window of 316
    // by 79, with the button at (121, 46) and 8 pixels left below it.
    const int width = lblText->width() + 2 * lblText->x();
    const int height = lblText->height() + 3 * lblText->y() + btnOk->height();
    setFixedSize(width, height);
    btnOk->move(width / 2 - btnOk->width() / 2, lblText->height() + 2 * lblText->y());
    RunModal(*this);
}

} // namespace vx
