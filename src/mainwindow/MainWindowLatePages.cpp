// A shown start makes before its first paint only what that paint shows: the sheets of every
// tab, the rows of the first page and the status panel. The rows of the other pages and of the
// test panel follow right after the paint, or earlier when something reaches them; the window
// then holds what a start that makes them all at once holds.
#include "mainwindow/MainWindow.h"

#include "params/ParamControlBitStrView.h"
#include "params/ParamControlPage.h"
#include "platform/WindowMessages.h"

#include <QScopedValueRollback>
#include <QTabWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vx {

namespace {

// Where the rows of the test and the status list count from, after the pages' rows.
constexpr int TestListOrdinals = 10000;
constexpr int StatusListOrdinals = 20000;

// The Dul85's error list shares its HintId with the small servo's, whose help strings belong
// to other errors; only the two encoder errors have texts of their own.
void GiveDul85ErrorsTheirHelp(const TfrmVeltrix& window)
{
    if (auto* errors = dynamic_cast<CParamControlBitStrView*>(window.FindControlByRegisterAndCaption(35, "Error List")))
        errors->SetHelpIds({{8, 8155}, {9, 8156}});
}

} // namespace

void TfrmVeltrix::CreateFamilyControls(const ParamListDirectory& lists, TRowsMade which)
{
    const auto make = [this](QWidget* parent, const TParamList& list, int ordinals, TRowsMade rows) {
        CreateControls(parent, list.RowCount, list.FirstRow, ordinals, rows);
    };
    make(pcParams, lists.Pages(), 0, which);
    if (which != TRowsMade::FirstShown)
        make(paTestControls, lists.Test(), TestListOrdinals, TRowsMade::All);
    if (which != TRowsMade::Rest)
        make(paView, lists.Status(), StatusListOrdinals, TRowsMade::All);
    if (FMotorFamily == 17)
        GiveDul85ErrorsTheirHelp(*this);
    FPagesPending = which == TRowsMade::FirstShown;
    FRestOfPagesPosted = false;
}

void TfrmVeltrix::EnsureAllPagesBuilt()
{
    if (!FPagesPending)
        return;
    FPagesPending = false;
    const ParamListDirectory* lists = FTables ? FTables(FMotorFamily) : nullptr;
    if (!lists)
        return;
    const int before = FControlCount;
    {
        // Bound and polled before anything else runs: a connect that follows at once finds
        // every register in the poll list.
        const QScopedValueRollback atOnce(FControlMessagesAtOnce, true);
        CreateFamilyControls(*lists, TRowsMade::Rest);
    }
    const std::vector<CParamControl*> madeLate(FControls.begin() + before, FControls.begin() + FControlCount);
    SortControlsIntoListOrder();
    TakeInMadeLate(madeLate);
    // The start's values ran their rules while these rows were missing: they run again, before
    // whatever asked for the rows (a setup file, a motor) puts its own values in.
    PostOfflineDefaults(0, true);
    PostOfflineDefaults(FModelCode, true);
    LayoutControls(-1);
}

void TfrmVeltrix::PostRestOfPagesAfterPaint()
{
    if (!FPagesPending || FRestOfPagesPosted)
        return;
    FRestOfPagesPosted = true;
    // Posted from within the paint, it runs once the painted window is on the screen.
    QMetaObject::invokeMethod(this, [this] { EnsureAllPagesBuilt(); }, Qt::QueuedConnection);
}

void TfrmVeltrix::TabShown(int index)
{
    // The start's own moves of the tabs show nothing yet.
    if (FPagesPending && !FBuildPagesLate && !IsFirstPageSheet(pcParams->widget(index)))
        EnsureAllPagesBuilt();
}

bool TfrmVeltrix::IsFirstPageSheet(const QWidget* sheet) const
{
    for (int i = 0; i < FControlCount; ++i)
        if (const auto* page = dynamic_cast<const CParamControlPage*>(FControls[static_cast<std::size_t>(i)]);
            page && page->Sheet())
            return sheet && page->Sheet() == sheet;
    return false;
}

void TfrmVeltrix::SortControlsIntoListOrder()
{
    std::vector<std::pair<int, CParamControl*>> order;
    for (int i = 0; i < FControlCount; ++i)
        order.emplace_back(FControlOrdinals[static_cast<std::size_t>(i)], FControls[static_cast<std::size_t>(i)]);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < FControlCount; ++i) {
        FControlOrdinals[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i)].first;
        FControls[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i)].second;
    }
}

void TfrmVeltrix::TakeInMadeLate(const std::vector<CParamControl*>& madeLate)
{
    // Those made late show the value reported last, as they would have.
    const std::unordered_set<const CParamControl*> late(madeLate.begin(), madeLate.end());
    std::vector<std::pair<std::size_t, TControlId>> values;
    for (std::size_t reg = 0; reg < FRegisterControls.size(); ++reg)
        if (FReportedValues[reg])
            for (const CParamControl* control : FRegisterControls[reg])
                if (late.count(control))
                    values.emplace_back(reg, control->Id());
    for (const auto& [reg, id] : values)
        if (CParamControl* control = LiveControl(id))
            PutReportedValue(*control, *FReportedValues[reg]);
    // The binds of the rows made first may still wait in the queue: once they are in, each
    // register's controls are sorted again.
    SortBindingsIntoListOrder();
    QMetaObject::invokeMethod(this, [this] { SortBindingsIntoListOrder(); }, Qt::QueuedConnection);
}

void TfrmVeltrix::SortBindingsIntoListOrder()
{
    // Each register's controls in the lists' order, as a start that makes them all at once
    // binds them.
    std::unordered_map<const CParamControl*, int> place;
    for (int i = 0; i < FControlCount; ++i)
        place[FControls[static_cast<std::size_t>(i)]] = i;
    const auto placeOf = [&place](const CParamControl* control) {
        const auto it = place.find(control);
        return it == place.end() ? MaxControls : it->second;
    };
    for (auto& list : FRegisterControls)
        if (list.size() > 1)
            std::stable_sort(list.begin(), list.end(),
                             [&placeOf](const CParamControl* a, const CParamControl* b) { return placeOf(a) < placeOf(b); });
}

void TfrmVeltrix::PostFromControl(WindowId window, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                                  std::unique_ptr<TPayload> payload)
{
    if (FControlMessagesAtOnce && window == Window() && (code == WM_VX_BINDCONTROL || code == WM_VX_POLLREG)) {
        TMessage message{code, wParam, lParam, std::move(payload)};
        Dispatch(message);
        return;
    }
    TParamHost::PostFromControl(window, code, wParam, lParam, std::move(payload));
}

} // namespace vx
