// The control factory, the look-ups by caption and register, and the page layout: which
// controls are shown under the condition mask and the collapsed groups, and where they stand.
#include "mainwindow/MainWindow.h"

#include "link/MotorKinds.h"
#include "mainwindow/ControlFactory.h"
#include "mainwindow/MotorFamilies.h"
#include "params/ExpandCollapseState.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlBar2.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vx {

namespace {

// One value for the whole process, not one for each window. Until the first layout pass it is 0,
// so a LayoutControls(-1) before that would match no condition bit and show nothing.
std::uint32_t LastMask = 0;

// Suppresses repainting for a whole pass, also when a step raises an error.
class TDrawingLock {
public:
    // The state found at the start decides who unlocks. A lock nested inside another finds updates
    // already off, so its destructor leaves them off and only the outermost lock turns painting on
    // again.
    explicit TDrawingLock(QWidget* window) : FWindow(window), FLocked(window->updatesEnabled())
    {
        if (FLocked)
            FWindow->setUpdatesEnabled(false);
    }
    ~TDrawingLock()
    {
        if (FLocked)
            FWindow->setUpdatesEnabled(true);
    }
    // A copy would turn updates on again in its own destructor, while the first lock is still
    // meant to hold.
    TDrawingLock(const TDrawingLock&) = delete;
    TDrawingLock& operator=(const TDrawingLock&) = delete;

private:
    QWidget* FWindow;
    bool FLocked;
};

// From the panel's corner to the right and lower ends of the rows shown on it, but for the
// widgets left out.
QSize RowsExtent(const QWidget* panel, const std::vector<const QWidget*>& leftOut = {})
{
    // A default QSize is -1 by -1, so a panel with no shown rows gives that and not 0 by 0. The
    // callers add 5, which makes it 4 by 4.
    QSize extent;
    // isHidden() looks at the row's own flag, so rows also count while the window or their tab is
    // not on screen yet; isVisible() would skip them. QRect::right() is the last pixel inside: a
    // row at x 10 with width 200 has right() 209 and needs an extent of 210.
    for (const QWidget* row : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->isHidden() && std::find(leftOut.begin(), leftOut.end(), row) == leftOut.end())
            extent = extent.expandedTo(QSize(row->geometry().right() + 1, row->geometry().bottom() + 1));
    return extent;
}

} // namespace

std::uint32_t TfrmVeltrix::LastVisibilityMask()
{
    return LastMask;
}

// Turns table rows into controls and appends them to FControls. A split build needs the same rows
// and the same firstOrdinal in both calls, because the second part finds the pages of the first by
// ordinal.
void TfrmVeltrix::CreateControls(QWidget* parent, int count, const InitParamRow* rows, int firstOrdinal, TRowsMade which)
{
    // A full build is checked as a whole before any control is made, counting every row even if it
    // makes no control. A split build cannot know its share yet and checks at each control
    // instead. The extra place is for the null after the last control.
    if (count < 0 || (which == TRowsMade::All && FControlCount + count + 1 > MaxControls))
        throw std::range_error("Too many controls!!");
    FControls[static_cast<std::size_t>(FControlCount)] = nullptr;
    int x = 10;
    const int y = 10;
    QWidget* current = parent;
    // Split in two, the first part makes every page's sheet, so that each tab is there from the
    // first paint, and the rows of the first page; the rest makes the other rows.
    int pagesSeen = 0;
    for (int i = 0; i < count; ++i) {
        const InitParamRow& row = rows[i];
        const int code = row[colControlCode].Int;
        // A skipped row still uses up its ordinal, as ordinals come from i and not from the number
        // of controls made.
        if (!MakesControl(code))
            continue;
        // Stands before the tests on the part being built, so both parts of a split build move x
        // by the same rows and a control gets the same x in either.
        if (code == ccBar2)
            x += 250;
        if (code == ccPage)
            ++pagesSeen;
        // The page was made in the first part, so here it only becomes the parent of the rows
        // after it.
        if (which == TRowsMade::Rest && code == ccPage) {
            if (auto* page = dynamic_cast<CParamControlPage*>(MadeForOrdinal(firstOrdinal + i)))
                current = page->GetClientParent();
            continue;
        }
        // For the rows page, a, b, page, c the first part makes both pages, a and b, and the rest
        // makes c. Rows before any page belong to the first part too. With TRowsMade::All neither
        // skip applies.
        const bool firstShown = code == ccPage || pagesSeen <= 1;
        if ((which == TRowsMade::FirstShown && !firstShown) || (which == TRowsMade::Rest && firstShown))
            continue;
        if (FControlCount + 2 > MaxControls)
            throw std::range_error("Too many controls!!");
        std::unique_ptr<CParamControl> made = MakeParamControl(code == ccPage ? parent : current, *this, row, x, y);
        if (code == ccPage)
            current = static_cast<CParamControlPage*>(made.get())->GetClientParent();
        FControls[static_cast<std::size_t>(FControlCount)] = made.release();
        // After a split build the array is not in row order, so the ordinal is the only way back
        // from a control to its row.
        FControlOrdinals[static_cast<std::size_t>(FControlCount)] = firstOrdinal + i;
        ++FControlCount;
        FControls[static_cast<std::size_t>(FControlCount)] = nullptr;
    }
}

