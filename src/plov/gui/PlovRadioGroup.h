#pragma once
// A group box of radio buttons in one column, one item checked or none; Clicked reports a choice
// the user made, never one set by SetItemIndex.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace vx {

class TPlovRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TPlovRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    // -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const { return FButtons.at(static_cast<std::size_t>(index)); }

signals:
    void Clicked(int index);

private:
    QButtonGroup* FGroup;
    std::vector<QRadioButton*> FButtons;
};

} // namespace vx
