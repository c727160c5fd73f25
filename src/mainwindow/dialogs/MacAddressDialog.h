#pragma once
// "MAC Address change": the Ethernet module's MAC address and serial number, read back by the
// module settings as two address words and a number.
#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    void Button1Click();
    void TakeSerialNumber();

    QLabel* Label1;
    QLineEdit* edMAC;
    QLabel* Label2;
    QLineEdit* MaskEdit1;
    QPushButton* Button1;

    std::uint16_t FEthAddrHigh = 0;
    std::uint32_t FEthAddrLow = 0;
    int FSerialNumber = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx
