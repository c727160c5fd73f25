// The status bar's texts, the twelve configuration warnings, the warning list, the scrolling
// of the warning panel and the enabling of the commands by online state.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/MotorFamilies.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WarningInfo.h"
#include "ui/ModalRun.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <cmath>

namespace vx {

namespace {
// One scroll phase for the whole program.
int ScrollPhase = 0;
} // namespace

// Up to 85 characters of status text, 500 pixels of the window are kept back; beyond that it is
// 100 plus 5 for each character. A window 1100 wide leaves the warnings 600 for a short text and
// 500 for one of 100 characters.
int TfrmVeltrix::WarningPanelWidth(int textLength) const
{
    return textLength <= 85 ? width() - 500 : width() - 100 - 5 * textLength;
}

// The text is kept in FStatusText even while there are no panels. The warning width depends on the
// text's length, so it is worked out again with each new text.
void TfrmVeltrix::SetStatusText(const std::string& text)
{
    FStatusText = text;
    if (!FStatusPanels)
        return;
    FStatusPanels->FWarningWidth = WarningPanelWidth(static_cast<int>(text.size()));
    FStatusPanels->FStatusText = text;
    FStatusPanels->update();
}

std::string TfrmVeltrix::WarningPanelText() const
{
    return FStatusPanels ? FStatusPanels->WarningText() : std::string();
}

std::string TfrmVeltrix::StatusPanelText() const
{
    return FStatusPanels ? FStatusPanels->FStatusText : std::string();
}

void TfrmVeltrix::FormResize()
{
    LayoutControls(-1);
    if (FStatusPanels) {
        // The width also depends on the window's own width, so it has to follow each resize.
        FStatusPanels->FWarningWidth = WarningPanelWidth(static_cast<int>(FStatusPanels->FStatusText.size()));
        FStatusPanels->update();
    }
    DrawMotorPicture();
}

void TfrmVeltrix::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resize events can arrive before the session is built, when the parts FormResize works on are
    // not there.
    if (HasSession())
        FormResize();
}

// Replaces the first "%s" only; a text without one comes back unchanged and the parameter is
// dropped.
std::string TfrmVeltrix::GetWarningText(int id, const std::string& param) const
{
    std::string text = GetStringTableText(id);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, param);
    return text;
}

// Modes 0 to 13 map to texts 30002 to 30015, so mode 5 is text 30007. Modes 14 to 19 have an empty
// name, and any other number, negative ones included, gets the general text 2062.
std::string TfrmVeltrix::GetStartModeName(int n) const
{
    if (n >= 0 && n <= 13)
        return GetLangText(30002 + n);
    if (n >= 14 && n <= 19)
        return {};
    return MsgText(2062);
}

// A caption that is not found gives 0, the same as a control whose value is 0. Callers that
// compare with another number therefore see a missing control as a mismatch.
int TfrmVeltrix::GetValueByCaption(const std::string& caption) const
{
    const CParamControl* control = FindControlByCaption(caption);
    return control ? control->GetValue() : 0;
}

