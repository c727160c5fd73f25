// The Tests tab: the back-and-forth run of the test thread and its two delays.
#include "mainwindow/MainWindow.h"

#include "link/TestThread.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vx {

// Operates the test thread from the Tests tab: a button starts and stops the run, and two delays
// and a wait flag are passed to the thread as they change. Each delay has an edit, whose text is
// what counts, and a narrow up-down that writes its value into that edit. The handlers check
// FTestThread because the controls exist before the thread does; the session constructor copies
// their first values over once it has made the thread.
void TfrmVeltrix::BuildTestControls()
{
    auto* grid = new QGridLayout(paTestControls_frame);
    grid->addWidget(btnStartStop, 0, 0);
    btnSetPositionMode = new QPushButton("Set Position mode", paTestControls_frame);
    btnSetPositionMode->setObjectName("btnSetPositionMode");
    grid->addWidget(btnSetPositionMode, 0, 1);
    // Edit and up-down are taken as references to pointers, so the call fills the member fields
    // themselves. The row also selects the label's text and the field that keeps it.
    const auto delayPair = [&](int row, const char* name, QLineEdit*& edit, QSpinBox*& upDown) {
        auto* label = new QLabel(row == 1 ? "Delay 1 (ms)" : "Delay 2 (ms)", paTestControls_frame);
        (row == 1 ? lblDelay1 : Label3) = label;
        grid->addWidget(label, row, 0);
        edit = new QLineEdit("0", paTestControls_frame);
        edit->setObjectName(QString("edDelay") + name);
        upDown = new QSpinBox(paTestControls_frame);
        upDown->setObjectName(QString("udDelay") + name);
        upDown->setRange(0, 5000);
        upDown->setSingleStep(100);
        upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Wide enough for the arrows only; the number is read in the edit beside it.
        upDown->setFixedWidth(18);
        grid->addWidget(edit, row, 1);
        grid->addWidget(upDown, row, 2);
    };
    delayPair(1, "1", edDelay1, udDelay1);
    delayPair(2, "2", edDelay2, udDelay2);
    cbWaitForInPosition = new QCheckBox("Wait for 'In Position'", paTestControls_frame);
    cbWaitForInPosition->setObjectName("cbWaitForInPosition");
    grid->addWidget(cbWaitForInPosition, 3, 0, 1, 3);
    grid->addWidget(paTestControls, 4, 0, 1, 3);
    // The box shows and sets whether the run waits for "In position" after each move.
    cbWaitForInPosition->setChecked(true);
    // Connected after the box has been ticked, so the first tick does not go through this handler.
    connect(cbWaitForInPosition, &QCheckBox::toggled, this, [this](bool checked) {
        if (FTestThread)
            FTestThread->FWaitInPosition = checked;
    });

    connect(btnStartStop, &QPushButton::clicked, this, [this] { btnStartStopClick(); });
    connect(btnSetPositionMode, &QPushButton::clicked, this, [this] { btnSetPositionModeClick(); });
    connect(edDelay1, &QLineEdit::textChanged, this, [this] { edDelay1Change(); });
    connect(edDelay2, &QLineEdit::textChanged, this, [this] { edDelay2Change(); });
    // The up-down first reports the position it leaves, then writes the new one into its edit.
    connect(udDelay1, &QSpinBox::valueChanged, this, [this](int value) {
        udDelay1Changing();
        edDelay1->setText(QString::number(value));
    });
    connect(udDelay2, &QSpinBox::valueChanged, this, [this](int value) {
        udDelay2Changing();
        edDelay2->setText(QString::number(value));
    });
}

void TfrmVeltrix::btnStartStopClick()
{
    if (FTestRunning)
        StopTestRun();
    else
        StartTestRun();
}

// A second start while a run is on does nothing. Button text and FTestRunning change even without
// a thread, so the two stay in step for btnStartStopClick.
void TfrmVeltrix::StartTestRun()
{
    if (FTestRunning)
        return;
    btnStartStop->setText("Stop");
    if (FTestThread)
        FTestThread->Start();
    FTestRunning = true;
}

// Both writes are put in the link's queue, in this order, for the motor address in use at the
// click.
void TfrmVeltrix::btnSetPositionModeClick()
{
    Queue().QueueWriteRegister(FMotorAddress, 2, 2, 2);
    Queue().QueueWriteRegister(FMotorAddress, 37, 2, 2);
}

namespace {

// Takes over whole numbers only: " 250 " gives 250, while an empty text or "12a" leaves the
// thread's delay as it was. A null target is skipped. The target is atomic because the test thread
// can read it during a run.
void TakeDelay(QLineEdit* edit, std::atomic<int>* delay)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok && delay)
        *delay = value;
}

} // namespace

void TfrmVeltrix::edDelay1Change()
{
    TakeDelay(edDelay1, FTestThread ? &FTestThread->FDelay1 : nullptr);
}

void TfrmVeltrix::edDelay2Change()
{
    TakeDelay(edDelay2, FTestThread ? &FTestThread->FDelay2 : nullptr);
}

// On a step from 0 to 100 the thread is given 0, the position being left, and 100 is kept as the
// next lastPosition. The changed text of the edit then brings in 100. On the first step the
// property is not set yet and reads as 0.
void TfrmVeltrix::udDelay1Changing()
{
    if (FTestThread)
        FTestThread->FDelay1 = udDelay1->property("lastPosition").toInt();
    udDelay1->setProperty("lastPosition", udDelay1->value());
}

void TfrmVeltrix::udDelay2Changing()
{
    if (FTestThread)
        FTestThread->FDelay2 = udDelay2->property("lastPosition").toInt();
    udDelay2->setProperty("lastPosition", udDelay2->value());
}

} // namespace vx
