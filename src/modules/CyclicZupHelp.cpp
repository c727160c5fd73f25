/*
 * Shows three read-only texts and two image labels stacked in a group box that is taller than the
 * window. The window has a fixed size, and its scroll bar shifts the group box's children instead
 * of the box itself. The last handled scroll position is kept, because each shift is worked out
 * relative to it.
 */
#include "modules/CyclicZupHelp.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

namespace vx {
namespace {

// Adjacent literals join into one string without a separator, so the blank at the end of a piece
// is needed between words. The same holds for the two texts below.
constexpr const char* WordsText =
    "The Ethernet module exchanges 5 or 8 read words and 5 or 8 write words cyclically with the PLC. "
    "\"Enable 8 cyclic R/W words\" chooses 8 words; without it words 6 to 8 are not used.\n\n"
    "Read words are motor or module registers that the PLC reads; write words are registers that "
    "the PLC writes. Each word is chosen in its own list.\n\n"
    "The \"Actual\" values are read-only: as write words they make no sense.";

constexpr const char* RulesText =
    "Registers 35 \"Error status\" and 36 \"Control bits\" are common to all motors. Pending errors "
    "are cleared through the General command module register, not by writing register 35.\n\n"
    "Leave no \"0 - No selection\" between two selected words: the words after it are not "
    "exchanged.\n\n"
    "The module registers 458752 (Module Outputs), 3080192 (Module Inputs) and 983040 (General "
    "command) belong in the last write words, after the motor registers.";

// Shown as plain text, so the tab after each code separates it from its meaning and each line
// break ends an entry.
constexpr const char* CommandsText =
    "Values of the General command register:\n\n"
    "0x0\tno operation\n"
    "0x1\treset the module\n"
    "0x10\tsave the module parameters to flash\n"
    "0x101\treset motor and module together\n"
    "0x110\tsave the motor parameters in flash, then resynchronise the internal communication\n"
    "0x80000001\treset the motor (0x101 is recommended instead)\n"
    "0x80000002\tsave the motor parameters in flash and reset the motor (0x110 is recommended instead)\n"
    "0x800000E0\tno operation\n"
    "0x800000E1\treset errors (clear the error bits in motor register 35)\n"
    "0x800000E2 - E6\tP_SOLL = 0, P_IST = 0, P_FNC = 0, V_SOLL = 0, T_SOLL = 0\n"
    "0x800000E7\treset IN_POS, ACC, DEC\n"
    "0x800000E8, E9\tP_FNC = (FLWERR - P7) * 16, P_FNC = (FLWERR - P8) * 16\n"
    "0x800000EA, EB, F3\treserved\n"
    "0x800000EC - EF\tactivate P1, V1, A1, T1, L1, Z1 up to P4, V4, A4, T4, L4, Z4\n"
    "0x800000F0\tstart the zero search\n"
    "0x800000F1, F2\tP_SOLL = P_IST + P7, P_SOLL = P_IST + P8 (Vox400 to Vox3000: minus FLWERR in addition)\n"
    "0x800000F4\tselect the absolute position mode\n"
    "0x800000F5, F6\tselect the relative position mode using P_SOLL, using P_FNC\n"
    "0x800000F7\tset the position from P_NEW: P_IST = P_NEW, P_SOLL = P_NEW, P_FNC = P_NEW * 16 "
    "(Vox400 to Vox3000: P_FNC = (P_NEW + FLWERR) * 16)\n"
    "0x800000F8\toffset the position by P_NEW: P_IST += P_NEW, P_SOLL += P_NEW, P_FNC += P_NEW * 16";

// The parent owns the field, and y counts from the top of the parent. The coordinates are those of
// scroll position 0.
QTextEdit* TextField(QWidget* parent, const char* name, const char* text, int y, int height)
{
    auto* field = new QTextEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setPlainText(text);
    field->setGeometry(16, y, 729, height);
    return field;
}

} // namespace

TfrmCyclicZupHelp::TfrmCyclicZupHelp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmCyclicZupHelp");
    setWindowTitle("Setting up the Cyclic I/O in the Ethernet module");
    setFixedSize(806, 1032);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    // At 4 pixels per step, 200 steps move the contents up by at most 800 pixels.
    ScrollBar1->setRange(0, 200);
    // The bar belongs to the dialog and not to the group box, so scrolling does not move it. Its
    // left edge at 785 plus its width of 21 gives the window's 806.
    ScrollBar1->setGeometry(785, 0, 21, 1032);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 0, 761, 3004);
    // The five children follow each other with gaps of 16 pixels: this one ends at 16 + 220 = 236
    // and the next starts at 252. A changed height means moving everything below it.
    Memo1 = TextField(GroupBox1, "Memo1", WordsText, 16, 220);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 252, 729, 400);
    Memo2 = TextField(GroupBox1, "Memo2", RulesText, 668, 220);
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName("Image2");
    Image2->setGeometry(16, 904, 729, 400);
    Memo3 = TextField(GroupBox1, "Memo3", CommandsText, 1320, 600);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) { ScrollBar1Change(position); });
}

// Moves by the difference from the last position: going from 10 to 13 shifts the children by -12
// pixels, and going back to 10 shifts them by +12. Repeating a position moves nothing.
void TfrmCyclicZupHelp::ScrollBar1Change(int position)
{
    // Down moves the contents up.
    const int dy = -4 * (position - FPrevious);
    // Direct children only: a text field's inner widgets already travel with it and would
    // otherwise be shifted a second time inside it.
    for (QWidget* child : GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + dy);
    // Must follow every move, or the next difference would start from the wrong position and the
    // offset would drift.
    FPrevious = position;
}

} // namespace vx
