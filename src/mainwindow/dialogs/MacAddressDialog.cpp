/*
 * Takes a hardware address and a serial number through masked fields and leaves them as numbers in
 * three members. Button1Click decodes the address, calls TakeSerialNumber and only then closes the
 * dialog, so an accepted result has all three set. Enter in the address field does the same
 * through eventFilter, while Enter in the serial field only takes that number.
 */
#include "mainwindow/dialogs/MacAddressDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

namespace {
int HexDigit(QChar c)
{
    const char ch = c.toLatin1();
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    // Letters past F get through the input mask, so they are counted as 0.
    return 0;
}
} // namespace

TForm7::TForm7(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form7");
    setWindowTitle("MAC Address change");
    resize(244, 196);
    Label1 = new QLabel("MAC ADR:", this);
    Label1->move(16, 20);
    edMAC = new QLineEdit(this);
    edMAC->setGeometry(16, 38, 200, 22);
    edMAC->setInputMask(">nn:nn:nn:nn:nn:nn;0");
    Label2 = new QLabel("Serial number", this);
    Label2->move(16, 76);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setGeometry(16, 94, 100, 28);
    MaskEdit1->setInputMask("00000; ");
    QFont bold = MaskEdit1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    MaskEdit1->setFont(bold);
    Button1 = new QPushButton("Ok", this);
    Button1->setGeometry(84, 150, 75, 25);
    Button1->setAutoDefault(false);
    edMAC->installEventFilter(this);
    MaskEdit1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm7::Button1Click()
{
    // displayText keeps the colons and fills blanks with 0, so byte i starts at character 3 * i;
    // text() would drop the blanks and shift the positions.
    const QString text = edMAC->displayText();
    int bytes[6] = {};
    for (int i = 0; i < 6; ++i) {
        const int at = i * 3;
        bytes[i] = at + 1 < text.size() ? HexDigit(text[at]) * 16 + HexDigit(text[at + 1]) : 0;
    }
    // The first byte typed is the lowest: 01:02:03:04:05:06 gives 0x0201 here and 0x06050403
    // below.
    FEthAddrHigh = static_cast<std::uint16_t>(bytes[0] + bytes[1] * 256);
    FEthAddrLow = static_cast<std::uint32_t>(bytes[2]) + static_cast<std::uint32_t>(bytes[3]) * 256u +
                  static_cast<std::uint32_t>(bytes[4]) * 65536u + static_cast<std::uint32_t>(bytes[5]) * 16777216u;
    TakeSerialNumber();
    done(QDialog::Accepted);
}

void TForm7::TakeSerialNumber()
{
    bool ok = false;
    const int number = MaskEdit1->text().remove(' ').toInt(&ok);
    FSerialNumber = ok ? number : 0;
    // Blank and zero input both end here, and the field then shows the zero that was stored.
    if (FSerialNumber == 0)
        MaskEdit1->setText("00000");
}

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edMAC)
                Button1->click();
            else if (watched == MaskEdit1)
                TakeSerialNumber();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
