#pragma once
// Kind 9: opens a tab sheet with a scroll area on the parameter page control; the rows after it
// go on the scroll area. On a parent that is no page control (the status and test panels'
// "DummyPage") it makes nothing.
#include "params/ParamControl.h"

#include <QPointer>

#include <QScrollArea>
#include <QTabWidget>

namespace vx {

class CParamControlPage : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 0; }
    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    // Where the rows after this one go: the parent when no sheet was made, else the scroll
    // area's content.
    QWidget* GetClientParent() const;

    bool NoSheet() const { return FNoSheet; }
    QWidget* Sheet() const { return FSheet; }
    QScrollArea* ScrollBox() const { return FScrollBox; }

private:
    int TabIndex() const;

    bool FNoSheet = true;
    QPointer<QWidget> FSheet;
    QPointer<QScrollArea> FScrollBox;
};

} // namespace vx
