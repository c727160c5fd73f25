/*
 * Builds the scope window and keeps its controls in step with the view, which computes the
 * picture, the label texts and the scroll state. Messages sent to the window's id reach Dispatch,
 * which passes sampling states and finished uploads to their handlers. The window owns the sample
 * sets, and tab i stands for set i, while the view only points at the current set, so a set must
 * leave the view before it is freed. Redraw asks the view for a new picture and copies the results
 * into the controls with signals blocked where they would call back. Motor family and stored
 * settings are forwarded to the sample setup dialog.
 */
#include "scope/gui/Scope.h"

#include "platform/WindowMessages.h"
#include "platform/qt/MessageWindow.h"
#include "scope/gui/SampleSetup.h"
#include "scope/gui/TrigStatus.h"
#include "ui/LanguageTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vx {

namespace {

constexpr int PanelHeight = 145;
constexpr int RedrawIntervalMs = 300;
// Captions shown until ShowLabels replaces them with the names the view supplies.
constexpr const char* ChannelNames[SampleChannelCount] = {"Velocity", "Follow error", "Torque", "lblCh4Name"};

QLabel* NewLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NewButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The colour is set through a style sheet, so it replaces any style sheet the label had before.
void SetLabel(QLabel* label, const std::string& text, TColor color)
{
    label->setText(QString::fromStdString(text));
    label->setStyleSheet(QString("color: %1").arg(ToQColor(color).name()));
}

} // namespace

TfrmScope::TfrmScope(IMessageBoxes& boxes, QWidget* owner) : QWidget(owner), FBoxes(boxes)
{
    setObjectName("frmScope");
    setWindowTitle("VOX Scope");
    // Built-in texts, in use until a language replaces them. Entries with no text here, such as 1
    // and 4, start empty.
    FTexts[0] = "Sampling";
    FTexts[2] = "Wrong mode";
    FTexts[3] = "The motor must be in position mode before this type of sample can be started\n"
                "Please change to position mode and try again";
    FTexts[5] = "The sampletime of the reference is\n not equal to the the current sampletime\n"
                "The reference has been disabled";
    FTexts[6] = "Wrong sampletime";
    FTexts[9] = "Waiting for trigger";
    FTexts[10] = "Sampling Pretrig data";
    FTexts[11] = "Transfering";
    // Dispatch runs on behalf of this window, so the message window is owned by it and goes away
    // with it.
    FMessages = std::make_unique<TMessageWindow>([this](TMessage& message) { Dispatch(message); });
    // Both dialogs are children of this window, so Qt frees them. They have to exist before
    // SetMotorType, RegisterTexts or the settings calls, which use the setup dialog without a null
    // check.
    FSampleSetupDialog = new TfrmSampleSetup(this);
    FTrigStatus = new TfrmTrigStatus(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Creates Panel1 and the three buttons, so it must come before the layout and the connections
    // that use them.
    BuildPanel();
    column->addWidget(Panel1);
    lblTransDiff = NewLabel("", "lblTransDiff", this);
    column->addWidget(lblTransDiff);
    imScope = NewLabel("", "imScope", this);
    imScope->setMinimumSize(100, 100);
    // Ignoring the size hint lets the window shrink: a label otherwise asks for the size of its
    // pixmap, and Redraw makes that pixmap as large as the label already is.
    imScope->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column->addWidget(imScope, 1);
    sbarX = new QScrollBar(Qt::Horizontal, this);
    sbarX->setObjectName("sbarX");
    sbarX->setEnabled(false);
    column->addWidget(sbarX);
    tcScopes = new QTabBar(this);
    tcScopes->setObjectName("tcScopes");
    tcScopes->setShape(QTabBar::RoundedSouth);
    column->addWidget(tcScopes);
    tiUpdateScope = new QTimer(this);
    // Sets only the interval; the timer is not started here.
    tiUpdateScope->setInterval(RedrawIntervalMs);

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { btnSetupClick(); });
    connect(tcScopes, &QTabBar::currentChanged, this, [this] { tcScopesChange(); });
    // Handles a scroll by the user. Redraw sets the bar itself with signals blocked, so it does
    // not come back through here.
    connect(sbarX, &QScrollBar::valueChanged, this, [this](int position) {
        FView.SetScrollPosition(position);
        Redraw();
    });
    connect(tiUpdateScope, &QTimer::timeout, this, [this] { Redraw(); });
    BuildTabMenu();
    BuildDrawingMenu();
}

TfrmScope::~TfrmScope()
{
    // A set the link still fills when it could not be stopped is left to it.
    if (FUploading && !FLinkStopped) {
        // The set being filled is either still in the list or, once its tab was closed, in
        // FClosedUploading. release() gives up ownership without deleting, so the link can go on
        // writing to valid memory after the window is gone.
        for (auto& set : FSets)
            if (set.get() == FUploading)
                (void)set.release();
        if (FClosedUploading.get() == FUploading)
            (void)FClosedUploading.release();
    }
    // The view holds plain pointers to the sets, so they are cleared before the sets are freed.
    FView.SetCurrent(nullptr);
    FView.SetReference(nullptr);
    FSets.clear();
}

