/*
 * Shows PLC setup advice as a text and two picture labels inside one group box that is taller than
 * the dialog. The scroll bar does not belong to a scroll area; its value moves the whole group box
 * up and down.
 */
#include "mainwindow/dialogs/PlcAssistance.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

namespace vx {

TfrmPLCAssistance::TfrmPLCAssistance(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmPLCAssistance");
    setWindowTitle("PLC Configuration assistance");
    resize(646, 533);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 8, 601, 929);
    Memo1 = new QTextEdit(GroupBox1);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(12, 16, 569, 100);
    Memo1->setPlainText("Please observe the following settings for setting up a Rockwell PLC. These settings are taken "
                        "from Rockwell \nRSLogix5000 environment, but will apply to other PLC vendors as well.\n\n"
                        "Observe the settings carefully. \n\n");
    Image1 = new QLabel(GroupBox1);
    Image1->setGeometry(12, 130, 569, 369);
    Image2 = new QLabel(GroupBox1);
    Image2->setGeometry(12, 510, 569, 369);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setGeometry(646 - 17, 0, 17, 533);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int p) { ScrollBar1Change(p); });
}

void TfrmPLCAssistance::ScrollBar1Change(int position)
{
    // Position 100 puts the group's top at 8 - 400 = -392. Image2 ends at 510 + 369 = 879 inside
    // the group, so it then ends at 487, within the 533 pixel window. A taller group needs a
    // larger range or step.
    GroupBox1->move(GroupBox1->x(), 8 - 4 * position);
    update();
}

} // namespace vx
