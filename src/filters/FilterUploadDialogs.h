#pragma once
// The two dialogs of a filter upload: the warning that the position is zeroed, which the
// technician may silence for the rest of the program run, and the note on rescaling when the
// sample-time divider changes, with the choice of rescaling the general-purpose registers.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vx {

class TFilterLoadWarningForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterLoadWarningForm(QWidget* parent = nullptr);

    QLabel* lblWarningTxt;
    QCheckBox* chkDoNotShowAgain;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // Centred on the window at the top of its owners (the main window, which owns the selector).
    void showEvent(QShowEvent* event) override;
};

class TfrmScaleFilterInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScaleFilterInfo(QWidget* parent = nullptr);

    QLabel* lblScaleFilterInfo;
    QCheckBox* cbVnScaleFlash;
    QCheckBox* cbAnScaleFlash;
    QPushButton* btScaleOK;
    // The check states when it last closed; false until then.
    bool ScaleVelocityRegisters = false;
    bool ScaleAccelerationRegisters = false;

    void done(int result) override;
};

} // namespace vx
