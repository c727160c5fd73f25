/*
 * Edits an output action that is stored as a style byte, a second byte and then either a care mask
 * or a pulse time. The style decides which view is shown and which form SetCells and GetCells use.
 * The output count and motor family are only stored when set; Layout turns them into the list, the
 * rows and the size, so it must follow a change of either. The same object works as a dialog with
 * its own buttons or, after ManualDock, as a panel whose host places it, shows it and calls
 * CheckPulse.
 */
#include "plov/gui/PlovWareOutput.h"

#include "platform/Numbers.h"
#include "plov/PlovPrompt.h"
#include "plov/ValueCell.h"
#include "plov/gui/PlovLevelRow.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/RegisterChoice.h"
#include "plov/gui/RegisterOrNumber.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vx {
namespace {

constexpr int Margin = 8;
constexpr int ListTop = 60;
constexpr int ListWidth = 110;
constexpr int StateLeft = Margin + ListWidth + 8;
constexpr int StateWidth = 170;
constexpr int StateHeight = 110;
constexpr int ButtonLeft = StateLeft + StateWidth + 8;
constexpr int RowTop = 18;
constexpr int MaxPulse = 9999;

// With no outputs, these families get an empty output list, while the others are offered the two
// status entries in Layout.
bool IsFamilyWithoutStatusOutputs(int family)
{
    return family == 1 || family == 17;
}

// The rows a count of outputs shows in the multiple view.
int ShownRows(int count)
{
    switch (count) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
        return count;
    // Counts of 3, 5 and 7 land here as well as 8, and show all eight rows.
    default:
        return TPlovWareOutput::MaxOutputs;
    }
}

// The colours come from the application's palette, not the edit's own, so switching back and forth
// does not depend on what was set before.
void SetEditColour(QLineEdit& edit, bool enabled)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    edit.setPalette(palette);
}

} // namespace

