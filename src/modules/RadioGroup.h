#pragma once
// A group box of radio buttons made from a list of item texts, one item checked or none.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QRadioButton;
class QVBoxLayout;

namespace vx {

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    void ClearItems();
    void AddItem(const QString& text);
    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    QString ItemText(int index) const;
    // -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QVBoxLayout* FLayout;
    std::vector<QRadioButton*> FButtons;
};

} // namespace vx
