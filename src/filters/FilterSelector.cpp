/*
 * Runs the selector window by turning clicks, window messages and model changes into calls on
 * FChoice and then redrawing the controls from it. The controls only show the state; FChoice holds
 * it, so a handler changes FChoice first and calls ShowChoice afterwards. Both filter files are
 * tried in the constructor and again in Open, and ApplyModel passes them to FChoice along with the
 * motor model. FShowingChoice and the signal blockers keep a redraw from coming back as user
 * input.
 */
#include "filters/FilterSelector.h"

#include "filters/FilterIdQuery.h"
#include "filters/FilterPassword.h"
#include "filters/FilterPasswordDialog.h"
#include "filters/FilterUploadDialogs.h"
#include "pictures/PngLoadImageList.h"
#include "pictures/PngLoadResource.h"
#include "pictures/qt/BitmapImage.h"
#include "pictures/qt/ImageListPixmap.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "platform/qt/MessageWindow.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace vx {

namespace {

const char* const SmallFileName = "manyfilt.dat";
const char* const LargeFileName = "manyfiltbig.dat";

// Checks the button whose index equals checked and clears the others, so -1 clears them all. A
// null enabled leaves the buttons' enabled states alone. Signals are blocked so that the redraw is
// not reported as toggling.
template <std::size_t N>
void ShowButtons(const std::array<QRadioButton*, N>& buttons, int checked, const std::array<bool, N>* enabled)
{
    for (std::size_t k = 0; k < N; ++k) {
        const QSignalBlocker block(buttons[k]);
        buttons[k]->setChecked(static_cast<int>(k) == checked);
        if (enabled)
            buttons[k]->setEnabled((*enabled)[k]);
    }
}

} // namespace