TPlovWareOutput::TPlovWareOutput(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareOutput");
    setWindowTitle("Output");
    FOutputStyle = new TPlovRadioGroup("Output type", {"Single", "Multiple"}, this, 2);
    FOutputStyle->setGeometry(Margin, Margin, StateLeft + StateWidth - Margin, 45);
    FOutputStyle->SetItemIndex(Single);
    connect(FOutputStyle, &TPlovRadioGroup::Clicked, this, [this] { OutputStyleClick(); });
    FOutputNo = new TPlovRadioGroup("&Output No.", {}, this);
    connect(FOutputNo, &TPlovRadioGroup::Clicked, this, [this] { OutputClick(); });
    FOutput = new TPlovRadioGroup("Output state", {"Low", "High", "Low pulse", "High pulse"}, this);
    FOutput->setGeometry(StateLeft, ListTop, StateWidth, StateHeight);
    FOutput->SetItemIndex(StateLow);
    connect(FOutput, &TPlovRadioGroup::Clicked, this, [this] { OutputClick(); });
    FLowPulse = CreatePulseEdit(StateLowPulse);
    FHighPulse = CreatePulseEdit(StateHighPulse);
    FMultipleOutputs = new QGroupBox("Outputs", this);
    for (int i = 0; i < MaxOutputs; ++i) {
        auto* row = new TPlovLevelRow(QString("Output %1").arg(i + 1), FMultipleOutputs);
        row->setObjectName(QString("Output%1").arg(i + 1));
        row->move(Margin, RowTop + i * TPlovLevelRow::Height);
        FRows[static_cast<std::size_t>(i)] = row;
    }
    FMultipleOutputs->hide();
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(ButtonLeft, 14, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(ButtonLeft, 45, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The order matters: FormCreate sets the count that Layout builds the list from, and only then
    // is there an entry to select.
    FormCreate();
    Layout(false, 0, 0);
    FOutputNo->SetItemIndex(0);
    OutputClick();
}

QLineEdit* TPlovWareOutput::CreatePulseEdit(EState state)
{
    auto* line = new QWidget(FOutput);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* edit = new QLineEdit("0", line);
    edit->setObjectName(state == StateLowPulse ? "LowPulse" : "HighPulse");
    // Four characters are enough for the upper limit of 9999.
    edit->setMaxLength(4);
    edit->setFixedWidth(45);
    edit->setEnabled(false);
    layout->addWidget(edit);
    layout->addWidget(new QLabel("ms", line));
    FOutput->PlaceBeside(state, line);
    return edit;
}

void TPlovWareOutput::FormCreate()
{
    FMultipleOutputs->move(Margin, ListTop);
    FOutputCount = 4;
}

void TPlovWareOutput::SetOutputCount(int count)
{
    // A count of 12 becomes 8 and -1 becomes 0, which keeps the row index within FRows.
    FOutputCount = std::clamp(count, 0, MaxOutputs);
}

void TPlovWareOutput::ManualDock(QWidget& host)
{
    // Qt::Widget takes away the window flag, which is what Docked() tests. The host is also the Qt
    // parent until Layout (false, ...) releases the panel. Changing the parent hides a widget, so
    // a repeated call from the same host skips it, and after a real change the host has to call
    // show().
    if (parentWidget() != &host)
        setParent(&host, Qt::Widget);
    FOKButton->hide();
    FCancelButton->hide();
}

void TPlovWareOutput::CheckDontCare()
{
    // Covers the rows that are not shown too, because GetCells writes the bits of all eight.
    for (TPlovLevelRow* row : FRows)
        row->SetChoice(TPlovLevelRow::DontCare);
}

void TPlovWareOutput::Layout(bool docked, int left, int top)
{
    const int n = FOutputCount;
    // Read before SetItems replaces the list, so that the user's choice survives a new layout.
    const int previous = FOutputNo->ItemIndex();
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items << "Output " + QString::number(i);
    if (n == 0 && !IsFamilyWithoutStatusOutputs(FMotorFamily))
        items << "Motor error " << "In position ";
    FOutputNo->SetItems(items);
    // With at most one output the first entry is taken; otherwise the previous index is put back.
    FOutputNo->SetItemIndex(n <= 1 ? 0 : previous);
    // Each output needs 25 and the frame 20, but the list is never lower than the state group
    // beside it: 3 outputs give 95, raised to 110, and 8 give 220.
    const int listHeight = std::max(n * 25 + 20, StateHeight);
    FOutputNo->setGeometry(Margin, ListTop, ListWidth, listHeight);
    FMultipleOutputs->resize(StateLeft + StateWidth - Margin, listHeight + 25);
    LayoutRows();
    // A docked panel is only placed and sized; whether it is visible stays with the host.
    if (docked) {
        move(left, top);
        setFixedSize(FOutput->geometry().right() + 1, FOutputNo->geometry().bottom() + 1);
        return;
    }
    // Left hidden on return, so the caller has to show it. Without a parent it is a window again
    // and Docked() turns false.
    hide();
    if (Docked())
        setParent(nullptr, Qt::Tool);
    FOKButton->show();
    FCancelButton->show();
    setFixedSize(FOKButton->geometry().right() + 1 + Margin, FOutputNo->geometry().bottom() + 1 + Margin);
    CentreOnScreen(*this);
}

void TPlovWareOutput::LayoutRows()
{
    const int shown = ShownRows(FOutputCount);
    for (int i = 0; i < MaxOutputs; ++i)
        Row(i)->setVisible(i < shown);
}

// At most one of the two pulse edits is enabled, the one of the chosen state; for Low and High
// both are grey.
void TPlovWareOutput::OutputClick()
{
    const int state = FOutput->ItemIndex();
    for (QLineEdit* edit : {FLowPulse, FHighPulse}) {
        const bool enabled = state == (edit == FLowPulse ? StateLowPulse : StateHighPulse);
        edit->setEnabled(enabled);
        SetEditColour(*edit, enabled);
    }
}

void TPlovWareOutput::OutputStyleClick()
{
    const bool multiple = FOutputStyle->ItemIndex() == Multiple;
    FOutputNo->setVisible(!multiple);
    FOutput->setVisible(!multiple);
    FMultipleOutputs->setVisible(multiple);
}

void TPlovWareOutput::SetStyle(EStyle style)
{
    FOutputStyle->SetItemIndex(style);
    // Called directly so that the view fits the style even when it was set by code and not by a
    // click.
    OutputStyleClick();
}

void TPlovWareOutput::SetState(int state)
{
    FOutput->SetItemIndex(state);
    OutputClick();
}

QLineEdit* TPlovWareOutput::PulseEdit() const
{
    switch (FOutput->ItemIndex()) {
    case StateLowPulse:
        return FLowPulse;
    case StateHighPulse:
        return FHighPulse;
    default:
        return nullptr;
    }
}

void TPlovWareOutput::SetCells(const TElementCells& cells, std::size_t start)
{
    // Both styles need three bytes from start on; with fewer, the dialog keeps what it shows.
    if (start + 2 >= cells.size())
        return;
    if (cells[start] != Single) {
        SetStyle(Multiple);
        // Bit 0 belongs to Output 1. Levels 0x05 with care 0x07 give rows 1 and 3 level 1, row 2
        // level 0, and rows 4 to 8 neither bit.
        for (int i = 0; i < MaxOutputs; ++i)
            Row(i)->SetBits((cells[start + 1] >> i) & 1, (cells[start + 2] >> i) & 1);
        return;
    }
    SetStyle(Single);
    // The low three bits are the list index and the next two the state: 0x1A is index 2, the third
    // entry, with state 3, a high pulse.
    FOutputNo->SetItemIndex(cells[start + 1] & 7);
    SetState((cells[start + 1] >> 3) & 3);
    // Must come after SetState, since PulseEdit goes by the state now selected. The other edit
    // keeps its text.
    if (QLineEdit* edit = PulseEdit()) {
        std::size_t cursor = start + 2;
        std::uint8_t tag = 0;
        double length = 0.0;
        ReadValueCell(cells, cursor, tag, length);
        edit->setText(TextOfReal(length));
    }
}

void TPlovWareOutput::GetCells(TElementCells& cells, std::size_t start) const
{
    // Changes go to a copy, so a pulse text that throws or a value that does not fit leaves the
    // caller's cells as they were.
    TElementCells written = cells;
    if (start + 3 > written.size())
        return;
    if (FOutputStyle->ItemIndex() == Multiple) {
        std::uint8_t levels = 0;
        std::uint8_t care = 0;
        for (int i = 0; i < MaxOutputs; ++i) {
            levels |= static_cast<std::uint8_t>(Row(i)->LevelBit() << i);
            care |= static_cast<std::uint8_t>(Row(i)->CareBit() << i);
        }
        written[start] = Multiple;
        written[start + 1] = levels;
        written[start + 2] = care;
        cells = written;
        return;
    }
    const int state = FOutput->ItemIndex() & 3;
    written[start] = Single;
    // A low pulse on the third entry gives 2 << 3 | 2 = 0x12. Without a pulse, the bytes after
    // this one are kept.
    written[start + 1] = static_cast<std::uint8_t>(state << 3 | (FOutputNo->ItemIndex() & 7));
    if (const QLineEdit* edit = PulseEdit()) {
        std::size_t cursor = start + 2;
        if (!WriteValueCell(written, cursor, 0, RealOfText(edit->text())))
            return;
    }
    cells = written;
}

bool TPlovWareOutput::CheckPulse()
{
    // In the multiple style no pulse edit counts, so a bad text left in the hidden view does not
    // block OK.
    QLineEdit* edit = FOutputStyle->ItemIndex() == Single ? PulseEdit() : nullptr;
    if (!edit)
        return true;
    const auto length = ParseDouble(edit->text().toStdString());
    // Both limits are allowed and so are fractions such as 12.5; an empty text is no number and is
    // refused.
    if (length && *length >= 0 && *length <= MaxPulse)
        return true;
    FPrompt.ShowMessage("The pulse time must be 0 to 9999 ms.");
    edit->setFocus();
    return false;
}

void TPlovWareOutput::FormShow()
{
    OutputClick();
    const int style = FOutputStyle->ItemIndex();
    // Without a selected style there is no button to give the focus to.
    if (style >= 0)
        FOutputStyle->Button(style)->setFocus();
}

void TPlovWareOutput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Docked, the host gives the focus.
    if (Docked())
        OutputClick();
    else
        FormShow();
}

void TPlovWareOutput::done(int result)
{
    // Accepting a QDialog ends up here, so OK and Enter are both checked; returning without the
    // base call keeps the dialog open. Cancel passes unchecked.
    if (result == QDialog::Accepted && !CheckPulse())
        return;
    QDialog::done(result);
}

void TPlovWareOutput::keyPressEvent(QKeyEvent* event)
{
    // Docked, Enter and Escape belong to the host dialog.
    if (Docked()) {
        // QWidget's handler ignores the key, so Qt passes it on to the host, whereas QDialog's
        // would close the panel on Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx
