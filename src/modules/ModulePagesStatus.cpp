// The handlers of the fitted module's status messages and debug texts. Each reads only the
// bytes the message's length holds; what lies beyond is left as it is shown.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "modules/ModuleStatusDecoders.h"
#include "params/ParamControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>

namespace vx {

// Turns the fitted module's messages into lamps, labels, coloured panels and log lines. BlockOf
// makes a status block from a message's address and length, and the handlers ask that block for
// bytes and bits, which may be absent. FModuleType decides whether a fieldbus or Ethernet message
// is used and for which page. The DeviceNet codes and the FS bytes are also kept for the setup
// dialogs, while the last Ethernet text and device state are kept so that repeats are not logged.
std::string TModulePages::LastEthernetDebugText;
// Starting at 0 means that a first report of state 0 counts as no change and writes no log line.
int TModulePages::LastEthernetDeviceState = 0;

namespace {

// The length is tested while it is still signed, since a length of -1 would become a huge number
// once cast to size_t.
TStatusBlock BlockOf(const TMessage& message)
{
    if (message.WParam == 0 || message.LParam <= 0)
        return {};
    return {reinterpret_cast<const std::uint8_t*>(message.WParam), static_cast<std::size_t>(message.LParam)};
}

// A lamp is lit by enabling its label. A bit the message did not hold leaves the lamp as it was.
void SetLamp(QLabel* lamp, std::optional<bool> on)
{
    if (lamp && on)
        lamp->setEnabled(*on);
}

// Ties a lamp to its place in the block: {lblNL, 5, 4} follows bit 4 of byte 5.
struct TLampRow {
    QLabel* Lamp;
    int Byte;
    int Bit;
};

void SetLamps(TStatusBlock block, std::initializer_list<TLampRow> rows)
{
    for (const TLampRow& row : rows)
        SetLamp(row.Lamp, block.Bit(static_cast<std::size_t>(row.Byte), row.Bit));
}

// Lamp i follows bit i of a single byte, so the array may hold at most eight lamps.
template <std::size_t N>
void SetLampRun(TStatusBlock block, const std::array<QLabel*, N>& lamps, int byte)
{
    for (std::size_t i = 0; i < N; ++i)
        SetLamp(lamps[i], block.Bit(static_cast<std::size_t>(byte), static_cast<int>(i)));
}

// The zero-terminated text of a text message, never past its length.
QString TextOf(const TMessage& message)
{
    const TStatusBlock block = BlockOf(message);
    if (!block.Data)
        return {};
    std::size_t length = 0;
    while (length < block.Length && block.Data[length] != 0)
        ++length;
    // Latin-1 turns each byte into exactly one character, so the length in bytes is also the
    // length of the text.
    return QString::fromLatin1(reinterpret_cast<const char*>(block.Data), static_cast<qsizetype>(length));
}

// A label does not paint its own background by default. Without the automatic fill the new Window
// colour would not be seen.
void Paint(QWidget* panel, const QColor& colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setAutoFillBackground(true);
    panel->setPalette(palette);
}

} // namespace

// FModuleType is written near the end of WMModuleInfo, so Ethernet messages are ignored until the
// module's record has been handled.
bool TModulePages::EthernetModuleFitted() const { return FWindow.FModuleType >= 52 && FWindow.FModuleType <= 56; }

// Chooses the store by the range of the id: 3891 is entry 2 of FProfiStateTexts, 2096 comes from
// the window and 4076 from the module texts.
std::string TModulePages::LanguageText(int id) const
{
    if (id >= 3889 && id <= 3894)
        return FProfiStateTexts[static_cast<std::size_t>(id - 3889)];
    if (id >= 2000 && id < 2300)
        return FWindow.MsgText(id);
    return ModuleText(id);
}

// Inserts the text as it comes, without adding a line end, so a message may carry part of a line
// that the next one continues. Old lines are then cut from the top.
void TModulePages::AppendLogText(QPlainTextEdit* log, const QString& text)
{
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // A final line end opens no line of its own.
    QTextDocument* document = log->document();
    int lines = document->blockCount();
    if (lines > 0 && document->lastBlock().text().isEmpty())
        --lines;
    // With three lines too many, the selection runs from the start to the beginning of the fourth
    // line, and those three go.
    if (lines > MaxLogLines) {
        QTextCursor top(document);
        top.movePosition(QTextCursor::Start);
        top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines - MaxLogLines);
        top.removeSelectedText();
    }
}

void TModulePages::WMProfiBusStatus(const TMessage& message)
{
    const TStatusBlock block = BlockOf(message);
    if (const auto code = block.Byte(7)) {
        // Only the low four bits hold the state. A code without a text empties the label, so no
        // former state stays on show.
        const auto id = ProfiStateTextId(*code & 0x0F);
        lblProfiStatus->setText(id ? QString::fromStdString(LanguageText(*id)) : QString());
    }
    SetLampRun(block, lblIN, 5);
    SetLamps(block, {{lblNL, 5, 4}, {lblPL, 5, 5}, {lblInPosition, 4, 4}, {lblError, 4, 0},
                     {lblAccelerating, 4, 5}, {lblDecelerating, 4, 6}});
}

