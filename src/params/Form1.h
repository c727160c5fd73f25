#pragma once
// The borderless popup of the status text list: one label that shows the help text of the
// line under the pointer.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace vx {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    QLabel* Label1;
};

} // namespace vx
