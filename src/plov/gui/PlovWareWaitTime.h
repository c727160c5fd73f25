#pragma once
// "Wait Time": how many milliseconds an element waits. The motor counts them in 16 bits.
#include "plov/ProgramElement.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vx {

class IPlovPrompt;

class TPlovWareWaitTime : public QDialog {
    Q_OBJECT
public:
    static constexpr double MaxTime = 65535;

    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareWaitTime(IPlovPrompt& prompt, QWidget* parent = nullptr);

    void LoadCells(const TElementCells& cells);
    // Throws the conversion error for a text that is not a number, writing nothing.
    void SaveCells(TElementCells& cells) const;
    void FormShow();

    QLineEdit* Time() const { return FTime; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    IPlovPrompt& FPrompt;
    QLineEdit* FTime;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