// Gives null for a row that makes no control or whose part is not built yet.
CParamControl* TfrmVeltrix::MadeForOrdinal(int ordinal) const
{
    for (int i = 0; i < FControlCount; ++i)
        if (FControlOrdinals[static_cast<std::size_t>(i)] == ordinal)
            return FControls[static_cast<std::size_t>(i)];
    return nullptr;
}

// The comparison is exact, and with equal captions the control made first wins.
CParamControl* TfrmVeltrix::FindControlByCaption(const std::string& caption) const
{
    for (int i = 0; i < FControlCount; ++i)
        if (FControls[static_cast<std::size_t>(i)]->Caption() == caption)
            return FControls[static_cast<std::size_t>(i)];
    return nullptr;
}

// The kind is tested first, so that a control without a register cannot match by whatever number
// it returns.
CParamControl* TfrmVeltrix::FindControlByRegister(int reg) const
{
    for (int i = 0; i < FControlCount; ++i) {
        CParamControl* control = FControls[static_cast<std::size_t>(i)];
        if (HasRegister(control->ControlCode()) && control->Register() == reg)
            return control;
    }
    return nullptr;
}

// For registers that several controls show, where the register alone would give just the first of
// them.
CParamControl* TfrmVeltrix::FindControlByRegisterAndCaption(int reg, const std::string& caption) const
{
    for (int i = 0; i < FControlCount; ++i) {
        CParamControl* control = FControls[static_cast<std::size_t>(i)];
        if (HasRegister(control->ControlCode()) && control->Register() == reg && control->Caption() == caption)
            return control;
    }
    return nullptr;
}

