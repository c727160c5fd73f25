// The scope window's sets: the tab menu (rename, save, close, reference), the drawing menu
// (channels, zoom, load, information box), the readout and the scope files.
#include "scope/gui/Scope.h"

#include "scope/ScopeFile.h"
#include "scope/ScopeScaling.h"
#include "ui/ModalRun.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

namespace vx {

namespace {

const QStringList ScopeFileFilters = {"Scopes (*.VoxScopes)", "All files (*.*)"};

// The object name is set apart from the text, so an item can be found by name whatever its
// caption.
QAction* NewAction(QMenu* menu, const QString& text, const QString& name, bool checkable = false)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

} // namespace

// The items act on the tab stored in FTabUnderMouse, not on the current set, so each handler looks
// the set up again when it is triggered.
void TfrmScope::BuildTabMenu()
{
    pmScopeTabs = new QMenu(this);
    pmScopeTabs->setObjectName("pmScopeTabs");
    NewAction(pmScopeTabs, "Copy", "miCopy");
    connect(NewAction(pmScopeTabs, "Rename", "miRename"), &QAction::triggered, this, [this] { RenameClick(); });
    connect(NewAction(pmScopeTabs, "Save", "miSave"), &QAction::triggered, this, [this] { SaveSets(SetUnderMouse()); });
    // A null set stands for all sets in SaveSets.
    connect(NewAction(pmScopeTabs, "Save all", "miSaveAll"), &QAction::triggered, this, [this] { SaveSets(nullptr); });
    connect(NewAction(pmScopeTabs, "Close", "miClose"), &QAction::triggered, this, [this] { CloseClick(); });
    pmScopeTabs->addSeparator();
    miUseAsReference = NewAction(pmScopeTabs, "Use as reference", "miUseAsReference", true);
    connect(miUseAsReference, &QAction::triggered, this, [this] { UseAsReferenceClick(); });
    tcScopes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tcScopes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupTabMenu(at); });
}

// Creates every item once; pmScopePopup decides before each showing which are visible, checked and
// how they are captioned.
void TfrmScope::BuildDrawingMenu()
{
    pmScope = new QMenu(this);
    pmScope->setObjectName("pmScope");
    for (int c = 0; c < SampleChannelCount; ++c) {
        // Captions and object names count from 1, the handler's index from 0: "Show channel 1"
        // calls ShowChannelClick(0).
        const QString n = QString::number(c + 1);
        QAction* item = NewAction(pmScope, "Show channel " + n, "miShowChannel" + n, true);
        miShowChannel[static_cast<std::size_t>(c)] = item;
        connect(item, &QAction::triggered, this, [this, c] { ShowChannelClick(c); });
    }
    miChannelSeparator = pmScope->addSeparator();
    const char* zoomTexts[] = {"Time: Zoom All", "Time: Zoom X1", "Time: Zoom X5"};
    // The position in zoomTexts is also the zoom type that ZoomClick hands to SetZoom; type 0,
    // "Zoom All", is the one a new run starts with.
    for (int z = 0; z < 3; ++z) {
        QAction* item = NewAction(pmScope, zoomTexts[z], "miZoom" + QString::number(z));
        miZoom[static_cast<std::size_t>(z)] = item;
        connect(item, &QAction::triggered, this, [this, z] { ZoomClick(z); });
    }
    miZoomSeparator = pmScope->addSeparator();
    miLoadScopes = NewAction(pmScope, "Load scope(s)", "miLoadScopes");
    connect(miLoadScopes, &QAction::triggered, this, [this] { LoadScopesClick(); });
    miInfoBox = NewAction(pmScope, "Information box", "miInfoBox", true);
    miInfoBox->setChecked(true);
    connect(miInfoBox, &QAction::triggered, this, [this] { InfoBoxClick(); });
    connect(pmScope, &QMenu::aboutToShow, this, [this] { pmScopePopup(); });
    imScope->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imScope, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmScope->popup(imScope->mapToGlobal(at)); });
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow the pointer.
    imScope->setMouseTracking(true);
    imScope->installEventFilter(this);
    tcScopes->installEventFilter(this);
}

// Watches the drawing and the tab bar without subclassing them. The event is passed on to the base
// class, so both widgets still handle it themselves.
bool TfrmScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imScope && event->type() == QEvent::MouseMove)
        imScopeMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    else if (watched == tcScopes && event->type() == QEvent::Resize)
        tcScopesResize();
    return QWidget::eventFilter(watched, event);
}

