#pragma once
// A pair of small arrow buttons, one above the other, that report a step up or down.
#include <QWidget>

class QToolButton;

namespace vx {

class TUpDownButtons : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 17;
    static constexpr int DefaultHeight = 20;

    explicit TUpDownButtons(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void stepped(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* FUp;
    QToolButton* FDown;
};

} // namespace vx