// The main window owns the result. The text callback may outlive the scope, so it holds a
// QPointer, which turns null when the window is destroyed, and then does nothing.
TfrmScope* TfrmScope::Create(QWidget& window, IMessageBoxes& boxes, std::function<void(TLanguageTargets&)>& dialogTexts)
{
    QPointer<TfrmScope> scope(new TfrmScope(boxes, &window));
    AppendTexts(dialogTexts, [scope](TLanguageTargets& targets) {
        if (scope)
            scope->RegisterTexts(targets);
    });
    return scope;
}

// The group box gbMes is created before BuildReadout and BuildScaling run, because both use it as
// the parent of their controls.
void TfrmScope::BuildPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(PanelHeight);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 2, 2, 2);
    gbMes = new QGroupBox("Scope ", Panel1);
    gbMes->setObjectName("gbMes");
    // The selector limits the red to this box; a bare colour rule would also apply to the controls
    // inside it.
    gbMes->setStyleSheet("QGroupBox#gbMes { color: red; }");
    row->addWidget(gbMes, 1);
    auto* inner = new QHBoxLayout(gbMes);
    inner->setContentsMargins(4, 2, 4, 2);
    BuildReadout();
    inner->addWidget(gbSampleData, 1);
    BuildScaling();
    inner->addWidget(GroupBox8, 1);
    auto* buttons = new QVBoxLayout;
    btnStart = NewButton("&Start", "btnStart", gbMes);
    btnStart->setDefault(true);
    btnAbort = NewButton("&Abort", "btnAbort", gbMes);
    btnSetup = NewButton("Setup...", "btnSetup", gbMes);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnAbort);
    buttons->addWidget(btnSetup);
    buttons->addStretch(1);
    inner->addLayout(buttons);
}

void TfrmScope::BuildReadout()
{
    gbSampleData = new QGroupBox("Sampled data", gbMes);
    gbSampleData->setObjectName("gbSampleData");
    auto* grid = new QGridLayout(gbSampleData);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    Label15 = NewLabel("Time", "Label15", gbSampleData);
    lblTime = NewLabel("", "lblTime", gbSampleData);
    lblTimeUnit = NewLabel("", "lblTimeUnit", gbSampleData);
    grid->addWidget(Label15, 0, 0);
    grid->addWidget(lblTime, 0, 1, Qt::AlignRight);
    grid->addWidget(lblTimeUnit, 0, 2);
    // Row 0 holds the time, so channel c goes into row c + 1, and the object names count from 1 as
    // well: channel 0 gives lblCh1Name in row 1.
    for (int c = 0; c < SampleChannelCount; ++c) {
        const QString n = QString::number(c + 1);
        const auto i = static_cast<std::size_t>(c);
        lblChName[i] = NewLabel(ChannelNames[c], "lblCh" + n + "Name", gbSampleData);
        lblCh[i] = NewLabel("", "lblCh" + n, gbSampleData);
        lblChUnit[i] = NewLabel("", "lblCh" + n + "Unit", gbSampleData);
        grid->addWidget(lblChName[i], c + 1, 0);
        grid->addWidget(lblCh[i], c + 1, 1, Qt::AlignRight);
        grid->addWidget(lblChUnit[i], c + 1, 2);
    }
}

// The scale labels start empty and are filled by ShowLabels; their object names count from 1, like
// those of the readout.
void TfrmScope::BuildScaling()
{
    GroupBox8 = new QGroupBox("Scaling", gbMes);
    GroupBox8->setObjectName("GroupBox8");
    auto* column = new QVBoxLayout(GroupBox8);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    lblTimeScale = NewLabel("", "lblTimeScale", GroupBox8);
    column->addWidget(lblTimeScale);
    for (int c = 0; c < SampleChannelCount; ++c) {
        lblChScale[static_cast<std::size_t>(c)] = NewLabel("", "lblCh" + QString::number(c + 1) + "Scale", GroupBox8);
        column->addWidget(lblChScale[static_cast<std::size_t>(c)]);
    }
}

// The targets receive the addresses of the text entries, so these must stay in place while the
// targets are in use; a fixed array member ensures that for the window's lifetime.
void TfrmScope::RegisterTexts(TLanguageTargets& targets)
{
    const std::pair<int, QObject*> captions[] = {{3600, gbMes},    {3601, gbSampleData}, {3602, Label15},
                                                 {3603, GroupBox8}, {3604, btnStart},     {3605, btnAbort},
                                                 {3606, btnSetup}};
    for (const auto& [id, control] : captions)
        targets.Caption(id, control);
    // 3628 to 3630 into entries 0 to 2, 3632 to 3640 into 3 to 11.
    for (int i = 0; i <= 11; ++i)
        targets.Member(i <= 2 ? 3628 + i : 3629 + i, &FTexts[static_cast<std::size_t>(i)]);
    targets.Member(2042, &FNotConnectedText);
    FSampleSetupDialog->RegisterTexts(targets);
}