// Sets the flags first, then builds the texts from them, and last updates the panel and the hint.
// While the link is connecting, everything stays as it was.
void TfrmVeltrix::UpdateWarnings()
{
    if (FComThread && FComThread->FState == csConnect)
        return;
    const int m = FModuleType;
    // A firmware dialog not made yet has learnt no versions; reading them does not make it.
    const int moduleVersion = FFirmwareDialog ? FFirmwareDialog->FModuleVersion : 0;
    const int motorVersion = FFirmwareDialog ? FFirmwareDialog->FMotorVersion : 0;
    const bool bigServo = IsBigServoFamily(FMotorFamily);
    // Versions count in pairs: module 250 with motor 950 warns, and so does module 320 with motor
    // 850. A module version of 0 means not known and raises nothing.
    if (FMotorFamily == 0) {
        FWarnings[1] = m > 0 && m != 6 && GetValueByCaption("I/O Type") != 3;
        FWarnings[8] = (m > 0 && m != 6 && moduleVersion > 0 && moduleVersion < 300 && motorVersion > 899) ||
                       (m > 0 && m != 6 && moduleVersion > 299 && motorVersion < 900);
    }
    // The same pairing with the motor limit at 200: module 250 with motor 210 warns, module 310
    // with motor 210 does not.
    if (FMotorFamily == 6 || FMotorFamily == 14)
        FWarnings[8] = (m > 0 && m != 6 && moduleVersion > 0 && moduleVersion < 300 && motorVersion > 199) ||
                       (moduleVersion > 299 && motorVersion < 200);
    if (bigServo) {
        FWarnings[1] = m > 0 && m != 6 && m != 50 && m != 51 && m != 57 && GetValueByCaption("I/O Type") != 9;
        // Only the low byte counts, so 0x0300 raises nothing.
        FWarnings[4] = m > 0 && (FPowerUpHoming & 0xFF) != 0;
        FWarnings[5] = false;
        // Both are cleared first, so that they disappear when the module type is no longer 1.
        FWarnings[6] = false;
        if (m == 1) {
            const int expected = FModuleInfoStartMode;
            FWarnings[5] = expected != FStartMode;
            if (FWarnings[5])
                FWarningParams[5] = GetStartModeName(expected);
            FWarnings[6] = FModuleVersionByte < 0x1B;
        }
    }
    if (FMotorFamily == 1 || FMotorFamily == 17) {
        FWarnings[1] = false;
        FWarnings[8] = false;
    }
    FWarnings[0] = FUnsavedInMotor;
    FWarnings[2] = false;
    // The sign does not matter: 2048/2 and -2048/2 both reach 1024 and warn. With a denominator of
    // 0 the last result is kept.
    if (FGearDenominator != 0)
        FWarnings[3] = std::fabs(static_cast<double>(FGearNumerator) / FGearDenominator) >= 1024.0;

    FWarningCount = 0;
    std::string shortText, longText;
    // Flag i has text 20000 + i. With flags 0 and 3 set, the count is 2 and texts 20000 and 20003
    // are joined, by "; " for the panel and by line breaks for the hint.
    for (int i = 0; i < 12; ++i) {
        if (!FWarnings[static_cast<std::size_t>(i)])
            continue;
        ++FWarningCount;
        const std::string text = GetWarningText(20000 + i, FWarningParams[static_cast<std::size_t>(i)]);
        shortText += (shortText.empty() ? "" : "; ") + text;
        longText += (longText.empty() ? "" : "\r") + text;
    }
    if (!FStatusPanels)
        return;
    // Once each time the motor's setup becomes unsaved, not at every value that comes in.
    const bool remind = FWarnings[0] && FOnline;
    if (remind && !FUnsavedBalloonShown)
        ShowSaveFlashBalloon(GetWarningText(20000, FWarningParams[0]));
    // Remembers the present state, so the balloon can appear again only after the setup was saved
    // or the window was offline in between.
    FUnsavedBalloonShown = remind;
    if (FWarningCount > 0) {
        // The list opens by itself only after a finished progress, while its timer is idle, and if
        // there is a warning besides the unsaved setup.
        if (FWarningInfo && !FWarningInfo->Timer1->isActive() && FProgressComplete &&
            (!FWarnings[0] || FWarningCount > 1)) {
            // Once for each finished progress.
            FProgressComplete = false;
            stbInfoClick();
        }
        FStatusPanels->SetWarningText("R" + MsgText(2035) + ": " + shortText + MsgText(2057));
        FStatusBarHint = MsgText(2056) + ":\r" + longText;
        // Measured after the text is set. A text 900 wide in a panel of 500 gives an amplitude of
        // 200 and a period of 2000 ticks, 40 seconds at 20 ms each. A text that fits gives a
        // negative result, which becomes 0.
        FScrollAmplitude = (FStatusPanels->TextWidth(FStatusPanels->WarningText()) - FStatusPanels->FWarningWidth) / 2;
        FScrollPeriod = 10 * FScrollAmplitude;
        if (FScrollAmplitude < 0)
            FScrollAmplitude = 0;
    } else {
        if (FWarningInfo && FWarningInfo->isVisible())
            FWarningInfo->close();
        FStatusPanels->SetWarningText("B");
        FStatusBarHint.clear();
        FScrollAmplitude = 0;
    }
    FStatusPanels->setToolTip(QString::fromStdString(FStatusBarHint));
    FStatusPanels->update();
}

