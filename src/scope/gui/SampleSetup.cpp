// The sample setup dialog's controls, in the order of its groups, and their language texts.
#include "scope/gui/SampleSetup.h"

#include "link/SampleBitList.h"
#include "scope/SampleSetupDefaults.h"
#include "ui/LanguageTargets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vx {

// Points to the first dialog constructed while it was null. A later instance leaves it alone, and
// the destructor clears it only for the instance it points to.
TfrmSampleSetup* frmSampleSetup = nullptr;

namespace {

// The size of the caption table and the bound of the loops over rbTrig; the tk constants index the
// same array, so their order and the captions' order must agree.
constexpr int TriggerKindCount = 6;
constexpr int BitListLinesShown = 20;

// An up-down whose edit takes any count: one above the maximum becomes the maximum, as the
// position of an up-down is held to its range.
class TSampleCountUpDown : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    // QSpinBox keeps lineEdit() protected; this opens it so that the dialog can name the inner
    // edit.
    QLineEdit* Edit() const { return lineEdit(); }

protected:
    // With a maximum of 1000, typing 1001 replaces the text with 1000 and puts the cursor at its
    // end. The base class would refuse the extra digit instead. Text that is no number, or one too
    // long for 64 bits, goes to the base check.
    QValidator::State validate(QString& input, int& pos) const override
    {
        bool ok = false;
        const qlonglong typed = input.trimmed().toLongLong(&ok);
        if (ok && typed > maximum()) {
            input = QString::number(maximum());
            pos = static_cast<int>(input.size());
            return QValidator::Acceptable;
        }
        return QSpinBox::validate(input, pos);
    }
};

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// statement. The name is copied into a QString, which lets callers pass the c_str() of a
// temporary.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmSampleSetup::TfrmSampleSetup(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSampleSetup"));
    setWindowTitle(QStringLiteral("Sample setup"));
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // The Build methods come before Connect, which uses the widgets they create. Initial values
    // set while building therefore raise no calls into the dialog's handlers.
    BuildTriggerGroup();
    left->addWidget(gbTrig);
    BuildTimeGroup();
    right->addWidget(GroupBox2);
    BuildChannelGroup();
    right->addWidget(GroupBox3);
    btnOK = Named(new QPushButton(QStringLiteral("&Ok"), this), "btnOK");
    btnOK->setDefault(true);
    right->addStretch();
    right->addWidget(btnOK, 0, Qt::AlignRight);
    Connect();

    // The record and the catalogue's motor type are set before the lists are filled and the setup
    // is shown. The signals are already connected here, so changes made by these calls do reach
    // the handlers.
    FSetup = DefaultSampleSetup();
    FCatalogue.SetMotorType(FMotorType);
    FillRegisterLists();
    ShowSetup();
    if (frmSampleSetup == nullptr)
        frmSampleSetup = this;
}

TfrmSampleSetup::~TfrmSampleSetup()
{
    if (frmSampleSetup == this)
        frmSampleSetup = nullptr;
}

