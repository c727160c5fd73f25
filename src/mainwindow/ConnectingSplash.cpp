/*
 * Shows the port and baud rate of the running motor search and offers a way to the troubleshooting
 * guide. The owner sets FComPort, FBaudRate and FOwnerWindow first and then shows the window,
 * because the texts are filled in by the show event. The button reports to the window in
 * FOwnerWindow, and closing the splash sets FSuppressed for the owner to read.
 */
#include "mainwindow/ConnectingSplash.h"

#include "platform/WindowMessages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace vx {

TForm6::TForm6(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form6");
    setWindowTitle("Connecting");
    setFixedSize(360, 200);
    GroupBox1 = new QGroupBox("Connecting", this);
    GroupBox1->setGeometry(8, 8, 344, 184);
    GroupBox1->setFocusPolicy(Qt::StrongFocus);
    Label1 = new QLabel("Searching for Halvex motor on", GroupBox1);
    Label1->move(12, 24);
    Label2 = new QLabel(GroupBox1);
    Label3 = new QLabel("@", GroupBox1);
    Label4 = new QLabel(GroupBox1);
    Label5 = new QLabel("Baud", GroupBox1);
    Image1 = new QLabel(GroupBox1);
    Image1->setGeometry(12, 48, 32, 32);
    Memo1 = new QTextEdit(GroupBox1);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(52, 48, 280, 80);
    Memo1->setPlainText("If no motor is found, press \"Connection troubleshooting\"\nto resolve the problem.\n"
                        "Please check cable and supply.");
    Button1 = new QPushButton("Connection troubleshooting", GroupBox1);
    Button1->setGeometry(52, 140, 200, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::Button1Click()
{
    // The splash does not open the guide itself; it reports the wish as a connect state and stays
    // open.
    SendMessage(FOwnerWindow, WM_VX_CONNECTSTATE, 0, cnTroubleshoot);
}

void TForm6::LayoutLabels()
{
    // Each label must have its final size before the next one is placed, hence the order from left
    // to right. With Label1 at x 12 and 150 wide, Label2 starts at 12 + 150 + 5 = 167.
    Label1->adjustSize();
    Label2->setText("COM" + QString::number(FComPort));
    Label2->adjustSize();
    Label2->move(Label1->x() + Label1->width() + 5, Label1->y());
    Label3->adjustSize();
    Label3->move(Label2->x() + Label2->width() + 5, Label1->y());
    Label4->setText(QString::number(FBaudRate));
    Label4->adjustSize();
    Label4->move(Label3->x() + Label3->width() + 5, Label1->y());
    Label5->adjustSize();
    Label5->move(Label4->x() + Label4->width() + 5, Label1->y());
}

void TForm6::showEvent(QShowEvent* event)
{
    // A port or rate changed while the splash is visible needs its own call of LayoutLabels, as
    // the texts are otherwise renewed on showing.
    LayoutLabels();
    GroupBox1->setFocus();
    QWidget::showEvent(event);
}

void TForm6::closeEvent(QCloseEvent* event)
{
    // Set for a close, whether by the user or by a call of close(), but not for hide(), which
    // sends no close event. The owner can therefore hide the splash without suppressing it.
    FSuppressed = true;
    QWidget::closeEvent(event);
}

} // namespace vx
