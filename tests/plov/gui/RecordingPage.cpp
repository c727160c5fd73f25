/*
 * Records what a QPainter draws on a page rather than rendering it. The engine appends texts and
 * picture rectangles to the last entry of Pages, which is why the constructor opens a first page
 * and NewPage moves later painting on. Metrics come from the size and resolution given, so layout
 * code meets a page of known measure.
 */
#include "RecordingPage.h"

#include <QPainter>

namespace vxtest {

class TRecordingPage::TEngine : public QPaintEngine {
public:
    // AllFeatures tells QPainter to leave the drawing to the engine instead of emulating parts of
    // it with other calls.
    explicit TEngine(TRecordingPage& page) : QPaintEngine(QPaintEngine::AllFeatures), FPage(page) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The painter's state is dropped, so recorded positions carry no transform from it.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { FPage.Pages.back().Pictures.push_back(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        FPage.Pages.back().Pictures.push_back(r);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        FPage.Pages.back().Texts.push_back({at, item.text()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    TRecordingPage& FPage;
};

TRecordingPage::TRecordingPage(int width, int height, int dpi)
    : FWidth(width), FHeight(height), FDpi(dpi), FEngine(std::make_unique<TEngine>(*this))
{
    Pages.emplace_back();
}

// Defined here because unique_ptr needs the complete TEngine to delete it.
TRecordingPage::~TRecordingPage() = default;

QPaintEngine* TRecordingPage::paintEngine() const
{
    return FEngine.get();
}

int TRecordingPage::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return FWidth;
    case PdmHeight: return FHeight;
    // An inch is 25.4 mm, scaled by ten to stay in integers: 2100 dots at 254 dpi give 2100 * 254
    // / 2540 = 210. The remainder is cut off, and FDpi must not be 0.
    case PdmWidthMM: return FWidth * 254 / (10 * FDpi);
    case PdmHeightMM: return FHeight * 254 / (10 * FDpi);
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return FDpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace vxtest
