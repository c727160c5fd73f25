/*
 * Shows the status texts in a memo, with a timer that scrolls them and a popup for the help text
 * under the pointer. TStatusTextList holds the lines and decides what has to happen; this class
 * feeds it field values and timer ticks and carries out the effects it returns. The pointer
 * entering the memo stops the timer and leaving starts it again, so the text stands still while it
 * is read. Create must run before Layout or the event handlers, which use the memo and the list
 * unchecked.
 */
#include "params/ParamControlBitStrView.h"

#include "params/ExpandCollapseState.h"
#include "params/Form1.h"
#include "params/ParamControlBitView.h"
#include "params/TickerMemo.h"
#include "platform/WindowMessages.h"

#include <QLabel>
#include <QTimer>

namespace vx {

CParamControlBitStrView::~CParamControlBitStrView()
{
    // Timer and popup are children of the parent widget and were not given to AttachControl, so
    // they are deleted here; otherwise a timer that outlived the control would call TickerTimer on
    // a dead object.
    if (FTicker)
        FTicker->stop();
    delete FTicker.data();
    delete FPopup.data();
}

void CParamControlBitStrView::Create(const InitParamRow& row)
{
    FTicker = new QTimer(FParent);
    FTicker->setInterval(100);
    QObject::connect(FTicker, &QTimer::timeout, [this] { TickerTimer(); });
    FPopup = new TForm1(FParent);
    FPopup->hide();
    FMemo = new TTickerMemo(FParent);
    FMemo->hide();
    AttachControl(FMemo);
    FillOptions(row, 10);
    QPalette colours = FMemo->palette();
    colours.setColor(QPalette::WindowText, RowColour(row[9].Int));
    FMemo->setPalette(colours);
    QObject::connect(FMemo, &TTickerMemo::pointerEntered, [this] { MemoMouseEnter(); });
    QObject::connect(FMemo, &TTickerMemo::pointerLeft, [this] { MemoMouseLeave(); });
    QObject::connect(FMemo, &TTickerMemo::pointerMoved,
                     [this](QPoint pos, QPoint global) { MemoMouseMove(pos, global); });
    // The top byte of the visibility word is the group number: 0x03000000 gives group 3.
    FExpandGroup = static_cast<int>(FVisibility >> 24);
    FList = std::make_unique<TStatusTextList>(FItems, FBitWidth,
                                              [this](int bit) { return HelpText(bit); });
    PostPoll(FRegister, MaskWidth());
    UpdateDisplay();
    PostBind();
}

std::string CParamControlBitStrView::HelpText(int bit) const
{
    if (!FOwnHelpIds)
        return FHost.GetStringTableText(FHintId + bit);
    const auto id = FHelpIds.find(bit);
    return id == FHelpIds.end() ? std::string() : FHost.GetStringTableText(id->second);
}

void CParamControlBitStrView::ShowLines()
{
    QStringList lines;
    for (const auto& line : FList->Lines())
        lines << Gui(line);
    FMemo->SetLines(lines, FList->ScrollOffset());
}

void CParamControlBitStrView::UpdateDisplay()
{
    if (!FList)
        return;
    // isHidden reports the memo's own hide state, as last set by Layout, and not whether its
    // parent is on screen.
    const bool hidden = FMemo ? FMemo->isHidden() : true;
    const TStatusTextList::TEffects effects = FList->Update(GetFieldValue(), hidden, FExpandGroup);
    ShowLines();
    if (effects.PopupChanged && FPopup)
        FPopup->Label1->setText(Gui(effects.PopupText));
    // Clearing the byte opens the group. It is done before the relayout request below, so the new
    // layout finds the group open; group 0 and numbers outside the array are left out.
    if (effects.ExpandGroup && FExpandGroup > 0 && FExpandGroup < static_cast<int>(ExpandCollapseState.size()))
        ExpandCollapseState[static_cast<std::size_t>(FExpandGroup)] = 0;
    if (effects.StartTicker)
        FTicker->start();
    if (effects.StopTicker)
        FTicker->stop();
    if (effects.Relayout)
        Post(WM_VX_RELAYOUT, 0, 0);
}

QPoint CParamControlBitStrView::Layout(bool visible, int x, int y)
{
    // Room for three lines plus 20 pixels: a line height of 14 gives 62, and the next control
    // starts at y + 72.
    const int memoHeight = 20 + 3 * FMemo->LineHeight();
    FMemo->setGeometry(x, y + 5, 180, memoHeight);
    FMemo->setVisible(visible);
    if (FPopup && FParent) {
        FPopup->resize(400, 100);
        FPopup->move(FParent->mapToGlobal(QPoint(x, y + 10)));
        QPalette colours = FPopup->palette();
        colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));  // the hint background
        FPopup->setPalette(colours);
    }
    return QPoint(x, y + 10 + memoHeight);
}

void CParamControlBitStrView::TickerTimer()
{
    if (FList->Tick(FMemo->LineHeight()))
        ShowLines();
}

void CParamControlBitStrView::MemoMouseEnter()
{
    FTicker->stop();
}

void CParamControlBitStrView::MemoMouseLeave()
{
    FPopup->hide();
    FTicker->start();
}

void CParamControlBitStrView::MemoMouseMove(QPoint pos, QPoint globalPos)
{
    // Entering the memo stopped the timer, but an update can start it again while the pointer is
    // inside; no help is shown while the lines may be moving.
    if (FTicker->isActive())
        return;
    FPopup->move(globalPos.x() - 550, globalPos.y());
    FPopup->raise();
    // The list turns the pointer's height in the memo into a line index; an index outside the help
    // texts leaves the label's text as it was.
    const int line = FList->HelpLineAt(pos.y(), FMemo->LineHeight());
    const auto& help = FList->HelpTexts();
    if (line >= 0 && line < static_cast<int>(help.size()))
        FPopup->Label1->setText(Gui(help[static_cast<std::size_t>(line)]));
    FPopup->Label1->adjustSize();
    if (!FList->Lines().empty() && !FPopup->Label1->text().isEmpty())
        FPopup->show();
}

} // namespace vx