void TModulePages::WMRidaDidStatus(const TMessage& message)
{
    const TStatusBlock block = BlockOf(message);
    SetLampRun(block, lblNanoIN, 1);
    SetLampRun(block, lblNanoOUT, 2);
    if (const auto state = block.Byte(0))
        lblNanoState->setText(QString::number(*state & 0x3F));
    // Bit 4 of byte 2 is the run flag. The same byte feeds the output lamps from bit 0 upwards.
    if (const auto running = block.Bit(2, 4))
        lblRidaDIDRun->setText(*running ? "Yes" : "No");
}

void TModulePages::WMCanOpenDebugText(const TMessage& message)
{
    AppendLogText(RichEdit1, TextOf(message));
    RichEdit1->viewport()->update();
}

void TModulePages::WMFieldbusDebugText(const TMessage& message)
{
    if (FWindow.FModuleType == 5)
        AppendLogText(meDeviceNetDebug, TextOf(message));
    else if (FWindow.FModuleType == 6)
        AppendLogText(meFSDebug, TextOf(message));
}

// The same message has a different layout for each type: byte 4 is the power for DeviceNet and the
// baud rate for FS.
void TModulePages::WMFieldbusStatus(const TMessage& message)
{
    const TStatusBlock block = BlockOf(message);
    if (FWindow.FModuleType == 5) {
        if (const auto power = block.Byte(4))
            lblDeviceNetPower->setText(QString::fromStdString(LanguageText(*power != 0 ? 2096 : 2097)));
        if (const auto node = block.Byte(0)) {
            // The raw code is kept for btnDeviceNetSetupClick, which masks it to preset the
            // dialog.
            FDeviceNetNode = *node;
            lblDeviceNetNode->setText(QString::fromStdString(DeviceNetNodeText(*node)));
        }
        if (const auto baud = block.Byte(1)) {
            FDeviceNetBaud = *baud;
            lblDeviceNetBaudrate->setText(QString::fromStdString(DeviceNetBaudText(*baud)));
        }
    } else if (FWindow.FModuleType == 6) {
        if (block.Data) {
            // btnFSSetupClick presets its dialog from this copy. FFSStatusLength tells how many
            // bytes came with the last message, limited to what the array can hold.
            FFSStatusLength = std::min(block.Length, FFSStatus.size());
            std::copy_n(block.Data, FFSStatusLength, FFSStatus.begin());
        }
        if (const auto group = block.Byte(6))
            lblFSGroupID->setText(QString::number(*group));
        if (const auto address = block.Byte(5))
            lblFSAddress->setText(QString::number(*address));
        if (const auto baud = block.Byte(4))
            lblFSBaudrate->setText(QString::fromStdString(FsBaudText(*baud)));
        SetLampRun(block, lblFSInput, 0);
        SetLamp(lblFSInputAIN, block.Bit(0, 4));
        FillFSSetupFromStatus(block);
    }
}

void TModulePages::WMEthernetDebugText(const TMessage& message)
{
    if (!EthernetModuleFitted())
        return;
    const auto text = DecodeEthernetDebugText(BlockOf(message));
    if (!text)
        return;
    // Only a change from the text before is logged: A, A, B, A gives three lines.
    if (text->Text != LastEthernetDebugText)
        meEtherNetIPDB->appendPlainText(QString::fromLatin1(EthernetDebugLine(*text).c_str()));
    LastEthernetDebugText = text->Text;
}

// Handles the error bit first, then the EtherCAT details, and the device state last, as a block
// too short for the state ends the method early.
void TModulePages::WMEthernetStatus(const TMessage& message)
{
    if (!EthernetModuleFitted())
        return;
    const TStatusBlock block = BlockOf(message);
    // A block without byte 0 counts as having no error.
    if (block.Bit(0, 4).value_or(false))
        ShowModuleErrorBalloon();
    if (FWindow.FModuleType == 53)
        EtherCatStatus(block);
    // The device state is the index: 0 is yellow, 1 green and 2 red. A higher state leaves the
    // panel alone but is still logged below.
    static const struct {
        QColor Colour;
        int TextId;
    } states[] = {{Qt::yellow, 4076}, {Qt::green, 4077}, {Qt::red, 4078}};
    const auto state = block.Byte(14);
    if (!state)
        return;
    if (*state < std::size(states)) {
        Paint(EIPStatus, states[*state].Colour);
        EIPStatus->setText(QString::fromStdString(LanguageText(states[*state].TextId)));
    }
    // The log line needs bytes 12 to 15. A block of 15 bytes stops here without its state being
    // remembered, so a longer block can still log that state later.
    if (*state == LastEthernetDeviceState || !block.Holds(12, 4))
        return;
    std::vector<std::string> texts;
    for (int id = 4109; id <= 4113; ++id)
        texts.push_back(LanguageText(id));
    for (const std::string& line : EthernetStatusLogLines(texts, block.Data[12], block.Data[13], *state, block.Data[15]))
        meEtherNetIPDB->appendPlainText(QString::fromStdString(line));
    LastEthernetDeviceState = *state;
}

