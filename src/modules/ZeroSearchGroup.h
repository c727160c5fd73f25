#pragma once
// The zero-search group of the Tests page: where the sensor or stop position lies against the
// index pulse, as a dot on a circle that stands for one revolution, and the start of a zero
// search. The large circle's panel (the window's paBigVoxZero) lies over the small circle; the
// family switch shows it for every family but 0.
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

namespace vx {

class TfrmVeltrix;
class TLanguageTargets;

class TZeroSearchGroup {
public:
    explicit TZeroSearchGroup(TfrmVeltrix& window);

    // The value of the family's zero-search position register.
    void ShowZeroSearchAngle(int value);
    // The button and the menu item: the commanded search of the mode the home mode register
    // holds.
    void Startzerosearch1Click();
    void RegisterTexts(TLanguageTargets& targets);

    QGroupBox* GroupBox3 = nullptr;
    QLabel* imZeroCircle = nullptr;
    QLabel* imCircle = nullptr;
    QLabel* imZeroCircleBig = nullptr;
    QLabel* imCircle2 = nullptr;
    QLabel* Label31 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label28 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* btnStartZero = nullptr;
    QAction* Startzerosearch1 = nullptr;

    static constexpr int DotSize = 10;

private:
    void BuildLegend();
    void BuildBigPanel();
    void AddMenuItem();

    TfrmVeltrix& FWindow;
};

} // namespace vx
