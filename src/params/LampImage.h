#pragma once
// The picture of a lamp row: reports the pointer's position and clicks in its own coordinates.
#include <QLabel>

namespace vx {

class TLampImage : public QLabel {
    Q_OBJECT
public:
    explicit TLampImage(QWidget* parent = nullptr);

signals:
    void pointerMoved(QPoint pos);
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace vx
