/*
 * Builds the absolute encoder tab and adapts it to the connected motor. The page adds itself to
 * the main window's tabs hidden, takes over several value labels owned by the window, and works on
 * the window's gauge, motor family and encoder type. The Identity methods decide whether the tab
 * shows and which of two control sets it offers: an offset reset or a position entry. For families
 * 1 and 17 IdentityCommon sets the tab's visibility itself, so that answer stands only if it runs
 * after IdentityOnline or IdentityOffline. Button clicks do not talk to the motor directly but
 * queue register writes.
 */
#include "modules/AbsEncoderPage.h"

#include "link/MotorKinds.h"
#include "mainwindow/MainWindow.h"
#include "modules/EncoderGaugeView.h"
#include "modules/NamedWidget.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"
#include "platform/qt/GuardedApplication.h"
#include "ui/LanguageTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <climits>

namespace vx {

namespace {

constexpr const char* OffsetMemoText =
    "The absolute encoder counts +/-2048 turns before its position wraps around.\n"
    "The offset is the encoder position multiplied by -1. It is stored in a motor register\n"
    "and takes effect after 'Save in flash'.";

// The position entry: an optional sign and up to ten digits.
std::optional<std::int32_t> ParseSigned32(const std::string& text)
{
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    // from_chars reads a leading minus but not a plus, so the plus the entry allows is removed
    // first.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be one number that fits 32 bits. "2147483647" passes; "9999999999" is
    // out of range, "12a" stops early and a lone "+" is empty by now, so these give nullopt.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

TAbsEncoderPage::TAbsEncoderPage(TfrmVeltrix& window, IMessageBoxes& boxes) : FWindow(window), FBoxes(boxes)
{
    // The default range is 2048 turns of 8192 counts each way, 2048 * 8192 = 16777216. The end
    // labels built in BuildPositionGroup show the same numbers, so change them together.
    FWindow.CGauge1.SetRange(-16777216, 16777216);
    tsAbsPos = new QWidget;
    tsAbsPos->setObjectName("tsAbsPos");
    auto* column = new QVBoxLayout(tsAbsPos);
    BuildPositionGroup();
    BuildOffsetGroup();
    BuildInformationGroup();
    column->addWidget(GroupBox21);
    column->addWidget(GroupBox22);
    column->addWidget(GroupBox23);
    column->addStretch(1);
    QTabWidget* tabs = FWindow.pcParams;
    // addTab makes the tab widget the parent of tsAbsPos, which was created without one, and
    // returns the index used to hide the tab until an Identity method shows it.
    tabs->setTabVisible(tabs->addTab(tsAbsPos, "Absolute encoder"), false);
}

void TAbsEncoderPage::BuildPositionGroup()
{
    GroupBox21 = new QGroupBox("Absolute encoder position", tsAbsPos);
    GroupBox21->setObjectName("GroupBox21");
    auto* grid = new QGridLayout(GroupBox21);
    CGauge1 = new TEncoderGaugeView(FWindow.CGauge1, GroupBox21);
    CGauge1->setObjectName("CGauge1");
    CGauge1->setToolTip("If the bar turns red the encoder is outside of the safe working range for position resetting.");
    CGauge1->setFixedHeight(24);
    CGauge1->setMinimumWidth(420);
    Label61 = NamedLabel("Label61", "-16777216", GroupBox21);
    Label57 = NamedLabel("Label57", "0", GroupBox21);
    Label60 = NamedLabel("Label60", "16777216", GroupBox21);
    Label55 = NamedLabel("Label55", "Encoder position: ", GroupBox21);
    grid->addWidget(CGauge1, 0, 0, 1, 3);
    grid->addWidget(Label61, 1, 0, Qt::AlignLeft);
    grid->addWidget(Label57, 1, 1, Qt::AlignHCenter);
    grid->addWidget(Label60, 1, 2, Qt::AlignRight);
    auto* value = new QHBoxLayout;
    value->addWidget(Label55);
    FWindow.Label56->setObjectName("Label56");
    FWindow.Label56->setParent(GroupBox21);
    // Changing a widget's parent hides it, so the label has to be shown again.
    FWindow.Label56->show();
    value->addWidget(FWindow.Label56);
    value->addStretch(1);
    grid->addLayout(value, 2, 0, 1, 3);
}

void TAbsEncoderPage::BuildOffsetGroup()
{
    GroupBox22 = new QGroupBox("Position offset, encoder singleturn resolution is 8192 Counts/Rev", tsAbsPos);
    GroupBox22->setObjectName("GroupBox22");
    auto* grid = new QGridLayout(GroupBox22);
    Label58 = NamedLabel("Label58", "Encoder offset: ", GroupBox22);
    Label63 = NamedLabel("Label63", "Positive revs. before position wrap:", GroupBox22);
    Label62 = NamedLabel("Label62", "Negative revs. before position wrap:", GroupBox22);
    Button4 = new QPushButton("Set offset = 0", GroupBox22);
    Button4->setObjectName("Button4");
    Button4->setToolTip("Set the encoder offset register to 0, then press \"Save in flash\".");
    MaskEdit1 = new QLineEdit("0", GroupBox22);
    MaskEdit1->setObjectName("MaskEdit1");
    // Eleven characters are a sign and ten digits, just enough for -2147483648.
    MaskEdit1->setMaxLength(11);
    MaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9]{0,10}"), MaskEdit1));
    MaskEdit1->hide();
    Button7 = new QPushButton("Set position", GroupBox22);
    Button7->setObjectName("Button7");
    Button7->hide();
    grid->addWidget(Label58, 0, 0);
    // These labels belong to the window, which fills them, and only move into this group. Whether
    // they show is up to ShowOffsetControls, unlike Label56, which is part of both control sets.
    for (auto [value, name] : {std::pair{FWindow.Label59, "Label59"}, std::pair{FWindow.Label64, "Label64"},
                               std::pair{FWindow.Label65, "Label65"}}) {
        value->setObjectName(name);
        value->setParent(GroupBox22);
    }
    grid->addWidget(FWindow.Label59, 0, 1);
    grid->addWidget(MaskEdit1, 0, 2);
    grid->addWidget(Label63, 1, 0);
    grid->addWidget(FWindow.Label64, 1, 1);
    grid->addWidget(Label62, 2, 0);
    grid->addWidget(FWindow.Label65, 2, 1);
    grid->addWidget(Button4, 3, 0, Qt::AlignLeft);
    grid->addWidget(Button7, 3, 2, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    QObject::connect(Button4, &QPushButton::clicked, GroupBox22, [this] { Button4Click(); });
    QObject::connect(Button7, &QPushButton::clicked, GroupBox22, [this] {
        // Button7Click throws on an invalid entry, and an exception must not leave a slot into
        // Qt's event loop, so it ends here as an error message.
        try {
            Button7Click();
        } catch (...) {
            TGuardedApplication::ShowError(DescribeCurrentException());
        }
    });
}

void TAbsEncoderPage::BuildInformationGroup()
{
    GroupBox23 = new QGroupBox("Information", tsAbsPos);
    GroupBox23->setObjectName("GroupBox23");
    auto* box = new QVBoxLayout(GroupBox23);
    Memo2 = new QTextEdit(GroupBox23);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    Memo2->setPlainText(OffsetMemoText);
    Memo2->setFixedHeight(110);
    box->addWidget(Memo2);
}

void TAbsEncoderPage::WMAbsEncoderRange(const TMessage& message)
{
    // Clamping to INT_MAX on both sides keeps -r within an int, as negating INT_MIN would
    // overflow. An LParam of 16777216 gives the range -16777216 to 16777216, and 2147483648 is cut
    // to 2147483647.
    const int r = static_cast<int>(std::clamp<long long>(message.LParam, -INT_MAX, INT_MAX));
    FWindow.CGauge1.SetRange(-r, r);
    SetEndLabels(QString::number(-r), QString::number(r));
    // IdentityCommon reads this type to decide on the tab for family 17, so a type that arrives
    // later takes effect at its next run.
    FWindow.FEncoderType = static_cast<int>(message.WParam);
}

void TAbsEncoderPage::Button4Click()
{
    // The write is only queued and changes the register alone. The message reminds the user to
    // save in flash, without which the new offset does not take effect.
    FWindow.ComQueue().QueueWriteRegister(FWindow.FMotorAddress, 225, 0, 4);
    FBoxes.Show(SaveInFlashText, "", TBoxIcon::None, TBoxButtons::Ok);
}

void TAbsEncoderPage::Button7Click()
{
    const std::string text = MaskEdit1->text().toStdString();
    const std::optional<std::int32_t> position = ParseSigned32(text);
    // The entry is checked before anything is queued, so a bad one leaves the motor untouched.
    if (!position)
        throw Exception("'" + text + "' is not a valid integer value");
    IComQueue& queue = FWindow.ComQueue();
    // The position goes to register 144 before the two writes to register 24. Those two share one
    // register, so their order counts and neither can be dropped as a duplicate.
    queue.QueueWriteRegister(FWindow.FMotorAddress, 144, *position, 4);
    queue.QueueWriteRegister(FWindow.FMotorAddress, 24, 119, 4);
    queue.QueueWriteRegister(FWindow.FMotorAddress, 24, 316, 4);
}

void TAbsEncoderPage::SetEndLabels(const QString& low, const QString& high)
{
    // Only the texts change here; the gauge range is separate, and WMAbsEncoderRange sets both
    // from the same value.
    Label61->setText(low);
    Label60->setText(high);
}

void TAbsEncoderPage::ShowOffsetControls(bool offset)
{
    // Exactly one of the two sets is visible: the offset values with Button4, or MaskEdit1 with
    // Button7. Label58 stays in both, and SetPageTexts changes its caption to suit.
    for (QWidget* control : std::initializer_list<QWidget*>{FWindow.Label59, Label62, Label63, FWindow.Label64,
                                                            FWindow.Label65, Button4})
        control->setVisible(offset);
    MaskEdit1->setVisible(!offset);
    Button7->setVisible(!offset);
}

const std::string& TAbsEncoderPage::PageText(int id) const
{
    // Text ids start at 3650, so 3653 is slot 3 and 3663 is slot 13. There is no range check: an
    // id must be at least 3650 and its slot must exist in FPageTexts.
    return FPageTexts[static_cast<std::size_t>(id - 3650)];
}

// A text the library lacks leaves the caption as it stands.
void TAbsEncoderPage::SetPageTexts(int groupId, int labelId, int memoId)
{
    if (!PageText(groupId).empty())
        GroupBox22->setTitle(QString::fromStdString(PageText(groupId)));
    if (!PageText(labelId).empty())
        Label58->setText(QString::fromStdString(PageText(labelId)));
    if (!PageText(memoId).empty())
        Memo2->setPlainText(QString::fromStdString(PageText(memoId)));
}

void TAbsEncoderPage::SetTabShown(bool shown)
{
    const int index = FWindow.pcParams->indexOf(tsAbsPos);
    // indexOf gives -1 when the page is not among the tabs, and the call then does nothing.
    if (index >= 0)
        FWindow.pcParams->setTabVisible(index, shown);
}

void TAbsEncoderPage::IdentityOnline()
{
    // Online, both the motor family and the encoder flag of the link must agree.
    SetTabShown(IsBigServoFamily(FWindow.FMotorFamily) && FWindow.ComQueue().AbsEncoder());
}

void TAbsEncoderPage::IdentityOffline()
{
    // Offline the family is not asked: the encoder flag is enough, and FShowHiddenPages shows the
    // tab even without it.
    SetTabShown(FWindow.FShowHiddenPages || FWindow.ComQueue().AbsEncoder());
}

void TAbsEncoderPage::IdentityCommon()
{
    const int family = FWindow.FMotorFamily;
    if (IsBigServoFamily(family) && FWindow.ComQueue().AbsEncoder()) {
        ShowOffsetControls(true);
        SetPageTexts(3653, 3654, 3660);
        // Newer firmware reports the range itself; the window sets the older default.
        if (FWindow.FFirmwareVersion < 139)
            SetEndLabels("-16777216", "16777216");
    }
    if (family == 1 || family == 17) {
        // Family 17 shows the tab only with encoder type 2, and family 1 hides it whatever the
        // type. This overrides what the online or offline step chose.
        SetTabShown(family == 17 && FWindow.FEncoderType == 2);
        ShowOffsetControls(false);
        // The end labels show the full signed 32-bit range, the same limits ParseSigned32 puts on
        // the position entry.
        SetEndLabels("-2147483648", "2147483647");
        SetPageTexts(3662, 3663, 3661);
    }
}

void TAbsEncoderPage::RegisterTexts(TLanguageTargets& targets)
{
    // Each target gets the address of the slot that PageText reads, so both must use the same base
    // of 3650. An id newly passed to SetPageTexts has to be added here too, or its slot is never
    // registered and the caption stays as built.
    for (int id : {3653, 3654, 3660, 3661, 3662, 3663})
        targets.Member(id, &FPageTexts[static_cast<std::size_t>(id - 3650)]);
}

} // namespace vx
