#pragma once
// A paint device standing in for a printer's page: it records every text and picture painted on
// it, page by page, at a chosen size and resolution.
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace vxtest {

struct TPaintedText {
    QPointF At;
    QString Text;
};

struct TRecordedPage {
    std::vector<TPaintedText> Texts;
    std::vector<QRectF> Pictures;
};

class TRecordingPage : public QPaintDevice {
public:
    TRecordingPage(int width, int height, int dpi);
    ~TRecordingPage() override;

    // The page the next painting goes to.
    void NewPage() { Pages.emplace_back(); }
    QPaintEngine* paintEngine() const override;

    std::vector<TRecordedPage> Pages;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class TEngine;
    int FWidth;
    int FHeight;
    int FDpi;
    std::unique_ptr<TEngine> FEngine;
};

} // namespace vxtest
