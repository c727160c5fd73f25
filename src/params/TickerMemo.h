#pragma once
// The read-only text of the status list: lines drawn one below the other, scrolled up by a
// pixel offset, reporting the pointer's entry, movement and exit.
#include <QStringList>
#include <QWidget>

namespace vx {

class TTickerMemo : public QWidget {
    Q_OBJECT
public:
    explicit TTickerMemo(QWidget* parent = nullptr);

    void SetLines(const QStringList& lines, int scrollOffset);
    const QStringList& Lines() const { return FLines; }
    int ScrollOffset() const { return FScrollOffset; }
    // The height of one line in pixels (the font's pixel size).
    int LineHeight() const;

signals:
    void pointerEntered();
    void pointerLeft();
    void pointerMoved(QPoint pos, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QStringList FLines;
    int FScrollOffset = 0;
};

} // namespace vx
