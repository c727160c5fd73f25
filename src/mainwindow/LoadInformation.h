#pragma once
// The load-information box: one large red text with an OK button, sized to the text.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace vx {

class TfrmLoadInformation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoadInformation(QWidget* parent = nullptr);
    void ShowInformation(const std::string& text, const std::string& caption);

    QLabel* lblText;
    QPushButton* btnOk;
};

extern TfrmLoadInformation* frmLoadInformation;

} // namespace vx
