#pragma once
// The modal "Sampling" dialog that shows the state of a run and offers Abort.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace vx {

// The modal result of the dialog's Abort button.
constexpr int mrAbort = 3;

class TfrmTrigStatus : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrigStatus(QWidget* owner = nullptr);

    void SetStateText(const std::string& text);
    // Centres the dialog on the window it belongs to.
    void CentreOn(const QWidget* window);

    QLabel* Label1 = nullptr;
    QLabel* lblState = nullptr;
    QPushButton* btnAbort = nullptr;

signals:
    // Each state text as it is set, also when the next one follows before a repaint.
    void StateTextSet(const QString& text);
};

} // namespace vx
