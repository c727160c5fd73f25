/*
 * Shows fixed contact lines and turns two plain labels into links by filtering their mouse events.
 * A release on a link reaches eventFilter, which calls the matching click method, and that hands a
 * URL to FOpenUrl. Separately, Ctrl+F12 flips FInternalMode, and the new state goes to
 * FNotifyWindow as a message if one is set.
 */
#include "mainwindow/dialogs/CompanyBox.h"

#include "ui/ProductInfo.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace vx {

namespace {
QLabel* LinkLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: blue; text-decoration: underline");
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
} // namespace

QUrl WebLinkUrl(const std::string& address)
{
    // StrictMode makes a malformed address invalid instead of letting Qt repair it.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme fails here, as do "file:" and "mailto:", so the mail link can't
    // go through this function.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    return url;
}

TCompanyBox::TCompanyBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("CompanyBox");
    setWindowTitle("Company Info");
    setFixedSize(320, 250);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setGeometry(8, 8, 304, 196);
    lblInfo = new QLabel(MakerAddressLines, this);
    lblInfo->setGeometry(20, 16, 280, 100);
    Label3 = new QLabel("E-mail:", this);
    Label3->move(20, 124);
    lblEmail = LinkLabel(MakerEmail, this);
    lblEmail->move(90, 124);
    Label1 = new QLabel("Homepage:", this);
    Label1->move(20, 146);
    lblHomePage = LinkLabel(MakerHomePage, this);
    lblHomePage->move(90, 146);
    Label2 = new QLabel(CopyrightLine, this);
    Label2->move(20, 176);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setDefault(true);
    OKBtn->setGeometry(122, 214, 75, 25);
    // Both click methods test this for empty before the call, since calling an empty std::function
    // throws.
    FOpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    lblEmail->installEventFilter(this);
    lblHomePage->installEventFilter(this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TCompanyBox::lblHomePageClick()
{
    // The built-in address only: the caption may come from a language library.
    const QUrl url = WebLinkUrl(MakerHomePage);
    if (url.isValid() && FOpenUrl)
        FOpenUrl(url);
}

void TCompanyBox::lblEmailClick()
{
    if (FOpenUrl)
        FOpenUrl(QUrl(QString("mailto:") + MakerEmail));
}

void TCompanyBox::ToggleInternalMode()
{
    FInternalMode = !FInternalMode;
    setWindowTitle(FInternalMode ? "Internal Halvex Mode" : "Company Info");
    // The flag travels in the last argument: 1 after the first toggle, 0 after the second.
    if (FNotifyWindow != NoWindow)
        PostMessage(FNotifyWindow, WM_VX_INTERNALMODE, 0, FInternalMode ? 1 : 0);
}

void TCompanyBox::keyReleaseEvent(QKeyEvent* event)
{
    // Other modifiers may be held too, since only the Ctrl bit is tested.
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier))
        ToggleInternalMode();
    QDialog::keyReleaseEvent(event);
}

bool TCompanyBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblHomePage)
            lblHomePageClick();
        else if (watched == lblEmail)
            lblEmailClick();
    }
    // The base result is returned, so a click isn't swallowed and the label still gets it.
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
