#pragma once
// "DeviceNet Parameters": the module's baud rate and node id; the caller sets and reads the
// two selections.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vx {

class TfrmDeviceNetParameters : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDeviceNetParameters(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* cbBaudrate;
    QLabel* Label2;
    QComboBox* cbNode;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace vx