void TfrmScope::imScopeMouseMove(int x)
{
    // The labels are rewritten only when the view reports a change, not on every move event.
    if (FView.MouseMove(x))
        ShowLabels();
}

void TfrmScope::tcScopesResize()
{
    Redraw();
    UpdateLabels(true);
}

// Relies on tab n showing FSets[n]. The range check covers -1, for no tab, and an index past the
// end of the list.
TSampleSet* TfrmScope::SetUnderMouse() const
{
    if (FTabUnderMouse < 0 || FTabUnderMouse >= static_cast<int>(FSets.size()))
        return nullptr;
    return FSets[static_cast<std::size_t>(FTabUnderMouse)].get();
}

// Returns the menu it opened, or null when the point is on no tab.
QMenu* TfrmScope::PopupTabMenu(const QPoint& position)
{
    // Kept in a member because popup returns at once: the chosen item's handler runs later and
    // needs to know which tab was meant.
    FTabUnderMouse = tcScopes->tabAt(position);
    TSampleSet* set = SetUnderMouse();
    if (!set) {
        FTabUnderMouse = -1;
        return nullptr;
    }
    // One item serves all tabs, so its check mark is set anew for the tab under the mouse.
    miUseAsReference->setChecked(set == FView.Reference());
    pmScopeTabs->popup(tcScopes->mapToGlobal(position));
    return pmScopeTabs;
}

// Offers the present name for editing. A name that ScopeNameProblem objects to is reported and the
// old one kept.
void TfrmScope::RenameClick()
{
    TSampleSet* set = SetUnderMouse();
    if (!set)
        return;
    QInputDialog box(this);
    box.setObjectName("InputQuery");
    box.setWindowTitle("Sample rename");
    box.setLabelText("Enter a new name for the sample set");
    box.setTextValue(QString::fromStdString(set->ScopeName));
    if (RunModal(box) == QDialog::Accepted) {
        const std::string name = box.textValue().toStdString();
        if (const std::string problem = ScopeNameProblem(name); !problem.empty())
            FBoxes.Show(problem, "Error", TBoxIcon::Error, TBoxButtons::Ok);
        else
            set->ScopeName = name;
    }
    // Runs after a cancel or a refused name too, where the tabs are rebuilt with unchanged names.
    RebuildTabs();
}

void TfrmScope::UseAsReferenceClick()
{
    TSampleSet* set = SetUnderMouse();
    if (!set)
        return;
    // Choosing the item on the set that is already the reference clears it; on another set it
    // replaces the reference.
    const bool clear = FView.Reference() == set;
    FView.SetReference(clear ? nullptr : set);
    // Set explicitly, since Qt has already toggled the checkable item by the time triggered is
    // emitted.
    miUseAsReference->setChecked(!clear);
    Redraw();
}

// Takes the set out of the list first, then out of the view, and frees it last, so the view is
// never left pointing at a freed set.
void TfrmScope::CloseClick()
{
    TSampleSet* set = SetUnderMouse();
    if (!set)
        return;
    // Moving the owner out keeps the set alive through erase, which removes just the emptied slot.
    // The pointer set therefore stays usable for the comparisons below.
    std::unique_ptr<TSampleSet> closed = std::move(FSets[static_cast<std::size_t>(FTabUnderMouse)]);
    FSets.erase(FSets.begin() + FTabUnderMouse);
    FTabUnderMouse = -1;
    if (FView.Reference() == set)
        FView.SetReference(nullptr);
    // Falls back to the first remaining set, or to none when the last one was closed. Closing a
    // set that is not current leaves the choice alone.
    if (FView.Current() == set)
        FView.SetCurrent(FSets.empty() ? nullptr : FSets.front().get());
    // The link may still write a set whose upload was aborted: it lives until the done message.
    if (set == FUploading)
        FClosedUploading = std::move(closed);
    // Frees the set before the redraw. If it was handed to FClosedUploading, closed is already
    // null and nothing happens here; OnUploadDone frees it then.
    closed.reset();
    RebuildTabs();
    UpdateLabels(false);
    Redraw();
}

