// The motor-family switch: the old family's controls go, the new family's pages, status panel
// and test panel are built from its table unit, and the peers learn the family.
#include "mainwindow/MainWindow.h"

#include "params/ControlId.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace vx {

namespace {

struct TPictureChoice {
    int List;   // 0 ilMotor, 2 ilKrellanMotors
    int Index;
    int SmallIndex;
    bool SmallAtWzPlace;
};

TPictureChoice PictureOf(int family)
{
    switch (family) {
    case 1: return {0, 2, 2, false};
    case 6: return {0, 1, 1, false};
    case 14: case 46: return {0, 3, 3, false};
    case 17: return {0, 6, 6, false};
    case 22: return {0, 5, 5, false};
    case 38: case 54: return {0, 4, 4, false};
    case 70: return {2, 0, 7, true};
    case 78: return {2, 1, 8, true};
    case 86: return {2, 2, 9, true};
    case 94: return {2, 3, 10, true};
    case 102: return {2, 4, 11, true};
    case 110: return {2, 5, 12, true};
    case 118: return {2, 6, 13, true};
    case 126: return {2, 7, 14, true};
    default: return {0, 0, 0, false};
    }
}

// Restores the window's drawing when the switch ends, also by an error.
class TUpdatesOff {
public:
    explicit TUpdatesOff(QWidget* window) : FWindow(window), FWasOn(window->updatesEnabled())
    {
        FWindow->setUpdatesEnabled(false);
    }
    ~TUpdatesOff() { FWindow->setUpdatesEnabled(FWasOn); }
    TUpdatesOff(const TUpdatesOff&) = delete;
    TUpdatesOff& operator=(const TUpdatesOff&) = delete;

private:
    QWidget* FWindow;
    bool FWasOn;
};

} // namespace

void TfrmVeltrix::FreeControls()
{
    // The sheets going away move the tabs: nothing is to be made meanwhile.
    FPagesPending = false;
    for (int i = 0; i < FControlCount; ++i) {
        delete FControls[static_cast<std::size_t>(i)];
        FControls[static_cast<std::size_t>(i)] = nullptr;
    }
    FControlCount = 0;
}

void TfrmVeltrix::SwitchMotorFamily(int family)
{
    if (family == FMotorFamily)
        return;
    PrefetchMotorPictures(family);
    FMotorFamily = family;
    // The rotary table belonged to the old pages' motor.
    FRotaryTableActive = false;
    Queue().SetFamily(family);
    Queue().ResetPollList();
    FreeRegisterLists();
    FPeers.Scope->SetMotorType(family);
    FPeers.ProgramEditor->SetMotorType(family);
    FPeers.PasswordDialogs->SetMotorFamily(family);
    try {
        TUpdatesOff lock(this);
        FreeControls();
        // The new lists start in their first option set: the next identity refresh must pick theirs.
        FInputSelectionModule = 255;
        // Requests that the old controls posted and that still wait in the queue find nothing.
        RaiseControlGeneration();
        const int fixedPages = pcParams->count();
        paTestControls_frame->setVisible(family != 1 && family != 17);
        const ParamListDirectory* lists = FTables ? FTables(family) : nullptr;
        if (lists) {
            CreateFamilyControls(*lists, FBuildPagesLate ? TRowsMade::FirstShown : TRowsMade::All);
            paBigVoxZero->setVisible(family != 0);
            if (!FOnline) {
                const QString caption = family == 0 ? "VOX00-Zek" : "eZek";
                pcParams->setTabText(pcParams->indexOf(tsPlov), caption);
                zudZek->setTitle(caption);
            }
        }
        pcParams->setTabVisible(pcParams->indexOf(tsScope), family != 17);
        Filterselector->setEnabled(true);
        Filtersetup1->setEnabled(true);
        for (int i = 0; i < fixedPages; ++i)
            pcParams->tabBar()->moveTab(0, pcParams->count() - 1);
        pcParams->setCurrentIndex(0);
        LayoutControls(1);
    } catch (...) {
        // A retry must build the pages again.
        FMotorFamily = -1;
        throw;
    }
    PostOfflineDefaults(0);
    const auto inputs = FPeers.ModulePages->GetCyclicRegisterList(true);
    const auto outputs = FPeers.ModulePages->GetCyclicRegisterList(false);
    for (int i = 0; i < 8; ++i) {
        for (auto [combo, items] : {std::pair{CyclicInput[static_cast<std::size_t>(i)], &inputs},
                                    std::pair{CyclicOutput[static_cast<std::size_t>(i)], &outputs}}) {
            combo->clear();
            for (const std::string& item : *items)
                combo->addItem(QString::fromStdString(item));
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
    }
    DrawMotorPicture();
}

// Both sizes: which one is drawn depends on the window's height when it is drawn.
void TfrmVeltrix::PrefetchMotorPictures(int family)
{
    const TPictureChoice choice = PictureOf(family);
    PrefetchMotorPicture(choice.Index);
    PrefetchMotorPicture(choice.SmallIndex);
}

void TfrmVeltrix::DrawMotorPicture()
{
    const bool large = height() > 770;
    const TPictureChoice choice = PictureOf(FMotorFamily);
    TMotorPicture picture;
    picture.Tinted = !FOnline;
    picture.PanelHeight = large ? 230 : 130;
    if (large) {
        picture.List = choice.List;
        picture.Index = choice.Index;
    } else {
        picture.List = 1;
        picture.Index = choice.SmallIndex;
        picture.X = choice.SmallAtWzPlace ? 65 : 75;
        picture.Y = choice.SmallAtWzPlace ? 97 : 100;
    }
    picture.DrawCount = FMotorPicture.DrawCount + 1;
    FMotorPicture = picture;
    CategoryPanel2->setFixedHeight(picture.PanelHeight);
    imMotor->move(picture.X, picture.Y);
    ShowMotorPicture();
}

} // namespace vx