// Exactly one low bit comes from the start mode; the bits from 0x4000 up come from the module, the
// motor family and its options. A control is shown when it shares at least one bit with the
// result.
std::uint32_t TfrmVeltrix::GetVisibilityMask(int startMode) const
{
    const int m = startMode & 0x1F;
    // Stands for the modes not listed below: 8 to 15, 22, 23 and 25 to 29.
    std::uint32_t mask = 1;
    // Mode 3 gives 8, mode 16 gives 0x100 and mode 21 gives 0x2000. Mode 24 shares its bit with
    // mode 3, and modes 30 and 31 share theirs with mode 18.
    if (m <= 7)
        mask = 1u << m;
    else if (m >= 16 && m <= 21)
        mask = 0x100u << (m - 16);
    else if (m == 24)
        mask = 8;
    else if (m == 30 || m == 31)
        mask = 0x400;
    if (IsProgramModuleType(FModuleType) || FModuleType == 57)
        mask |= 0x4000;
    // Family 54 gets these bits only from firmware 133 on, the other big servo families with any
    // firmware.
    if ((IsBigServoFamily(FMotorFamily) && FMotorFamily != 54) || (FMotorFamily == 54 && FFirmwareVersion >= 133)) {
        if (FModuleType == 3 || FModuleType == 5)
            mask |= 0x40000;
        if (FModuleType == 50 || FShowHiddenPages)
            mask |= 0x8000;
        if (FModuleType == 51)
            mask |= 0x14000;
    }
    // Family 17 is judged by its own encoder and options only while online. Offline these are not
    // consulted and both bits are set, so the controls for either option can be seen.
    const bool stepperOptions = FMotorFamily == 1 || (FMotorFamily == 17 && FOnline);
    if (stepperOptions) {
        if (FEncoderType != 0)
            mask |= 0x8000;
        // Both option bits are needed; 0x100 or 0x001 alone does not count.
        if ((FMotorOptions & 0x101u) == 0x101u)
            mask |= 0x10000;
    } else if (FMotorFamily == 17) {
        mask |= 0x18000;
    }
    if (Queue().AbsEncoder())
        mask |= 0x20000;
    // The highest bit used is 0x40000, so the mask cast to int can never be the -1 that
    // LayoutControls takes for "as last time".
    return mask;
}

// Runs for each control in every layout pass, so a changed module type takes effect with the next
// pass. 0xFFFF matches every start mode bit and, with a zero top byte, puts the control in group
// 0; 0 hides it under any mask.
void TfrmVeltrix::AdjustControlMask(int index)
{
    if (!IsBigServoFamily(FMotorFamily))
        return;
    CParamControl* control = FControls[static_cast<std::size_t>(index)];
    if (!HasRegister(control->ControlCode()))
        return;
    if (control->Register() == 170 || control->Register() == 216)
        control->SetVisibility(FModuleType == 51 ? 0u : 0xFFFFu);
}

void TfrmVeltrix::LayoutControls(int mask)
{
    if (FClosing)
        return;
    TDrawingLock lock(this);
    const std::uint32_t conditions = mask == -1 ? LastMask : static_cast<std::uint32_t>(mask);
    int x = 0;
    int y = 0;
    // Must come before the loop, as it may collapse or expand the group whose state the loop
    // reads.
    FitErrorGroups();
    const bool oneColumn = pcParams->width() < ColumnBreakWidth;
    for (int i = 0; i < FControlCount; ++i) {
        AdjustControlMask(i);
        CParamControl* control = FControls[static_cast<std::size_t>(i)];
        const std::uint32_t visibility = control->Visibility();
        // The top byte of the visibility is the group, the rest are condition bits. 0x05000100 is
        // shown under mask 0x4100 while group 5 is expanded, and hidden under 0x4001 or when group
        // 5 is collapsed.
        const bool shown = ExpandCollapseState[visibility >> 24] == 0 && (visibility & conditions) != 0;
        const int code = control->ControlCode();
        // In a narrow window the break is hidden and x and y stay, so the rows after it carry on
        // below in the same column.
        if (shown && code == ccBar && oneColumn && static_cast<CParamControlBar*>(control)->BarStyle() == bsColumnBreak) {
            control->Layout(false, x, y);
        } else if (shown) {
            if (code != ccBitLamps3)
                y += 5;
            const QPoint next = control->Layout(true, x, y);
            x = next.x();
            y = next.y();
        } else if (code == ccComboLabel) {
            // A hidden control of this kind still moves the position on; for the other hidden
            // controls the position stays where it was.
            y += 5;
            const QPoint next = control->Layout(false, x, y);
            x = next.x();
            y = next.y();
        } else {
            control->Layout(false, x, y);
        }
    }
    LastMask = conditions;
    // Comes last because it measures the places the rows have just been given.
    FitPanelsToRows();
}

