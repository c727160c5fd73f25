#pragma once
// The collapse button of a group heading: a red triangle, pointing right while the group is
// collapsed and down while it is expanded; nothing for a heading without a group.
#include <QWidget>

namespace vx {

class TCollapseButton : public QWidget {
    Q_OBJECT
public:
    TCollapseButton(int group, QWidget* parent = nullptr);

    int Group() const { return FGroup; }
    bool Collapsed() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int FGroup;
};

} // namespace vx
