#pragma once
// A group box of radio buttons in one or more columns, filled column by column, one item checked
// or none; Clicked reports a choice the user made, never one set by SetItemIndex.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace vx {

class TPlovRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TPlovRadioGroup(const QString& caption, const QStringList& items, QWidget* parent, int columns = 1);

    // The items in place of the former ones, none checked.
    void SetItems(const QStringList& items);
    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    // -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const { return FButtons.at(static_cast<std::size_t>(index)); }
    QStringList Items() const;
    // A control on the item's line, right of it.
    void PlaceBeside(int index, QWidget* control);

signals:
    void Clicked(int index);

private:
    QButtonGroup* FGroup;
    QGridLayout* FLayout;
    int FColumns;
    std::vector<QRadioButton*> FButtons;
};

} // namespace vx
