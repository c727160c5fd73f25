#pragma once
// The connection trouble-shooting guide and the RS232 cable schematic it shows.
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace vx {

class TfrmRS232Inter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRS232Inter(QWidget* parent = nullptr);
    QLabel* imSchematic;
    QLabel* Label1;
    QPushButton* btnClose;
};

class TfrmConnHelp : public QDialog {
    Q_OBJECT
public:
    // The result of "Load motor firmware" for each motor of the choice.
    static int ResultForItem(int item);

    explicit TfrmConnHelp(QWidget* parent = nullptr);

    void ComboBox1Change();
    void btnSchematicClick();
    void btnAutoScanClick();

    // The main window's auto scan, run while the guide stays open.
    std::function<void()> FAutoScan;
    // Built when it is first shown.
    TfrmRS232Inter* FSchematic = nullptr;

    QTextEdit* Memo1;
    QTextEdit* Memo2;
    QTextEdit* Memo3;
    QTextEdit* Memo4;
    QPushButton* btnSchematic;
    QPushButton* btnAutoScan;
    QComboBox* ComboBox1;
    QPushButton* Button3;
    QPushButton* btnClose;
    QLabel* Label1;
    // The modal result Button3 ends the guide with.
    int FButton3Result = 100;
};

} // namespace vx
