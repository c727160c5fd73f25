#pragma once
// Kind 15: the error and status list. It lists the texts of the set bits in the order they came
// up; four or more lines rotate as a ticker; the pointer over a line shows its help text in a
// popup. A text that comes up while the list's group is collapsed opens the group.
#include "params/Form1.h"
#include "params/ParamControlBits.h"
#include "params/TickerMemo.h"
#include "params/StatusTextList.h"

#include <QPointer>

#include <memory>

#include <QTimer>

namespace vx {


class CParamControlBitStrView : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;
    ~CParamControlBitStrView() override;

    int GetHeight() const override { return 10; }
    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    void TickerTimer();
    void MemoMouseEnter();
    void MemoMouseLeave();
    void MemoMouseMove(QPoint pos, QPoint globalPos);

    TTickerMemo* Memo() const { return FMemo; }
    QTimer* Ticker() const { return FTicker; }
    TForm1* Popup() const { return FPopup; }
    const TStatusTextList& List() const { return *FList; }
    int ExpandGroup() const { return FExpandGroup; }

private:
    void ShowLines();

    QPointer<TTickerMemo> FMemo;
    QPointer<QTimer> FTicker;
    QPointer<TForm1> FPopup;
    std::unique_ptr<TStatusTextList> FList;
    int FExpandGroup = 0;
};

} // namespace vx
