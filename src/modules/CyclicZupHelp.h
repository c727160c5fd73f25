#pragma once
// The help window of the Ethernet page's cyclic words: the texts in a tall group box that the
// scroll bar moves 4 pixels per step. One instance; the position stays between showings.
#include <QDialog>

class QGroupBox;
class QLabel;
class QScrollBar;
class QTextEdit;

namespace vx {

class TfrmCyclicZupHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCyclicZupHelp(QWidget* parent = nullptr);
    void ScrollBar1Change(int position);
    // How far the contents are moved up, in pixels.
    int ContentsOffset() const { return FPrevious * 4; }

    QScrollBar* ScrollBar1;
    QGroupBox* GroupBox1;
    QLabel* Image1;
    QLabel* Image2;
    QTextEdit* Memo1;
    QTextEdit* Memo2;
    QTextEdit* Memo3;

private:
    int FPrevious = 0;
};

} // namespace vx
