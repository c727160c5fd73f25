#pragma once
// "Proxy authentication": the user name and the password a proxy asks for, and the handler of
// WM_VX_PROXYAUTH that each window running a web thread calls.
#include "platform/Messages.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class TfrmProxyAuthentication : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProxyAuthentication(QWidget* parent = nullptr);
    ~TfrmProxyAuthentication() override;

    QLabel* lblProxy;
    QLineEdit* edUser;
    QLineEdit* edPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// Asks for the login the message's request wants (shown modally through RunModal) and answers:
// Result 1 with the request's credentials filled on OK, 0 on Cancel.
void HandleProxyAuthentication(QWidget* parent, TMessage& message);

} // namespace vx
