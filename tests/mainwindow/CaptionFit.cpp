/*
 * Collects the texts of the main window that do not fit, as readable lines that a test can expect
 * to be empty. ClippedCaptionsOfFamily drives the window: it switches the family, lays the
 * controls out for one mask bit after another, walks the visible pages and gathers findings in a
 * set, so a text seen under several bits is listed once. The lamp names need a check of their own,
 * by font metrics against the lamp geometry. The window must already be shown, because hidden lamp
 * pictures are skipped.
 */
#include "CaptionFit.h"

#include "ClippedTexts.h"
#include "mainwindow/MainWindow.h"
#include "params/LampImage.h"
#include "params/ParamBitLamps3.h"

#include <QApplication>
#include <QTabWidget>

#include <set>

namespace vxtest {

std::vector<std::string> CrowdedLampNames(vx::TfrmVeltrix& window)
{
    std::vector<std::string> crowded;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const auto* lamps = dynamic_cast<const vx::CParamBitLamps3*>(window.Control(i));
        if (!lamps || !lamps->Image()->isVisible())
            continue;
        const vx::TLampGeometry& g = lamps->Geometry();
        QFont font = lamps->LabelFont();
        // Measured in bold, which usually runs wider, so a name has room in either weight.
        font.setBold(true);
        const QFontMetrics metrics(font);
        for (int k = 0; k < g.BitWidth; ++k) {
            const QString label = lamps->LampLabel(k);
            if (label == QStringLiteral("---"))
                continue;
            // The next row starts a lamp lower, and the smoothed edges of two names meet unless two
            // pixel rows stand between them.
            const QRect ink = metrics.tightBoundingRect(label).translated(g.ImageWidth + 2, lamps->LabelBaseline());
            const int room = lamps->Image()->width() - (g.ImageWidth + 2);
            // With a lamp height of 16, ink ending at row 14 passes and at row 15 counts as
            // crowded. A name exactly as wide as the room still fits.
            if (ink.top() < 0 || ink.bottom() >= g.ImageHeight - 1 || metrics.horizontalAdvance(label) > room)
                crowded.push_back("lamp name \"" + label.toStdString() + "\": rows " + std::to_string(ink.top()) +
                                  " to " + std::to_string(ink.bottom()) + " of " + std::to_string(g.ImageHeight) +
                                  ", width " + std::to_string(metrics.horizontalAdvance(label)) + " of " +
                                  std::to_string(room));
        }
    }
    return crowded;
}

void ShowEthernetModuleLamps(vx::TfrmVeltrix& window)
{
    for (const auto& [reg, caption] : {std::pair{4103, "Outputs"}, std::pair{4143, "Inputs"}})
        if (vx::CParamControl* lamps = window.FindControlByRegisterAndCaption(reg, caption))
            lamps->SetVisibility(0xFFFFFF);
    window.LayoutControls(0xFFFFFF);
    QApplication::processEvents();
}

std::vector<std::string> ClippedCaptionsOfFamily(vx::TfrmVeltrix& window, int family)
{
    window.SwitchMotorFamily(family);
    QApplication::processEvents();
    std::set<std::string> clipped;
    for (int bit = 0; bit < 24; ++bit) {
        // A single bit per round brings up rows that exclude each other and would not stand
        // together under a full mask.
        window.LayoutControls(1 << bit);
        for (int page = 0; page < window.pcParams->count(); ++page) {
            if (!window.pcParams->isTabVisible(page))
                continue;
            window.pcParams->setCurrentIndex(page);
            // The page's layout has to settle before its texts are measured.
            QApplication::processEvents();
            const std::string where = window.pcParams->tabText(page).toStdString() + ": ";
            for (const std::string& text : ClippedTexts(window.pcParams->widget(page)))
                clipped.insert(where + text);
            for (const std::string& item : ClippedListItems(window.pcParams->widget(page)))
                clipped.insert(where + "item " + item);
        }
        for (const std::string& text : ClippedTexts(window.paView))
            clipped.insert("status panel: " + text);
        for (const std::string& text : CrowdedLampNames(window))
            clipped.insert(text);
    }
    // The lamps of the Ethernet module's inputs and outputs stand only while it is fitted.
    ShowEthernetModuleLamps(window);
    for (const std::string& text : CrowdedLampNames(window))
        clipped.insert("Ethernet module " + text);
    return {clipped.begin(), clipped.end()};
}

} // namespace vxtest
