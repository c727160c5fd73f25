#pragma once
// The program's own message dialog: a text, a picture and one to three buttons with free
// captions. ShowMsgDial returns 1 for the left, 4 for the middle and 2 for the right button,
// 0 when the dialog closed without one.
#include "ui/LazyPixmaps.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace vx {

enum TMsgDialResult : int { mdNone = 0, mdLeft = 1, mdRight = 2, mdMiddle = 4 };

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Image1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    int FResult = mdNone;
    // The picture drawn last.
    int FIcon = -1;
    // The icons by index, given by the window that makes the dialog.
    TLazyPixmaps ilMsgIcon;

    void DrawIcon(int icon);
};

// The dialog made at start-up (null before).
extern TForm2* Form2;

int ShowMsgDial(TForm2& dialog, const std::string& text, const std::string& caption, int layout, int icon,
                const std::string& left, const std::string& middle, const std::string& right);

} // namespace vx