// Lays the group out on one grid: a radio button starts in column 0 and spans four columns, with
// its fields on the row below, indented to column 1. The manual and module kinds have no fields.
void TfrmSampleSetup::BuildTriggerGroup()
{
    gbTrig = Named(new QGroupBox(QStringLiteral("Trig type"), this), "gbTrig");
    auto* grid = new QGridLayout(gbTrig);
    auto* kinds = new QButtonGroup(gbTrig);
    const char* const texts[TriggerKindCount] = {
        "Single move", "Forward and backward move", "Manual", "Register condition", "Bit condition",
        "VOX00-Zek Input/Output",
    };
    for (int i = 0; i < TriggerKindCount; ++i) {
        // Object names count from 1 while the array and the button ids count from 0, so rbTrig[0]
        // is named "rbTrig1".
        const std::string name = "rbTrig" + std::to_string(i + 1);
        rbTrig[i] = Named(new QRadioButton(QString::fromLatin1(texts[i]), gbTrig), name.c_str());
        kinds->addButton(rbTrig[i], i);
        // Focus events of the radio buttons pass through this dialog's eventFilter, which treats
        // entering a button as choosing it.
        rbTrig[i]->installEventFilter(this);
    }
    rbTrig[tkForwardBackward]->setChecked(true);
    // The module kind is shown but cannot be chosen by the user while it stays disabled.
    rbTrig[tkModule]->setEnabled(false);

    // The next free grid row. The last widget placed on a row advances it, so a widget added to a
    // row must go before that increment.
    int row = 0;
    // The label and edit pointers are taken by reference, so the lambda fills in the dialog's
    // members themselves.
    auto distanceRow = [&](QLabel*& label, const char* labelName, const char* text, QLineEdit*& edit,
                           const char* editName) {
        label = Named(new QLabel(QString::fromLatin1(text), gbTrig), labelName);
        edit = Named(new QLineEdit(gbTrig), editName);
        // Wide enough for the longest 32-bit number, sign included, plus 16 pixels for the frame
        // and margins.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 16);
        grid->addWidget(label, row, 1);
        grid->addWidget(edit, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("Counts"), gbTrig), row, 3);
        ++row;
    };
    grid->addWidget(rbTrig[tkSingleMove], row++, 0, 1, 4);
    distanceRow(Label6, "Label6", "Distance", edDist, "edDist");
    grid->addWidget(rbTrig[tkForwardBackward], row++, 0, 1, 4);
    distanceRow(Label5, "Label5", "Max distance", edMaxDist, "edMaxDist");
    grid->addWidget(rbTrig[tkManual], row++, 0, 1, 4);

    grid->addWidget(rbTrig[tkRegister], row++, 0, 1, 4);
    cbRegister = Named(new QComboBox(gbTrig), "cbRegister");
    cbRegister->setEditable(true);
    cbOperator = Named(new QComboBox(gbTrig), "cbOperator");
    cbOperator->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral("<")});
    edValue = Named(new QLineEdit(gbTrig), "edValue");
    lblUnit = Named(new QLabel(gbTrig), "lblUnit");
    grid->addWidget(cbRegister, row, 1);
    grid->addWidget(cbOperator, row, 2);
    grid->addWidget(edValue, row, 3);
    grid->addWidget(lblUnit, row++, 4);
    cbEdgeTrigged = Named(new QCheckBox(QStringLiteral("Edge triggered"), gbTrig), "cbEdgeTrigged");
    grid->addWidget(cbEdgeTrigged, row++, 1, 1, 3);

    grid->addWidget(rbTrig[tkBit], row++, 0, 1, 4);
    cbBitNum = Named(new QComboBox(gbTrig), "cbBitNum");
    // Items go into the empty box in table order, so an item's index is also its index in
    // SampleBitList.
    for (const SSampleBitItem& item : SampleBitList)
        cbBitNum->addItem(QString::fromLatin1(item.Text));
    cbBitNum->setMaxVisibleItems(BitListLinesShown);
    // A pair of its own, apart from the trigger kinds.
    auto* levels = new QButtonGroup(gbTrig);
    rbBitH = Named(new QRadioButton(QStringLiteral("High"), gbTrig), "rbBitH");
    rbBitL = Named(new QRadioButton(QStringLiteral("Low"), gbTrig), "rbBitL");
    levels->addButton(rbBitH);
    levels->addButton(rbBitL);
    rbBitH->setChecked(true);
    grid->addWidget(cbBitNum, row, 1);
    grid->addWidget(rbBitH, row, 2);
    grid->addWidget(rbBitL, row++, 3);
    grid->addWidget(rbTrig[tkModule], row++, 0, 1, 4);
    // The empty row after the last control takes up spare height, which keeps the controls
    // together at the top.
    grid->setRowStretch(row, 1);
}

void TfrmSampleSetup::BuildTimeGroup()
{
    GroupBox2 = Named(new QGroupBox(QStringLiteral("Time"), this), "GroupBox2");
    auto* grid = new QGridLayout(GroupBox2);
    Label8 = Named(new QLabel(QStringLiteral("Samples"), GroupBox2), "Label8");
    // Held by its derived type because Edit() is declared there and not in QSpinBox.
    auto* upDown = new TSampleCountUpDown(GroupBox2);
    udSampleTime = Named(upDown, "udSampleTime");
    // The limit is the default record's count for family 0, read afresh because FSetup is not
    // filled until the groups are built. The box starts at that maximum.
    udSampleTime->setRange(0, DefaultSampleSetup().SampleCount[0]);
    udSampleTime->setValue(udSampleTime->maximum());
    // This names the spin box's own edit; no second widget is created, so edSampleCount lives and
    // dies with udSampleTime.
    edSampleCount = Named(upDown->Edit(), "edSampleCount");
    Label9 = Named(new QLabel(QStringLiteral("Total  sample time"), GroupBox2), "Label9");
    lblTotalSampleTime = Named(new QLabel(GroupBox2), "lblTotalSampleTime");
    Label10 = Named(new QLabel(QStringLiteral("Trig point setup:"), GroupBox2), "Label10");
    sbTrigPoint = Named(new QScrollBar(Qt::Horizontal, GroupBox2), "sbTrigPoint");
    sbTrigPoint->setRange(0, 100);
    Label11 = Named(new QLabel(QStringLiteral("Time before"), GroupBox2), "Label11");
    lblTrigBefore = Named(new QLabel(GroupBox2), "lblTrigBefore");
    Label12 = Named(new QLabel(QStringLiteral("Time after"), GroupBox2), "Label12");
    lblTrigAfter = Named(new QLabel(GroupBox2), "lblTrigAfter");

    grid->addWidget(Label8, 0, 0);
    grid->addWidget(udSampleTime, 0, 1);
    grid->addWidget(Label9, 1, 0);
    grid->addWidget(lblTotalSampleTime, 1, 1);
    grid->addWidget(Label10, 2, 0, 1, 2);
    grid->addWidget(sbTrigPoint, 3, 0, 1, 2);
    grid->addWidget(Label11, 4, 0);
    grid->addWidget(lblTrigBefore, 4, 1);
    grid->addWidget(Label12, 5, 0);
    grid->addWidget(lblTrigAfter, 5, 1);
}

