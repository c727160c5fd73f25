#pragma once
// The release notes window, which the firmware update dialog fills and shows.
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace vx {

class TfrmReleaseNotes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReleaseNotes(QWidget* parent = nullptr);
    QTextEdit* meRelNotes;
    QPushButton* Button1;
};

} // namespace vx
