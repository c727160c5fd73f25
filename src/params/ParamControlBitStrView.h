#pragma once
// Kind 15: the error and status list. It lists the texts of the set bits in the order they came
// up; four or more lines rotate as a ticker; the pointer over a line shows its help text in a
// popup. A text that comes up while the list's group is collapsed opens the group.
#include "params/Form1.h"
#include "params/ParamControlBits.h"
#include "params/TickerMemo.h"
#include "params/StatusTextList.h"

#include <QPointer>

#include <map>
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
    // String ids of the bits' help texts in place of HintId + bit; a bit without an id then
    // offers none. Takes effect for the bits that come up from now on.
    void SetHelpIds(std::map<int, int> idOfBit) { FHelpIds = std::move(idOfBit); FOwnHelpIds = true; }

private:
    void ShowLines();
    std::string HelpText(int bit) const;

    QPointer<TTickerMemo> FMemo;
    QPointer<QTimer> FTicker;
    QPointer<TForm1> FPopup;
    std::unique_ptr<TStatusTextList> FList;
    int FExpandGroup = 0;
    std::map<int, int> FHelpIds;
    bool FOwnHelpIds = false;
};

} // namespace vx