void TfrmSampleSetup::BuildChannelGroup()
{
    GroupBox3 = Named(new QGroupBox(QStringLiteral("Channels"), this), "GroupBox3");
    auto* grid = new QGridLayout(GroupBox3);
    // Widget names carry the channel number from 1, so index 0 gives "Label1", "cbChannel1" and
    // "btnChannel1Color". Channel c takes grid row c.
    for (int c = 0; c < SampleChannelCount; ++c) {
        const std::string n = std::to_string(c + 1);
        ChannelLabels[c] = Named(new QLabel(QStringLiteral("Channel %1").arg(c + 1), GroupBox3), ("Label" + n).c_str());
        cbChannels[c] = Named(new QComboBox(GroupBox3), ("cbChannel" + n).c_str());
        cbChannels[c]->setEditable(true);
        cbChannels[c]->setMinimumContentsLength(24);
        btnChannelColors[c] = Named(new QPushButton(QStringLiteral("Color..."), GroupBox3),
                                    ("btnChannel" + n + "Color").c_str());
        grid->addWidget(ChannelLabels[c], c, 0);
        grid->addWidget(cbChannels[c], c, 1);
        grid->addWidget(btnChannelColors[c], c, 2);
    }
}

// Ties the widgets' signals to the dialog's handlers. It is meant to run once: a second call would
// connect the lambdas again and run each handler twice per signal.
void TfrmSampleSetup::Connect()
{
    // btnOKClick runs before accept(), so its work is done by the time the dialog closes with the
    // accepted result.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        btnOKClick();
        accept();
    });
    connect(cbRegister, &QComboBox::currentTextChanged, this, [this] { cbRegisterChange(); });
    // The channel index is captured by value, so each button keeps its own number after the loop
    // has moved on.
    for (int c = 0; c < SampleChannelCount; ++c)
        connect(btnChannelColors[c], &QPushButton::clicked, this, [this, c] { PickChannelColour(c); });
    connect(udSampleTime, &QSpinBox::valueChanged, this, [this] { edSampleCountChange(); });
    connect(sbTrigPoint, &QScrollBar::valueChanged, this, [this] { sbTrigPointChange(); });
    for (int i = 0; i < TriggerKindCount; ++i) {
        // clicked is raised by the user's action and not by setChecked, so checking a kind from
        // code does not enter it through this connection.
        connect(rbTrig[i], &QRadioButton::clicked, this, [this, i] { rbTrigEnter(i); });
        // Only the checked kind is a tab stop, so the focus a window gives its first control
        // never enters, and so checks, another kind.
        connect(rbTrig[i], &QRadioButton::toggled, this, [button = rbTrig[i]](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
        // The initial check was made before toggled was connected, so the starting focus policies
        // are set by hand.
        rbTrig[i]->setFocusPolicy(rbTrig[i]->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Runs rbTrigEnter when a trigger button gains focus, then passes the event on so that the button
// still handles it. A mouse click on an unfocused button reaches rbTrigEnter twice, by focus and
// by clicked, so that method must stand being repeated.
bool TfrmSampleSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < TriggerKindCount; ++i)
            if (watched == rbTrig[i])
                rbTrigEnter(i);
    return QDialog::eventFilter(watched, event);
}

void TfrmSampleSetup::RegisterTexts(TLanguageTargets& targets)
{
    targets.WindowTitle(3607, this);
    // Pairs text numbers with the controls whose caption they replace. The sixth trigger kind, the
    // OK button and the colour buttons have no entry here.
    const std::pair<int, QObject*> captions[] = {
        {3608, gbTrig},        {3609, rbTrig[0]}, {3610, Label6},    {3611, Label5},    {3612, rbTrig[1]},
        {3613, rbTrig[2]},     {3614, rbTrig[3]}, {3615, cbEdgeTrigged}, {3616, rbTrig[4]}, {3617, rbBitH},
        {3618, rbBitL},        {3619, GroupBox2}, {3620, Label8},    {3621, Label9},    {3622, Label10},
        {3623, Label11},       {3624, Label12},   {3625, GroupBox3},
    };
    for (const auto& [id, control] : captions)
        targets.Caption(id, control);
    for (int c = 0; c < SampleChannelCount; ++c) {
        QLabel* label = ChannelLabels[c];
        const QString number = QStringLiteral(" %1").arg(c + 1);
        // The channel labels share one text, and the number is appended after translation:
        // "Channel" becomes "Channel 1". Label and number are captured by value, so the callback
        // does not rely on the loop's variables.
        targets.Custom(3626, label, [label, number](const QString& text) { label->setText(text + number); });
    }
}

} // namespace vx