void TfrmVeltrix::FitPanelsToRows()
{
    // The lines of the column and row breaks run down the whole sheet or panel, so they do
    // not count for its extent.
    std::vector<CParamControlBar*> breaks;
    std::vector<const QWidget*> breakLines;
    for (int i = 0; i < FControlCount; ++i) {
        auto* bar = dynamic_cast<CParamControlBar*>(FControls[static_cast<std::size_t>(i)]);
        if (!bar || (bar->BarStyle() != bsColumnBreak && bar->BarStyle() != bsRowBreak))
            continue;
        breaks.push_back(bar);
        for (const QWidget* part : bar->OwnedWidgets())
            breakLines.push_back(part);
    }
    // Each sheet's scroll box reaches down to its last shown row.
    for (int i = 0; i < FControlCount; ++i)
        if (const auto* page = dynamic_cast<const CParamControlPage*>(FControls[static_cast<std::size_t>(i)]);
            page && page->ScrollBox() && page->ScrollBox()->widget()) {
            QScrollArea* box = page->ScrollBox();
            // The sheet fills at least the viewport and never gets narrower. Rows of 300 by 700 in
            // a viewport of 640 by 500, on a sheet 660 wide, give 660 by 705.
            const QSize rows = RowsExtent(box->widget(), breakLines) + QSize(0, 5);
            box->widget()->resize(rows.expandedTo(box->viewport()->size()).expandedTo(QSize(box->widget()->width(), 0)));
        }
    // The left column is as wide as the motor picture or the widest status row, whichever is
    // wider, and the status list's scroll bar when the rows are taller than their room; the
    // motor panel's caption does not widen it, and neither does the line of a row break, which
    // stands 265 pixels right of the lamp columns before it.
    const QSize status = RowsExtent(paView, breakLines) + QSize(5, 5);
    // The width comes from the size hint, since the bar may not be on screen yet when the rows
    // first outgrow their room.
    const int scrollBar = status.height() > sbStatus->height() ? sbStatus->verticalScrollBar()->sizeHint().width() : 0;
    // Directly under the central widget there is no left column of its own, and a fixed width
    // would pin the whole window content.
    if (QWidget* panelGroup = CategoryPanel2->parentWidget(); panelGroup && panelGroup != centralWidget()) {
        panelGroup->setFixedWidth(std::max(imMotor->width() + 10, status.width() + scrollBar));
        // Applies the new width at once; otherwise sbStatus->width() below would still give the
        // old one.
        if (panelGroup->layout())
            panelGroup->layout()->activate();
    }
    paView->resize(std::max(status.width(), sbStatus->width() - scrollBar), std::max(status.height(), sbStatus->height()));
    // Only now do the sheets and the status panel have their final size for the lines to run down.
    for (CParamControlBar* bar : breaks)
        bar->StretchBreakLine();
    const QSize tests = RowsExtent(paTestControls);
    paTestControls->setMinimumSize(tests.width() + 5, tests.height() + 5);
}

// Below a height of 770 an empty, expanded error list is collapsed; above 900 a collapsed one is
// expanded. Between the two nothing changes, so small size changes do not make the group flip. At
// 760 a list with two lines stays open.
void TfrmVeltrix::FitErrorGroups()
{
    if (!IsStepperFamily(FMotorFamily) && !IsBigServoFamily(FMotorFamily))
        return;
    const int h = height();
    if (h >= 770 && h <= 900)
        return;
    auto* list = dynamic_cast<CParamControlBitStrView*>(FindControlByRegisterAndCaption(35, "Error List"));
    if (!list)
        return;
    const bool collapsed = ExpandCollapseState[list->Visibility() >> 24] != 0;
    const bool toggle = h < 770 ? (list->List().LineCount() == 0 && !collapsed) : collapsed;
    if (!toggle)
        return;
    // The heading may be either kind of bar. If it is missing, both casts give null and nothing
    // happens.
    CParamControl* heading = FindControlByCaption("Errors");
    if (auto* bar = dynamic_cast<CParamControlBar*>(heading))
        bar->ToggleCollapsed();
    else if (auto* bar2 = dynamic_cast<CParamControlBar2*>(heading))
        bar2->ToggleCollapsed();
}

} // namespace vx
