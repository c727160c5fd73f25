#pragma once
// "Company Info": the maker's name and address, a link to its web page and one to its e-mail
// address; Ctrl+F12 switches the internal mode and tells the main window.
#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace vx {

// The address as an http or https URL with a host; an invalid URL for anything else.
QUrl WebLinkUrl(const std::string& address);

class TCompanyBox : public QDialog {
    Q_OBJECT
public:
    explicit TCompanyBox(QWidget* parent = nullptr);

    void lblHomePageClick();
    void lblEmailClick();
    void ToggleInternalMode();

    bool FInternalMode = false;
    WindowId FNotifyWindow = NoWindow;
    // Opens a link; the desktop's handler unless a test replaces it.
    std::function<bool(const QUrl&)> FOpenUrl;

    QFrame* Bevel1;
    QLabel* lblInfo;
    QLabel* Label3;
    QLabel* lblEmail;
    QLabel* Label1;
    QLabel* lblHomePage;
    QLabel* Label2;
    QPushButton* OKBtn;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx
