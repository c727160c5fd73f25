#pragma once
// The connecting splash: a small window that says on which port and at which rate the program
// is searching for a motor, with a button that opens the connection trouble-shooting guide.
#include "platform/Messages.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace vx {

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner = nullptr);

    WindowId FOwnerWindow = NoWindow;
    int FComPort = 1;
    int FBaudRate = 19200;
    // The user dismissed the splash; it stays hidden until the main window clears this.
    bool FSuppressed = false;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Image1;
    QTextEdit* Memo1;
    QPushButton* Button1;

    void Button1Click();
    // Places the labels in one line, 5 pixels apart.
    void LayoutLabels();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vx