TformFilterSelector::TformFilterSelector(TOptions options, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FOptions(std::move(options))
{
    // FOptions.Boxes is a bare pointer, so the default object is static and outlives every
    // selector that uses it.
    static TQtMessageBoxes platformBoxes;
    if (!FOptions.Boxes)
        FOptions.Boxes = &platformBoxes;
    if (!FOptions.LocateFile)
        FOptions.LocateFile = [](const std::string& name) { return ProgramFileForRead(name); };
    setObjectName("formFilterSelector");
    // The code addresses these texts by index, so their order must stay. RegisterTexts binds
    // entries 0 to 10 to language ids; entry 11, the window title, keeps the text given here.
    FTexts = {"Help ",
              "Error loading filter file",
              "A value for each parameter group must be selected.",
              "Missing parameter",
              "A Zek program is running.\nThis will be stopped before the new filter is loaded.\nContinue ?",
              "Zek Running",
              "Waiting for the motor to stop rotating...",
              "Loading new filter",
              "Enter the filter id of the filter",
              "Invalid filter id!",
              "Error",
              "Filter selector"};
    setWindowTitle(QString::fromStdString(FTexts[11]));
    // Messages for the selector arrive at this separate message window; Window() gives out its id,
    // not that of the visible widget.
    FMessages = std::make_unique<TMessageWindow>([this](TMessage& message) { WindowMessage(message); });
    FSmallFilters = std::make_unique<CManyFilt>();
    FLargeFilters = std::make_unique<CManyFilt>();
    // The header leaves the control pointers without a value, so this must run before the hints,
    // the slider, SetHelpShown and ShowChoice use them.
    BuildControls();
    LoadPictures();
    FChoice.Dividers.Items = {"1.3ms", "2.6ms"};
    FChoice.Dividers.ItemIndex = -1;
    // A missing file shows its box when the selector is opened, not at every start.
    LoadFiles();
    if (!FOptions.LoadFactorHint.empty()) {
        lblLoadFactorHeading->setToolTip(QString::fromStdString(FOptions.LoadFactorHint));
        lblLoadFactorReadout->setToolTip(QString::fromStdString(FOptions.LoadFactorHint));
    }
    // Takes the slider's start value into FChoice, so both agree before the first redraw.
    FChoice.SetTrackPosition(tbDegree->value());
    FChoice.SelCol = FChoice.SelRow = -1;
    FChoice.CurrentFilter = -1;
    FChoice.RefreshAll();
    SetHelpShown(true);
    SetHelpShown(false);

    // The handlers are connected after the start values are set, so the setup does not run them. A
    // button's clicked signal comes from a click and not from setChecked, so ShowChoice does not
    // set these off.
    for (std::size_t k = 0; k < FDampingButtons.size(); ++k)
        connect(FDampingButtons[k], &QRadioButton::clicked, this, [this, k] { DampingClick(static_cast<int>(k)); });
    for (std::size_t k = 0; k < FFeedForwardButtons.size(); ++k)
        connect(FFeedForwardButtons[k], &QRadioButton::clicked, this,
                [this, k] { FeedForwardClick(static_cast<int>(k)); });
    for (std::size_t k = 0; k < FCurrentFilterButtons.size(); ++k)
        connect(FCurrentFilterButtons[k], &QRadioButton::clicked, this,
                [this, k] { CurrentFilterClick(static_cast<int>(k)); });
    // The activated signal comes only from the user's pick, so refilling the list in ShowChoice
    // does not call the handler.
    connect(cbSampFreqDiv, qOverload<int>(&QComboBox::activated), this, [this](int index) { SampFreqDivChange(index); });
    connect(tbDegree, &QSlider::valueChanged, this, [this](int position) { DegreeChange(position); });
    connect(btnSelFilter, &QPushButton::clicked, this, [this] { btnSelFilterClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(btnLoadFilter, &QPushButton::clicked, this, [this] { btnLoadFilterClick(); });
    ShowChoice();
}

// Defined here because the header only forward declares types held by unique_ptr members, and
// deleting them needs the full types.
TformFilterSelector::~TformFilterSelector() = default;

void TformFilterSelector::LoadPictures()
{
    PNGLoadImageList(ilHardness, 150, 6, clLime, {0, 0}, 0);
    PNGLoadImageList(ilSpeed, 160, 6, clLime, {0, 0}, 0);
    // Has the same size as the imBigvoxButtons label, so a point in the picture and a mouse
    // position on the label are the same.
    FGridBackground = TBitmap(135, 137, TPixelFormat::pf24bit);
    PNGLoadResource(FGridBackground, 170, clNone, {0, 0}, 0, 0, 0);
}

// Each file has its own try block, so a failure of the first does not stop the second from
// loading. Files already loaded are skipped, which makes a repeated call a retry of the failed
// ones. An empty result means that nothing failed.
std::string TformFilterSelector::LoadFiles()
{
    std::string failures;
    for (auto [file, name] : {std::pair{FSmallFilters.get(), SmallFileName}, std::pair{FLargeFilters.get(), LargeFileName}}) {
        if (file->Loaded)
            continue;
        try {
            file->Load(FOptions.LocateFile(name));
        } catch (const Exception& error) {
            failures += (failures.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    return failures;
}

void TformFilterSelector::Open(WindowId mainWindow)
{
    FMainWindow = mainWindow;
    // Read before LoadFiles, which changes the Loaded flags; the test for ApplyModel below needs
    // the earlier state.
    const bool wasMissing = !FSmallFilters->Loaded || !FLargeFilters->Loaded;
    const std::string failures = wasMissing ? LoadFiles() : std::string();
    // A model set while a file was missing is applied again, now with whatever could be loaded.
    // FModelIndex is -1 until the main window has set a model, and then there is nothing to apply.
    if (wasMissing && FModelIndex >= 0)
        ApplyModel();
    if (!failures.empty())
        FOptions.Boxes->Show(failures, FTexts[1], TBoxIcon::Error, TBoxButtons::Ok);
    show();
    raise();
}

bool TformFilterSelector::IsVisible() const
{
    return isVisible();
}

WindowId TformFilterSelector::Window() const
{
    return FMessages->Id();
}

// The filter word comes in WParam and the velocity in LParam, each narrowed to the type its
// handler takes. The refresh message is accepted without any action.
void TformFilterSelector::WindowMessage(TMessage& message)
{
    switch (message.Code) {
    case WM_VX_FILTERREFRESH: break;
    case WM_VX_FILTERWORD: ShowFilterWord(static_cast<std::uint32_t>(message.WParam)); break;
    case WM_VX_FILTERREGVALUE: SetActualVelocity(static_cast<int>(message.LParam)); break;
    default: break;
    }
}

// The index and number are kept, not just passed on, because Open may have to apply the same model
// again.
void TformFilterSelector::SetMotorModel(int modelIndex, int modelNumber)
{
    FModelIndex = modelIndex;
    FModelNumber = modelNumber;
    ApplyModel();
}

void TformFilterSelector::ApplyModel()
{
    setWindowTitle(QString::fromStdString(FTexts[11]));
    // Comes before the lines below, since the version label reads FChoice.Active and ShowChoice
    // draws what this call has set.
    FChoice.SetMotorModel(FModelIndex, FModelNumber, *FSmallFilters, *FLargeFilters);
    lblMotorType->setText("VOX" + QString::number(FModelNumber));
    lblFilterVersion->setText(QString::fromStdString(FChoice.Active->VersionText()));
    ShowChoice();
}

void TformFilterSelector::SetLoadFactorReadout(const std::string& text)
{
    lblLoadFactorReadout->setText(QString::fromStdString(text));
}

TSampleDividerList& TformFilterSelector::SampleDividers()
{
    // The main window writes the list through the reference; the list shows it once the
    // handler has returned.
    if (!FDividerSyncPending) {
        // The flag joins several calls within one handler into a single refresh. It is cleared
        // before the refresh, so a later call can start a new one. Passing this as the timer's
        // context drops the refresh if the selector is destroyed first.
        FDividerSyncPending = true;
        QTimer::singleShot(0, this, [this] {
            FDividerSyncPending = false;
            FChoice.RefreshAll();
            ShowChoice();
        });
    }
    return FChoice.Dividers;
}

void TformFilterSelector::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TformFilterSelector::FormShow()
{
    if (FChoice.LargeMotor)
        FChoice.ShowDividerChoice();
    ShowChoice();
}

void TformFilterSelector::FormClick()
{
    FChoice.RefreshAll();
    ShowChoice();
}

// Qt passes a mouse event that a child ignores up to its parent, so releases over plain labels can
// also arrive here and count as a click on the form.
void TformFilterSelector::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        FormClick();
}

// QLabel has no click signal, so the grid and Label14 are watched here. Returning true ends the
// event, so a click on the grid does not also reach the form as FormClick. The grid takes a
// release of any mouse button, while the form takes only the left.
bool TformFilterSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imBigvoxButtons && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        GridMouseUp(mouse->position().toPoint().x(), mouse->position().toPoint().y());
        return true;
    }
    if (watched == Label14 && event->type() == QEvent::MouseButtonDblClick) {
        Label14DblClick(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TformFilterSelector::GridMouseUp(int x, int y)
{
    if (FChoice.GridClick(x, y))
        ShowChoice();
}

// The buttons are not auto-exclusive, so a click has already toggled the one pressed. ShowChoice
// must follow in every case: it checks the button FChoice settled on and clears the rest. The
// feed-forward and current filter handlers depend on this too.
void TformFilterSelector::DampingClick(int kind)
{
    FChoice.CheckDamping(kind);
    ShowChoice();
}

void TformFilterSelector::FeedForwardClick(int kind)
{
    FChoice.CheckFeedForward(kind);
    ShowChoice();
}

void TformFilterSelector::CurrentFilterClick(int index)
{
    FChoice.SetCurrentFilter(index);
    ShowChoice();
}

void TformFilterSelector::SampFreqDivChange(int index)
{
    FChoice.Dividers.ItemIndex = index;
    FChoice.RefreshAll();
    ShowChoice();
}

void TformFilterSelector::DegreeChange(int position)
{
    // The slider's valueChanged also comes from setValue in ShowChoice. Without this test the
    // redraw would feed the position back into FChoice and start a second redraw inside the first.
    if (FShowingChoice)
        return;
    FChoice.SetTrackPosition(position);
    ShowChoice();
}

void TformFilterSelector::ShowFilterWord(std::uint32_t word)
{
    FChoice.ShowFilterWord(word);
    ShowChoice();
}

// The query opens blank, as text starts empty. An id that SelectById refuses brings the error box
// and no redraw.
void TformFilterSelector::btnSelFilterClick()
{
    std::string text;
    if (!FilterIdInputQuery(this, FChoice.IdPrompt(FTexts[8]), text))
        return;
    if (!FChoice.SelectById(text)) {
        FOptions.Boxes->Show(FTexts[9], FTexts[10], TBoxIcon::None, TBoxButtons::Ok);
        return;
    }
    ShowChoice();
}

void TformFilterSelector::Label14DblClick(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    // Both keys must be held: with Ctrl alone the masked value lacks the Shift bit and the click
    // is ignored, while further keys such as Alt do not matter. It also does nothing on small
    // motors or while the divider group is already shown.
    if (!FChoice.LargeMotor || FChoice.SampFreqShown || (modifiers & both) != both)
        return;
    TfrmFilterPassword dialog(*FOptions.Boxes, this);
    const TSettingsStore settings(FOptions.SettingsKey);
    dialog.FExpected = ExpectedFilterPassword(&settings);
    if (RunModal(dialog) != brYes)
        return;
    // Drops the earlier selection first, so the divider choice does not come up with an old entry
    // picked.
    FChoice.Dividers.ItemIndex = -1;
    FChoice.ShowDividerChoice();
    ShowChoice();
}

void TformFilterSelector::btnHelpClick()
{
    SetHelpShown(!FHelpShown);
}

// Only the width changes: the help memos start at x = 252, outside the narrow window of 248. With
// the first text "Help " the button reads "&Help <<" when shown and "&Help >>" when hidden.
void TformFilterSelector::SetHelpShown(bool shown)
{
    FHelpShown = shown;
    setFixedSize(shown ? 451 : 248, 724);
    btnHelp->setText(QString::fromStdString("&" + FTexts[0] + (shown ? "<<" : ">>")));
}

// Sets every control that depends on FChoice in one pass, so handlers need not know which parts
// their change touched. It is cheap to call twice, but FShowingChoice must stay true until the
// slider has been set.
void TformFilterSelector::ShowChoice()
{
    FShowingChoice = true;
    const TFilterChoice& c = FChoice;
    ShowButtons(FDampingButtons, c.Damping, &c.DampingEnabled);
    ShowButtons(FFeedForwardButtons, c.FeedForward, &c.FeedForwardEnabled);
    ShowButtons<3>(FCurrentFilterButtons, c.CurrentFilter, nullptr);
    // On small motors the fourth button takes the fifth one's caption, read from the button
    // itself. A new caption for the fifth therefore needs another ShowChoice.
    FFeedForwardButtons[3]->setText(c.LargeMotor ? QString::fromStdString(FGrade4Caption) : FFeedForwardButtons[4]->text());
    rgCurrentFilter->setVisible(c.CurrentFilterShown);
    meCurrentFilter->setVisible(c.CurrentFilterShown);
    gbSampFreq->setVisible(c.SampFreqShown);
    gbMoreFilterOptions->setVisible(c.MoreOptionsShown);
    {
        // The list is rebuilt each time because the main window can change the items through
        // SampleDividers. Clearing and adding move the current index, hence the blocker.
        const QSignalBlocker block(cbSampFreqDiv);
        cbSampFreqDiv->clear();
        for (const std::string& item : c.Dividers.Items)
            cbSampFreqDiv->addItem(QString::fromStdString(item));
        // An index past the end shows no selection: with two items, 2 becomes -1, while 1 is kept.
        cbSampFreqDiv->setCurrentIndex(c.Dividers.ItemIndex < cbSampFreqDiv->count() ? c.Dividers.ItemIndex : -1);
    }
    tbDegree->setValue(c.TrackPosition);
    char degree[32];
    std::snprintf(degree, sizeof degree, "%.1f", c.Degree);
    lblCompDegree->setText(degree);
    lblKRF->setText(QString::fromStdString(c.FilterId));
    DrawGrid();
    ShowGauges();
    FShowingChoice = false;
}

void TformFilterSelector::DrawGrid()
{
    // Starts from the unmarked background each time, since crosses painted earlier could not be
    // taken off again.
    FGridImage = BitmapToImage(FGridBackground).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&FGridImage);
    painter.setPen(QPen(Qt::red, 2));
    for (int c = 0; c < TFilterChoice::GridSize; ++c)
        for (int r = 0; r < TFilterChoice::GridSize; ++r) {
            // Cells are stored column by column: column 1, row 2 is at GridSize + 2. Enabled cells
            // get no mark.
            if (FChoice.CellEnabled[static_cast<std::size_t>(c * TFilterChoice::GridSize + r)])
                continue;
            const TGridPoint at = TFilterChoice::DisabledMarkAt(c, r);
            // The two diagonals make a cross 6 pixels wide: at (10, 20) they run from (10, 20) to
            // (16, 26) and from (16, 20) to (10, 26).
            painter.drawLine(at.X, at.Y, at.X + 6, at.Y + 6);
            painter.drawLine(at.X + 6, at.Y, at.X, at.Y + 6);
        }
    // Painting has to end before the image is turned into a pixmap.
    painter.end();
    imBigvoxButtons->setPixmap(QPixmap::fromImage(FGridImage));
    if (FChoice.SelCol >= 0 && FChoice.SelRow >= 0) {
        // The marker and the grid label share a parent, so the label's position is passed in to
        // get a point in that parent's coordinates. It is raised to lie above the grid.
        const TGridPoint at = FChoice.MarkerAt(imBigvoxButtons->x(), imBigvoxButtons->y());
        imPrik->move(at.X, at.Y);
        imPrik->show();
        imPrik->raise();
    } else {
        imPrik->hide();
    }
}

void TformFilterSelector::ShowGauges()
{
    // Image 0 of the list is the base, and the overlay is painted onto a copy of it. An overlay of
    // 0 or less leaves the base alone.
    const auto gauge = [](const TImageList& list, int overlay) {
        QPixmap pixmap = ImageListPixmap(list, 0);
        if (overlay > 0) {
            QPainter painter(&pixmap);
            painter.drawPixmap(0, 0, ImageListPixmap(list, overlay));
        }
        return pixmap;
    };
    imHardness->setPixmap(gauge(ilHardness, FChoice.HardnessOverlay()));
    imSpeed->setPixmap(gauge(ilSpeed, FChoice.SpeedOverlay()));
}

// Ties language ids to controls and texts. Plain captions go straight to their control, while
// texts that pass through other code before they are shown use Custom or Member.
void TformFilterSelector::RegisterTexts(TLanguageTargets& targets)
{
    const std::pair<int, QObject*> captions[] = {
        {1150, Label1},    {1151, Label8},        {1152, gbSampFreq},          {1153, Label3},
        {1154, gbBigVoxFilter}, {1155, Label11},  {1156, Label12},             {1157, Label9},
        {1158, Label10},   {1159, Stability},     {1160, Label14},             {1161, Label15},
        {1162, gbDamping}, {1168, GroupBox2},     {1169, gbFeedForwardType},   {1175, Label13},
        {1176, btnLoadFilter}, {1177, btnClose},
    };
    for (const auto& [id, control] : captions)
        targets.Caption(id, control);
    for (int k = 0; k < 5; ++k)
        targets.Caption(1163 + k, FDampingButtons[static_cast<std::size_t>(k)]);
    // Skips k = 3, whose id 1173 is handled below; k = 4 gives 1174, the fifth button.
    for (int k = 0; k < 5; ++k)
        if (k != 3)
            targets.Caption(1170 + k, FFeedForwardButtons[static_cast<std::size_t>(k)]);
    // The fourth feed-forward caption is shown on large motors only; small ones show the fifth's.
    targets.Custom(1173, this, [this](const QString& text) {
        FGrade4Caption = text.toStdString();
        ShowChoice();
    });
    // Id 1174 is bound a second time because the fourth button copies the fifth one's caption on
    // small motors and must be redrawn with it.
    targets.Custom(1174, this, [this](const QString&) { ShowChoice(); });
    targets.Custom(1178, this, [this](const QString& text) {
        FTexts[0] = text.toStdString();
        // Passes the current state, so the button gets its new word and arrows without opening or
        // closing the panel.
        SetHelpShown(FHelpShown);
    });
    // Entries 1 to 10 take ids 1179 to 1188. They are handed over by address, so FTexts must stay
    // in place while the targets are in use.
    for (int k = 1; k <= 10; ++k)
        targets.Member(1178 + k, &FTexts[static_cast<std::size_t>(k)]);
}

} // namespace vx