// The id to which the sampling messages must be sent for Dispatch to receive them.
WindowId TfrmScope::Window() const
{
    return FMessages->Id();
}

// The first parameter is narrowed to int, while the second keeps its full pointer width for the
// handlers. Other message codes are ignored.
void TfrmScope::Dispatch(TMessage& message)
{
    switch (message.Code) {
    case WM_VX_SAMPLESTATE: OnSampleState(static_cast<int>(message.WParam), message.LParam); break;
    case WM_VX_SCOPEUPLOADDONE: OnUploadDone(static_cast<int>(message.WParam), message.LParam); break;
    default: break;
    }
}

// The window, the view and the setup dialog each keep the family, so all three are changed
// together.
void TfrmScope::SetMotorType(int family)
{
    FFamily = family;
    FView.SetFamily(family);
    FSampleSetupDialog->SetMotorType(family);
}

void TfrmScope::LoadSampleSetup(TSettingsStore& settings)
{
    FSampleSetupDialog->LoadFromRegistry(settings);
}

void TfrmScope::SaveSampleSetup(TSettingsStore& settings)
{
    FSampleSetupDialog->SaveToRegistry(settings);
}

// The link pointer is dropped in either case; the flag tells the destructor whether a set still
// being uploaded may be freed or must be left to the link.
void TfrmScope::LinkEnded(bool ended)
{
    FLinkStopped = ended;
    FComThread = nullptr;
}

// Signals are blocked because removing and adding tabs changes the current index, and
// tcScopesChange would then make some other set current in the view. Tabs are added in list order,
// which keeps tab i equal to set i, and the tab of the view's current set is selected again as it
// is added.
void TfrmScope::RebuildTabs()
{
    const QSignalBlocker block(tcScopes);
    tcScopes->setUpdatesEnabled(false);
    while (tcScopes->count() > 0)
        tcScopes->removeTab(tcScopes->count() - 1);
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        tcScopes->addTab(QString::fromStdString(FSets[i]->ScopeName));
        if (FSets[i].get() == FView.Current())
            tcScopes->setCurrentIndex(static_cast<int>(i));
    }
    tcScopes->setUpdatesEnabled(true);
}

void TfrmScope::tcScopesChange()
{
    // The index is -1 when the strip has no tabs; the view then keeps its current set.
    const int index = tcScopes->currentIndex();
    if (index < 0 || index >= static_cast<int>(FSets.size()))
        return;
    FView.SetCurrent(FSets[static_cast<std::size_t>(index)].get());
    Redraw();
    UpdateLabels(false);
}

// The picture is made at the label's present size, so a change of size needs another call to fit.
void TfrmScope::Redraw()
{
    const TRedrawResult result = FView.Redraw(imScope->width(), imScope->height());
    imScope->setPixmap(QPixmap::fromImage(FView.Image()));
    const TScrollBarState& bar = FView.ScrollBar();
    {
        // Without the blocker, changing the bar would start another redraw from inside this one.
        // The maximum goes first because the value is held to it: with an old maximum of 0, a
        // position of 50 would be cut to 0.
        const QSignalBlocker block(sbarX);
        sbarX->setMaximum(bar.Maximum);
        sbarX->setValue(bar.Position);
        sbarX->setEnabled(bar.Enabled);
    }
    ShowLabels();
    // The warning is queued to run from the event loop, after this redraw has returned. The flag
    // keeps the following redraws, which the timer can trigger, from queueing a second one.
    if (result.ReferenceDropped && !FReferenceWarningPending) {
        FReferenceWarningPending = true;
        QTimer::singleShot(0, this, [this] { WarnReferenceDropped(); });
    }
}

// The view computes the texts first, then ShowLabels copies them; calling ShowLabels alone would
// show the previous ones.
void TfrmScope::UpdateLabels(bool keepReadout)
{
    FView.UpdateLabels(keepReadout);
    ShowLabels();
}

// Copies what the view last computed and calculates nothing itself. The four labels of a channel
// share its colour, so they can be matched to its curve.
void TfrmScope::ShowLabels()
{
    const TScopeLabels& labels = FView.Labels();
    lblTimeScale->setText(QString::fromStdString(labels.TimeScale));
    lblTime->setText(QString::fromStdString(labels.Time));
    lblTimeUnit->setText(QString::fromStdString(labels.TimeUnit));
    for (std::size_t c = 0; c < SampleChannelCount; ++c) {
        const TChannelLabels& row = labels.Rows[c];
        SetLabel(lblChName[c], row.Name, row.Color);
        SetLabel(lblCh[c], row.Value, row.Color);
        SetLabel(lblChUnit[c], row.Unit, row.Color);
        SetLabel(lblChScale[c], row.Scale, row.Color);
    }
}

// The base class handles the event first; with no current set there is no picture to fit to the
// new size.
void TfrmScope::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FView.Current())
        tcScopesResize();
}

} // namespace vx