void TModulePages::EtherCatStatus(TStatusBlock block)
{
    // Paint changes only the Window colour, so the palette's Button colour still serves as the
    // neutral colour when the bit is off.
    if (const auto clocks = block.Bit(1, 2))
        Paint(FWindow.pnDistClk, *clocks ? QColor(Qt::green) : FWindow.pnDistClk->palette().color(QPalette::Button));
    // Register 237 stays in the cyclic reads; its bit 0 lights the motor sync lamp.
    FWindow.ComQueue().QueueReadRegister(FWindow.FMotorAddress, 237, 0, true, 4);
    if (const auto esm = block.Byte(4))
        lblESMState->setText(QString::fromStdString(LanguageText(EsmStateTextId(*esm))));
    if (const auto cia = block.Byte(5))
        lblCIA402State->setText(QString::fromStdString(LanguageText(Cia402StateTextId(*cia))));
    if (const auto op = block.Byte(6))
        lblOPState->setText(QString::fromStdString(LanguageText(OpStateTextId(*op))));
}

void TModulePages::ShowModuleErrorBalloon()
{
    // The error bit may come with each status message. The flag keeps the balloon from being
    // raised again while it is up.
    if (FModuleErrorBalloonShowing)
        return;
    if (!FModuleErrorBalloonTimer) {
        FModuleErrorBalloonTimer = new QTimer(FWindow.pcParams);
        FModuleErrorBalloonTimer->setSingleShot(true);
        FModuleErrorBalloonTimer->setInterval(ModuleErrorBalloonMs);
        QObject::connect(FModuleErrorBalloonTimer, &QTimer::timeout, [this] { HideModuleErrorBalloon(); });
    }
    FModuleErrorBalloonShowing = true;
    QWidget* anchor = FWindow.CategoryPanel2 ? static_cast<QWidget*>(FWindow.CategoryPanel2) : FWindow.pcParams;
    const int up = FWindow.imMotor ? FWindow.imMotor->height() / 2 : 0;
    // The balloon points to the bottom of the anchor, raised by half the picture's height: 200
    // high with a picture of 60 gives y = 170.
    const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() - up));
    const QString title = QString::fromStdString(LanguageText(2101)).toHtmlEscaped();
    // Escaping has to come before the line breaks are replaced, or the break tags themselves would
    // be shown as text.
    const QString body = QString::fromStdString(LanguageText(2102)).toHtmlEscaped().replace('\n', "<br>");
    QToolTip::showText(at, "<b>" + title + "</b><br>" + body, anchor, {}, ModuleErrorBalloonMs);
    FModuleErrorBalloonTimer->start();
}

void TModulePages::HideModuleErrorBalloon()
{
    FModuleErrorBalloonShowing = false;
    if (FModuleErrorBalloonTimer)
        FModuleErrorBalloonTimer->stop();
    QToolTip::hideText();
}

// With both ids reset, the next WMEthernetAddress searches for the controls again instead of using
// the old ones.
void TModulePages::ForgetModuleLamps()
{
    FInputsLamp = NoControlId;
    FOutputsLamp = NoControlId;
}

// With the bytes at zero the FS dialog opens without an address, as 0 - 1 is -1, until a new
// status arrives.
void TModulePages::ForgetModuleStatus()
{
    FFSStatus.fill(0);
    FFSStatusLength = 0;
}

void TModulePages::WMEthernetAddress(const TMessage& message)
{
    // The controls may have gone with a family switch: they are found by id each time, and
    // looked up again (no value passed) while neither is there.
    CParamControl* inputs = CParamControl::FindById(FInputsLamp);
    CParamControl* outputs = CParamControl::FindById(FOutputsLamp);
    if (!inputs && !outputs) {
        outputs = FWindow.FindControlByRegisterAndCaption(4103, "Outputs");
        inputs = FWindow.FindControlByRegisterAndCaption(4143, "Inputs");
        FOutputsLamp = outputs ? outputs->Id() : NoControlId;
        FInputsLamp = inputs ? inputs->Id() : NoControlId;
    } else {
        // The second byte of WParam is the inputs and the lowest the outputs: 0x0305 sets inputs
        // to 3 and outputs to 5.
        if (inputs)
            inputs->SetValue(static_cast<std::int32_t>((message.WParam >> 8) & 0xFF));
        if (outputs)
            outputs->SetValue(static_cast<std::int32_t>(message.WParam & 0xFF));
    }
    // The addresses are optional. When present, LParam points to 12 bytes, four for each label,
    // with the low byte first.
    if (message.LParam == 0)
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.LParam);
    QLabel* labels[] = {lblIP_IST, lblSM_IST, lblGW_IST};
    for (std::size_t i = 0; i < 3; ++i)
        labels[i]->setText(QString::fromStdString(DottedNumber(LittleEndian32(bytes + 4 * i))));
}

} // namespace vx
