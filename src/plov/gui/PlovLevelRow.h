#pragma once
// One signal of a multiple input or output condition: its name and the choices "High", "Low"
// and "Don't care" (checked at first).
#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace vx {

class TPlovLevelRow : public QWidget {
    Q_OBJECT
public:
    enum EChoice { High = 0, Low = 1, DontCare = 2 };
    static constexpr int Height = 19;

    TPlovLevelRow(const QString& caption, QWidget* parent);

    EChoice Choice() const;
    void SetChoice(EChoice choice);
    // From a level bit and a care bit: "Don't care" without the care bit.
    void SetBits(bool high, bool care) { SetChoice(!care ? DontCare : high ? High : Low); }
    bool LevelBit() const { return Choice() == High; }
    bool CareBit() const { return Choice() != DontCare; }
    QRadioButton* Button(EChoice choice) const;
    QLabel* Caption() const { return FCaption; }

private:
    QLabel* FCaption;
    QButtonGroup* FGroup;
};

} // namespace vx
