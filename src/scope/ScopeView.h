#pragma once
// The scope drawing: renders the current sample set, an optional reference set behind it and
// the information box into an image, and keeps the scroll bar, the labels and the readout that
// go with it. Painting only; the window that hosts the image shows what it leaves here.
#include "link/SampleSetup.h"
#include "scope/ScopeLabels.h"
#include "scope/ScopeScaling.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace vx {

QColor ToQColor(TColor color);

// The row of the zero line in an image of the given height.
int ZeroRow(int height, double zeroPoint);

// Draws every visible channel of the set into the rectangle, each scaled to fill half its
// height, in the given colour or, with none, in the channel's own. Hidden channels are scaled
// too, so their labels stay current.
void DrawSet(QPainter& painter, TSampleSet& set, const QRect& rectangle, int zeroY, std::optional<TColor> colour);

struct TRedrawResult {
    // The reference's sample time differed from the current set's; it is no longer drawn and
    // the window owes the user the warning.
    bool ReferenceDropped = false;
};

class TScopeView {
public:
    TSampleSet* Current() const { return FCurrent; }
    void SetCurrent(TSampleSet* set) { FCurrent = set; }
    TSampleSet* Reference() const { return FReference; }
    void SetReference(TSampleSet* set) { FReference = set; }
    bool ShowInfoBox() const { return FShowInfoBox; }
    void SetShowInfoBox(bool show) { FShowInfoBox = show; }
    int Family() const { return FFamily; }
    void SetFamily(int family) { FFamily = family; }

    // The scroll bar as the last redraw left it; the window writes the user's position back.
    const TScrollBarState& ScrollBar() const { return FScrollBar; }
    void SetScrollPosition(int position) { FScrollBar.Position = position; }

    int ImageWidth() const { return FImageWidth; }
    int ImageHeight() const { return FImageHeight; }
    const QImage& Image() const { return FImage; }
    const TScopeLabels& Labels() const { return FLabels; }

    // Draws the current set into an image of the given size. An image without area draws
    // nothing and keeps the labels as they were.
    TRedrawResult Redraw(int width, int height);
    void UpdateLabels(bool keepReadout) { vx::UpdateLabels(FLabels, FCurrent, keepReadout); }
    // The readout for the mouse at image column x; false when it shows nothing there.
    bool MouseMove(int x) { return ShowReadout(FLabels, FCurrent, x); }
    TDrawingMenuState MenuState() const { return DrawingMenuState(FCurrent); }

private:
    void DrawGrid(int zeroY);
    bool DrawReference(QPainter& painter, int zeroY);
    void DrawInfoBox(QPainter& painter);

    TSampleSet* FCurrent = nullptr;
    TSampleSet* FReference = nullptr;
    bool FShowInfoBox = true;
    int FFamily = 0;
    int FImageWidth = 0;
    int FImageHeight = 0;
    QImage FImage;
    TScrollBarState FScrollBar;
    TScopeLabels FLabels;
};

} // namespace vx
