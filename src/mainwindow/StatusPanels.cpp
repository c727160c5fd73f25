/*
 * Paints the warning text and, beside it, either the status text or a progress bar. The owner sets
 * the texts, widths and percent as plain state, and paintEvent reads them all afresh each time.
 * Setting a value does not itself ask for a repaint, so a change shows with the next paint event.
 */
#include "mainwindow/StatusPanels.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace vx {

TStatusPanels::TStatusPanels(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("stbInfoPanels");
    setMinimumHeight(fontMetrics().height() + 4);
}

void TStatusPanels::SetWarningText(std::string text)
{
    // The text is stored before the signal goes out, so a receiver that reads WarningText()
    // already sees the new one.
    FWarningText = std::move(text);
    emit WarningTextSet(FWarningText);
}

bool TStatusPanels::PrefixColour(char letter, QColor& colour, bool& bold)
{
    bold = false;
    switch (letter) {
    case 'G': colour = QColor(0x00, 0x80, 0x00); return true;
    case 'R': colour = QColor(0xFF, 0x00, 0x00); return true;
    case 'B': colour = QColor(0x00, 0x00, 0xFF); bold = true; return true;
    case 'O': colour = QColor(0xFF, 0xFF, 0x00); return true;
    default: return false;
    }
}

int TStatusPanels::TextWidth(const std::string& text) const
{
    return fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void TStatusPanels::DrawText(QPainter& painter, const QRect& rect, const std::string& text, int xOffset)
{
    if (text.size() == 1)
        return;
    std::string shown = text == "0" ? std::string() : text;
    QFont font = painter.font();
    QColor colour = palette().color(QPalette::WindowText);
    bool bold = false;
    // An unknown letter keeps the palette's text colour and normal weight, but it is still cut off
    // below like the known ones.
    if (!shown.empty())
        PrefixColour(shown[0], colour, bold);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    // Clipping keeps a scrolled or long text from running into the other panel.
    painter.setClipRect(rect);
    const QString drawn = shown.size() > 1 ? QString::fromStdString(shown.substr(1)) : QString();
    painter.drawText(rect.left() + xOffset + 1, rect.top() + painter.fontMetrics().ascent() + 1, drawn);
    painter.setClipping(false);
}

// The caption is drawn twice at the same place, white clipped to the filled part and blue clipped
// to the rest, so its colour changes exactly at the bar's edge. With a width of 200 and 25
// percent, the first 50 pixels are filled.
void TStatusPanels::DrawProgress(QPainter& painter, const QRect& rect)
{
    const QString caption = QString::fromStdString(FProgressCaption);
    const int captionWidth = painter.fontMetrics().horizontalAdvance(caption);
    const int x = (rect.width() - captionWidth) / 2;
    const int filled = FProgressPercent * rect.width() / 100;
    const QRect done(rect.left(), rect.top(), filled, rect.height());
    painter.fillRect(done, Qt::blue);
    const QPoint at(rect.left() + x, rect.top() + 1 + painter.fontMetrics().ascent());
    painter.setClipRect(done);
    painter.setPen(Qt::white);
    painter.drawText(at, caption);
    painter.setClipRect(QRect(rect.left() + filled, rect.top(), rect.width() - filled, rect.height()));
    painter.setPen(Qt::blue);
    painter.drawText(at, caption);
    painter.setClipping(false);
}

void TStatusPanels::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The warning panel is held between 0 and the widget's width. At 300 wide with a warning width
    // of 50, the status panel starts at 52 and is 248 wide.
    const int warningWidth = std::max(0, std::min(FWarningWidth, width()));
    const QRect warning(0, 0, warningWidth, height());
    const QRect status(warningWidth + 2, 0, width() - warningWidth - 2, height());
    DrawText(painter, warning, FWarningText, FScrollOffset);
    if (FProgressPercent >= 0)
        DrawProgress(painter, status);
    else
        DrawText(painter, status, FStatusText, 2);
}

void TStatusPanels::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked();
}

} // namespace vx
