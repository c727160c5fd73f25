#pragma once
// The warning list: a title and an explanation for each set warning. In Close mode it lists
// every warning; in Ignore/Abort mode (before a save in the motor) it leaves warning 0 out.
#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;

namespace vx {

class TfrmWarningInfo : public QDialog {
    Q_OBJECT
public:
    using TTextSource = std::function<std::string(int id, const std::string& param)>;

    explicit TfrmWarningInfo(QWidget* parent = nullptr);

    void SetWarnings(const std::array<bool, 12>* flags, const std::array<std::string, 12>* params, int count);
    void SetCloseMode(bool close);
    void SetTextSource(TTextSource source) { FTexts = std::move(source); }
    std::string GetText(int id, const std::string& param) const;
    // Builds the labels, as showing does.
    void FillList();
    // The titles and explanations listed, in order.
    std::vector<std::string> ListedTexts() const;

    QLabel* Image1;
    QScrollArea* sbWarnings;
    QWidget* FListWidget;
    QPushButton* btnAbort;
    QPushButton* btnIgnore;
    QPushButton* btnClose;
    QTimer* Timer1;

    const std::array<bool, 12>* FFlags = nullptr;
    const std::array<std::string, 12>* FParams = nullptr;
    int FCount = 0;
    bool FCloseMode = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TTextSource FTexts;
};

} // namespace vx
