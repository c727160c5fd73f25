/*
 * Builds the small state dialog in code and reports how it ended through its modal result. Abort
 * finishes it with mrAbort; the caller running it modally ends it otherwise and sends in new texts
 * meanwhile.
 */
#include "scope/gui/TrigStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TfrmTrigStatus::TfrmTrigStatus(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmTrigStatus");
    setWindowTitle("Sampling");
    // A single border without the border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel("State:", this);
    Label1->setObjectName("Label1");
    lblState = new QLabel(this);
    lblState->setObjectName("lblState");
    lblState->setMinimumWidth(160);
    row->addWidget(Label1);
    row->addWidget(lblState, 1);
    column->addLayout(row);
    btnAbort = new QPushButton("&Abort", this);
    btnAbort->setObjectName("btnAbort");
    column->addWidget(btnAbort, 0, Qt::AlignHCenter);
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(mrAbort); });
}

void TfrmTrigStatus::SetStateText(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    lblState->setText(shown);
    // Emitted on every call, even when the text is the same as before.
    emit StateTextSet(shown);
}

void TfrmTrigStatus::CentreOn(const QWidget* window)
{
    if (!window)
        return;
    // Must come first: width and height are read below and should be those of the laid-out
    // contents.
    adjustSize();
    const QRect frame = window->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

} // namespace vx
