#pragma once
// "Set mode": the operating mode an element sets, chosen from the motor family's list. Cell 0
// holds the item index, 0xFF for none.
#include "plov/ProgramElement.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vx {

class IPlovPrompt;

class TPlovWareSetMode : public QDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareSetMode(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Rebuilds the mode list with nothing chosen.
    void SetMotorType(int family);
    void LoadCells(const TElementCells& cells);
    void SaveCells(TElementCells& cells) const;
    void OKButtonClick();
    void FormShow();

    // -1 when no mode is chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    QRadioButton* Item(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    QGroupBox* Mode() const { return FMode; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetItems(const std::vector<const char*>& items, int groupHeight);

    IPlovPrompt& FPrompt;
    QGroupBox* FMode = nullptr;
    QButtonGroup* FGroup = nullptr;
    std::vector<QRadioButton*> FItems;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

} // namespace vx
