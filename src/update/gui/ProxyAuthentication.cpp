/*
 * Builds a small login dialog and uses it to answer a proxy's request for credentials. The handler
 * takes the request from the message, shows the dialog modally and writes the input straight into
 * the sender's request, with the message result telling whether it did. The request must therefore
 * stay alive until the handler returns.
 */
#include "update/gui/ProxyAuthentication.h"

#include "ui/ModalRun.h"
#include "web/ProxyLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TfrmProxyAuthentication::TfrmProxyAuthentication(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmProxyAuthentication");
    setWindowTitle("Proxy authentication");
    setModal(true);
    lblProxy = new QLabel(this);
    lblProxy->setObjectName("lblProxy");
    edUser = new QLineEdit(this);
    edUser->setObjectName("edUser");
    edPassword = new QLineEdit(this);
    edPassword->setObjectName("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btnCancel->setObjectName("btnCancel");
    // The button box turns the roles of its buttons into accepted and rejected, which end the
    // dialog with the code that RunModal's caller compares.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("User name", edUser);
    form->addRow("Password", edPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProxy);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TfrmProxyAuthentication::~TfrmProxyAuthentication()
{
    // Leave no copy of the password in the widget's memory longer than needed.
    edPassword->clear();
}

void HandleProxyAuthentication(QWidget* parent, TMessage& message)
{
    // Set first, so that a missing request and a cancelled dialog both return as refused, with the
    // credentials untouched.
    message.Result = 0;
    auto* request = reinterpret_cast<TProxyAuthRequest*>(message.WParam);
    if (!request)
        return;
    TfrmProxyAuthentication dialog(parent);
    dialog.lblProxy->setText(QString::fromStdString("The proxy " + request->Proxy + " wants a login."));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    // The fields are copied while the dialog still exists; its destructor clears the password
    // field on return.
    request->Credentials.User = dialog.edUser->text().toStdString();
    request->Credentials.Password = dialog.edPassword->text().toStdString();
    message.Result = 1;
}

} // namespace vx
