// Every row of the status list can be brought into view, at the window's start size and at the
// heights below it, where the motor panel is small and the list has least room.
#include "SessionKit.h"

#include "mainwindow/MainWindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QScrollArea>

#include <string>
#include <vector>

using namespace vxtest;

namespace {

// Scrolls every scroll area above the widget to it; the widget is then either wholly shown
// or named as cut.
bool BroughtIntoView(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
            area->ensureWidgetVisible(widget, 0, 0);
    QApplication::processEvents();
    return widget->visibleRegion() == QRegion(widget->rect());
}

std::vector<std::string> UnreachableStatusRows(vx::TfrmVeltrix& window)
{
    std::vector<std::string> cut;
    for (QWidget* row : window.paView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!row->isVisible() || row->width() <= 1 || row->height() <= 1)
            continue;
        // A break's line runs down the whole panel: not a row.
        if (qobject_cast<QFrame*>(row) && row->height() >= window.paView->height() - 5)
            continue;
        if (!BroughtIntoView(row))
            cut.push_back(row->metaObject()->className() + std::string(" at y ") + std::to_string(row->y()));
    }
    return cut;
}

class StatusListReach : public TSessionFixture, public testing::WithParamInterface<int> {};

TEST_P(StatusListReach, EveryRowCanBeScrolledIntoViewAtEachHeight)
{
    Create();
    Window->show();
    Window->SwitchMotorFamily(GetParam());
    for (int height : {800, 700, 600}) {
        Window->resize(1100, height);
        QApplication::processEvents();
        Window->FormResize();
        QApplication::processEvents();
        EXPECT_EQ(UnreachableStatusRows(*Window), std::vector<std::string>{}) << "height " << height;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StatusListReach, testing::Values(0, 1, 6, 14, 17, 46, 54, 70, 126));

} // namespace
