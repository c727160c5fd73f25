#pragma once
// "Register Trace": an empty always-on-top form with a scroll box; nothing fills or shows it.
#include <QDialog>

class QScrollArea;

namespace vx {

class TRegTrace : public QDialog {
    Q_OBJECT
public:
    explicit TRegTrace(QWidget* parent = nullptr);
    QScrollArea* ScrollBox1;
};

} // namespace vx
