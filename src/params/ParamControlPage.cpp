/*
 * Adds a tab with a scrollable content area to the parent tab widget and offers that area as the
 * parent for rows. If the parent is not a tab widget, no sheet is made and GetClientParent hands
 * back the parent itself. Layout shows or hides the whole tab and restarts the row position.
 */
#include "params/ParamControlPage.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {

void CParamControlPage::Create(const InitParamRow& row)
{
    auto* pages = qobject_cast<QTabWidget*>(FParent.data());
    FNoSheet = pages == nullptr;
    if (FNoSheet)
        return;
    auto* sheet = new QWidget;
    FSheet = sheet;
    pages->addTab(sheet, CaptionText());
    FOwnedControls.emplace_back(sheet);

    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    FScrollBox = new QScrollArea(sheet);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    // For a page this column holds scroll bar bits: 1 allows the vertical bar, 2 the horizontal, 3
    // both and 0 neither.
    const int scrollBars = row[colRegister].Int;
    FScrollBox->setVerticalScrollBarPolicy((scrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    FScrollBox->setHorizontalScrollBarPolicy((scrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    layout->addWidget(FScrollBox);
    // The rows are placed absolutely on the content; the page layout sizes it to them.
    auto* content = new QWidget;
    content->resize(pages->width(), pages->height());
    FScrollBox->setWidget(content);
    FScrollBox->setWidgetResizable(false);
}

QWidget* CParamControlPage::GetClientParent() const
{
    if (FNoSheet || !FScrollBox)
        return FParent;
    return FScrollBox->widget();
}

int CParamControlPage::TabIndex() const
{
    auto* pages = qobject_cast<QTabWidget*>(FParent.data());
    // Looked up each time, since a tab's index changes when others are inserted or removed; -1
    // means there is no sheet.
    return pages && FSheet ? pages->indexOf(FSheet) : -1;
}

QPoint CParamControlPage::Layout(bool visible, int x, int y)
{
    const int index = TabIndex();
    if (index >= 0) {
        qobject_cast<QTabWidget*>(FParent.data())->setTabVisible(index, visible);
        // The page goes back to its top whenever it is laid out.
        if (FScrollBox && FScrollBox->verticalScrollBar()->value() != 0)
            FScrollBox->verticalScrollBar()->setValue(0);
    }
    // The incoming position is dropped, as a page's rows start at the top left of its own content.
    return QPoint(5, -1);
}

} // namespace vx
