#pragma once
// The raw bytes of a "Binary command" element, typed as comma-separated integers.
#include "plov/ProgramElement.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class IPlovPrompt;

class TPlovWareBinaryCommand : public QDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareBinaryCommand(IPlovPrompt& prompt, QWidget* parent = nullptr);

    void SetCells(const TElementCells& cells);
    // Only after the dialog closed with OK: the text then converts and fits.
    void GetCells(TElementCells& cells) const;
    void OKButtonClick() { FAccepted = true; }
    void CancelButtonClick() { FAccepted = false; }
    // True when the dialog may close.
    bool FormCloseQuery();
    void FormShow();

    bool Accepted() const { return FAccepted; }
    QLineEdit* Code() const { return FCode; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    IPlovPrompt& FPrompt;
    bool FAccepted = false;
    QLabel* FLabel;
    QLineEdit* FCode;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