// Shared by saving and loading. An empty result means cancelled or nothing selected, and both
// callers then return without touching a file or a set.
std::string TfrmScope::RunFileDialog(bool save)
{
    QFileDialog dialog(this);
    dialog.setObjectName(save ? "sdScope" : "odScope");
    dialog.setNameFilters(ScopeFileFilters);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt adds this to a name typed without a suffix.
        dialog.setDefaultSuffix("VoxScopes");
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

// Writes the given set, or every open set in tab order when it is null.
void TfrmScope::SaveSets(TSampleSet* set)
{
    const std::string path = RunFileDialog(true);
    if (path.empty())
        return;
    // Borrowed pointers: FSets keeps ownership while the file is written.
    std::vector<const TSampleSet*> sets;
    if (set) {
        sets.push_back(set);
    } else {
        for (const auto& each : FSets)
            sets.push_back(each.get());
    }
    const std::string failure = SaveScopeFile(path, sets);
    if (!failure.empty())
        FBoxes.Show(failure, "Error", TBoxIcon::Error, TBoxButtons::Ok);
}

// Adds the sets of a file behind those already open; nothing open is replaced.
void TfrmScope::LoadScopesClick()
{
    const std::string path = RunFileDialog(false);
    if (path.empty())
        return;
    std::vector<std::unique_ptr<TSampleSet>> loaded;
    const std::string failure = LoadScopeFile(path, loaded);
    // Sets delivered before a failure are kept as well, so a call can both add tabs and show an
    // error.
    for (auto& set : loaded)
        FSets.push_back(std::move(set));
    // The moved-from entries still count in loaded, so this asks whether the file gave any set.
    // The last one added becomes current.
    if (!loaded.empty())
        FView.SetCurrent(FSets.back().get());
    RebuildTabs();
    Redraw();
    UpdateLabels(false);
    // Reported last, when the tabs and the drawing already show what was loaded.
    if (!failure.empty())
        FBoxes.Show(failure, "Error", TBoxIcon::Error, TBoxButtons::Ok);
}

// Brings the menu in line with the view just before it appears, as the current set may have
// changed since the last time.
void TfrmScope::pmScopePopup()
{
    const TDrawingMenuState state = FView.MenuState();
    for (QAction* item : miZoom)
        item->setVisible(state.ZoomItemsVisible);
    miZoomSeparator->setVisible(state.ZoomItemsVisible);
    miChannelSeparator->setVisible(state.ChannelSeparatorVisible);
    for (std::size_t c = 0; c < SampleChannelCount; ++c) {
        const TChannelMenuItem& channel = state.Channels[c];
        miShowChannel[c]->setVisible(channel.Visible);
        // A hidden item keeps its old text and mark; they are refreshed when it is next visible.
        if (channel.Visible) {
            miShowChannel[c]->setText(QString::fromStdString(channel.Caption));
            miShowChannel[c]->setChecked(channel.Checked);
        }
    }
    miInfoBox->setChecked(FView.ShowInfoBox());
}

void TfrmScope::ZoomClick(int zoomType)
{
    TSampleSet* set = FView.Current();
    if (!set)
        return;
    // The zoom is worked out for the width of the last drawn image, so the redraw has to follow
    // it.
    SetZoom(*set, zoomType, FView.ImageWidth());
    Redraw();
    UpdateLabels(true);
}

// The index is a position in the set's packed channel list, not a motor slot. A set can hold fewer
// channels than the menu has items, hence the range check.
void TfrmScope::ShowChannelClick(int channel)
{
    TSampleSet* set = FView.Current();
    if (!set || channel >= static_cast<int>(set->Channels.size()))
        return;
    // The item has toggled before this runs, so its mark is already the wanted state.
    set->Channels[static_cast<std::size_t>(channel)]->Visible = miShowChannel[static_cast<std::size_t>(channel)]->isChecked();
    Redraw();
}

void TfrmScope::InfoBoxClick()
{
    FView.SetShowInfoBox(miInfoBox->isChecked());
    Redraw();
}

// Shown once per drop, from the event loop: not inside a redraw, which the timer repeats.
void TfrmScope::WarnReferenceDropped()
{
    FBoxes.Show(FTexts[5], FTexts[6], TBoxIcon::None, TBoxButtons::Ok);
    // Cleared after Show returns, so a redraw that runs while the box is open still finds the
    // warning pending.
    FReferenceWarningPending = false;
}

} // namespace vx
