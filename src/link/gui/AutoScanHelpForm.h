#pragma once
// The auto scan's help window: a fixed text and a Close button, shown modelessly.
#include <QDialog>

class QLabel;
class QPushButton;

namespace vx {

class TAutoScanHelpForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 428;
    static constexpr int ClientHeight = 296;

    explicit TAutoScanHelpForm(QWidget* mainForm = nullptr);
    ~TAutoScanHelpForm() override;

    QLabel* lblHelpText;
    QPushButton* btnClose;
};

// The help window made at start-up (null before).
extern TAutoScanHelpForm* AutoScanHelpForm;

} // namespace vx
