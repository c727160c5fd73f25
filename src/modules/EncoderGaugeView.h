#pragma once
// The absolute encoder's bar: draws the window's gauge model (range, position, colour) and
// repaints when the model changed since it was drawn.
#include <QWidget>

class QTimer;

namespace vx {

class TEncoderGauge;

class TEncoderGaugeView : public QWidget {
public:
    TEncoderGaugeView(const TEncoderGauge& gauge, QWidget* parent);
    // Repaints when the model differs from what was drawn last.
    void Refresh();
    // The bar's filled width for the model as it stands.
    int FilledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TDrawn {
        int Min = 0, Max = 0, Progress = 0, Colour = -1;
        bool operator==(const TDrawn&) const = default;
    };
    TDrawn Current() const;

    const TEncoderGauge& FGauge;
    TDrawn FDrawn;
    QTimer* FRefresh = nullptr;
};

} // namespace vx