// Swings the text along a sine: with an amplitude of 200 the offset runs between 0 and -400, which
// shows both ends. With nothing to scroll it returns to 0, and the panel is repainted only when
// the offset changes.
void TfrmVeltrix::tiWarningScrollTimer()
{
    int offset = 0;
    if (FScrollAmplitude > 0 && FScrollPeriod > 0) {
        ScrollPhase = (ScrollPhase + 1) % FScrollPeriod;
        offset = static_cast<int>(-(std::sin(static_cast<double>(ScrollPhase) / FScrollPeriod * 6.28) + 1.0) * FScrollAmplitude);
    }
    if (offset != FScrollOffset && FStatusPanels) {
        FScrollOffset = offset;
        FStatusPanels->FScrollOffset = offset;
        FStatusPanels->update();
    }
}

void TfrmVeltrix::tiErrorClearTimer()
{
    // The error has cleared: a later status code is news again.
    LastStatusCode = -1;
    FPeers.Display->UpdateWarnings();
    // Stops itself, so one start of the timer gives one clearing.
    tiErrorClear->stop();
    tiWarningScroll->start();
}

void TfrmVeltrix::stbInfoClick()
{
    if (FWarningCount < 1 || !FWarningInfo)
        return;
    FWarningInfo->SetTextSource([this](int id, const std::string& param) { return GetWarningText(id, param); });
    FWarningInfo->SetWarnings(&FWarnings, &FWarningParams, 12);
    FWarningInfo->SetCloseMode(true);
    FWarningInfo->FillList();
    // The timer runs around the modal list, and UpdateWarnings, which may be called meanwhile,
    // takes an active timer as a sign not to open the list again.
    FWarningInfo->Timer1->start();
    RunModal(*FWarningInfo);
    FWarningInfo->Timer1->stop();
}

// Repeating the last pair of arguments does nothing. The Motor menu shows only online, Offline1
// and View1 only offline. A scan flag of 255 leaves the AutoScan button as it is; other values
// enable it.
void TfrmVeltrix::SetOnlineControls(bool online, int scanFlag)
{
    if (online == FLastOnlineArg && scanFlag == FLastScanArg)
        return;
    if (scanFlag != 255 && tbAutoScan)
        tbAutoScan->setEnabled(true);
    for (QAction* action : FOnlineActions)
        action->setEnabled(online);
    if (Offline1)
        Offline1->menuAction()->setVisible(!online);
    if (View1)
        View1->menuAction()->setVisible(!online);
    if (Motor1)
        Motor1->menuAction()->setVisible(online);
    FLastOnlineArg = online;
    FLastScanArg = scanFlag;
}

void TfrmVeltrix::tbViewHiddenClick()
{
    FShowHiddenPages = !FShowHiddenPages;
    tbViewHidden->setChecked(FShowHiddenPages);
    FPeers.Display->UpdateMotorIdentity();
    // The flag is part of the mask: the last one would show the change only at the next layout.
    LayoutControls(static_cast<int>(GetVisibilityMask(FStartMode)));
}

void TfrmVeltrix::ShowSaveFlashBalloon(const std::string& text)
{
    auto* toolbar = findChild<QToolBar*>("ToolBar1");
    // The balloon needs a visible button to point at; without one nothing is shown.
    QWidget* button = toolbar && tbSaveFlash ? toolbar->widgetForAction(tbSaveFlash) : nullptr;
    if (!button || !button->isVisible())
        return;
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height() - 20));
    const QString title = QString::fromStdString(MsgText(2035)).toHtmlEscaped();
    // Escaped before the line breaks are put in, since escaping afterwards would turn the break
    // tags into plain text.
    const QString body = QString::fromStdString(text).toHtmlEscaped().replace('\n', "<br>");
    QToolTip::showText(corner, "<b>" + title + "</b><br>" + body, button, {}, 10000);
}

} // namespace vx
