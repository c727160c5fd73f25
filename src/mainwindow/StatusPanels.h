#pragma once
// The two owner-drawn panels of the main window's status bar: the warning panel on the left,
// the status panel to its right. The first letter of each text picks its colour and is not
// drawn: G green, R red, B blue and bold, O yellow; a text of one letter draws nothing.
#include <QWidget>

#include <string>

namespace vx {

class TStatusPanels : public QWidget {
    Q_OBJECT
public:
    explicit TStatusPanels(QWidget* parent = nullptr);

    const std::string& WarningText() const { return FWarningText; }
    // Each text set is also told through WarningTextSet, however briefly it stands.
    void SetWarningText(std::string text);
    std::string FStatusText;
    int FWarningWidth = 50;
    int FScrollOffset = 0;
    // Progress bar in the status panel while the percent is 0 or more.
    int FProgressPercent = -1;
    std::string FProgressCaption;

    // The text width of a panel text as drawn (letter included, as the warning scroll measures).
    int TextWidth(const std::string& text) const;
    // The colour and weight of a prefix letter; false when the letter leaves the colour as it is.
    static bool PrefixColour(char letter, QColor& colour, bool& bold);

signals:
    void Clicked();
    void WarningTextSet(const std::string& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DrawText(QPainter& painter, const QRect& rect, const std::string& text, int xOffset);
    void DrawProgress(QPainter& painter, const QRect& rect);

    std::string FWarningText = "B";
};

} // namespace vx
