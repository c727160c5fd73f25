#pragma once
// Takes the text of a remark row. The remark is stored as Windows-1252 text, so OK refuses
// characters that code page lacks.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class IPlovPrompt;

class TPlovWareComment : public QDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareComment(IPlovPrompt& prompt, QWidget* parent = nullptr);

    void FormShow();
    // The remark in Windows-1252, as the program stores it.
    std::string Remark() const;

    QLineEdit* Comment() const { return FComment; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    IPlovPrompt& FPrompt;
    QLabel* FLabel;
    QLineEdit* FComment;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

} // namespace vx
