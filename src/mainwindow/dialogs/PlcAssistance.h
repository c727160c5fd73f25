#pragma once
// "PLC Configuration assistance": the settings of a PLC tool for the Ethernet module, with two
// pictures that a scroll bar moves 4 pixels a step.
#include <QDialog>

class QGroupBox;
class QLabel;
class QScrollBar;
class QTextEdit;

namespace vx {

class TfrmPLCAssistance : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPLCAssistance(QWidget* parent = nullptr);
    void ScrollBar1Change(int position);

    QGroupBox* GroupBox1;
    QTextEdit* Memo1;
    QLabel* Image1;
    QLabel* Image2;
    QScrollBar* ScrollBar1;
};

} // namespace vx
