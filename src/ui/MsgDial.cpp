/*
 * Shows a message dialog with an icon and one, two or three buttons, and returns which one was
 * pressed. The form is built once with all its controls, and ShowMsgDial refits it for each
 * message: texts, visible buttons, icon, then the modal run. The answer travels through FResult,
 * which the button handlers set before closing the dialog.
 */
#include "ui/MsgDial.h"

#include "ui/ModalRun.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace vx {

TForm2* Form2 = nullptr;

namespace {
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form2");
    setWindowTitle("MsgDial");
    // CustomizeWindowHint switches off the default title bar buttons, so the title shows without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(278, 217);
    Image1 = new QLabel(this);
    // The icons are drawn at the picture's top left, so the picture starts inside the dialog.
    Image1->setGeometry(34, 16, 199, 133);
    Label1 = new QLabel(this);
    Label1->move(8, 107);
    Button1 = new QPushButton("Ok", this);
    Button1->setGeometry(55, 184, 75, 25);
    Button2 = new QPushButton("Ok", this);
    Button2->setGeometry(112, 184, 75, 25);
    Button3 = new QPushButton("Cancel", this);
    Button3->setGeometry(169, 184, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { FResult = mdLeft; done(mdLeft); });
    connect(Button2, &QPushButton::clicked, this, [this] { FResult = mdMiddle; done(mdMiddle); });
    connect(Button3, &QPushButton::clicked, this, [this] { FResult = mdRight; done(mdRight); });
}

void TForm2::DrawIcon(int icon)
{
    FIcon = icon;
    QPixmap picture(Image1->size());
    picture.fill(Qt::transparent);
    // An index outside the list, such as -1, leaves the picture transparent, which also wipes the
    // icon of the previous message.
    if (icon >= 0 && icon < static_cast<int>(ilMsgIcon.size())) {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, ilMsgIcon[static_cast<std::size_t>(icon)]);
    }
    Image1->setPixmap(picture);
    Image1->repaint();
}

int ShowMsgDial(TForm2& dialog, const std::string& text, const std::string& caption, int layout, int icon,
                const std::string& left, const std::string& middle, const std::string& right)
{
    // The form is reused, so the old answer must go first: leaving with Escape runs no button
    // handler and then yields mdNone.
    dialog.FResult = mdNone;
    dialog.setWindowTitle(Q(caption));
    dialog.Label1->setText(Q(text));
    dialog.Label1->adjustSize();
    dialog.Button1->setText(Q(left));
    dialog.Button2->setText(Q(middle));
    dialog.Button3->setText(Q(right));
    // Layout 1 shows the middle button alone, layout 2 the left and right ones. The positions are
    // set anew because layout 3 moves the same buttons; any other value keeps the buttons of the
    // previous call.
    if (layout == 1 || layout == 2) {
        dialog.Button1->setVisible(layout == 2);
        dialog.Button3->setVisible(layout == 2);
        dialog.Button2->setVisible(layout == 1);
        dialog.Button1->move(39, dialog.Button1->y());
        dialog.Button3->move(153, dialog.Button3->y());
    } else if (layout == 3) {
        dialog.Button1->show();
        dialog.Button2->show();
        dialog.Button3->show();
        dialog.Button1->move(15, dialog.Button1->y());
        dialog.Button3->move(177, dialog.Button3->y());
    }
    dialog.DrawIcon(icon);
    // The return value is not used, so a modal hook that merely returns a number gives mdNone; a
    // click on a button does count.
    RunModal(dialog);
    // Brings the dialog's own result in line with FResult, whichever way it was closed.
    dialog.setResult(dialog.FResult);
    return dialog.FResult;
}

} // namespace vx
