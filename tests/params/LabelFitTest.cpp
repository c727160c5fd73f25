// Labels sized from the remembered measurements: the size adjustSize gives for the same text,
// also after a label of another font, margin or wrapping measured the same text first.
#include "params/LabelFit.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vx;

namespace {

// A way to change a label so that the same text may need another size. Name only serves the
// failure message.
struct TVariant {
    const char* Name;
    std::function<void(QLabel&)> Setup;
};

// The reference size: a second label with the same text, parent and setup is sized by Qt itself.
// The parent matters because a child label inherits its font.
QSize AdjustedSize(QWidget& parent, const QString& text, const TVariant& variant)
{
    QLabel twin(text, &parent);
    variant.Setup(twin);
    twin.adjustSize();
    return twin.size();
}

} // namespace

TEST(LabelFit, EveryLabelGetsTheSizeAdjustSizeGivesIt)
{
    const TVariant variants[] = {
        {"plain", [](QLabel&) {}},
        {"large font",
         [](QLabel& label) {
             QFont font = label.font();
             font.setPointSize(font.pointSize() + 6);
             label.setFont(font);
         }},
        {"bold", [](QLabel& label) { QFont font = label.font(); font.setBold(true); label.setFont(font); }},
        {"margin", [](QLabel& label) { label.setMargin(7); }},
        {"frame", [](QLabel& label) { label.setFrameShape(QFrame::Box); }},
        {"word wrap", [](QLabel& label) { label.setWordWrap(true); }},
        {"minimum width", [](QLabel& label) { label.setMinimumWidth(400); }},
    };
    QWidget parent;
    // The empty text is included because margins, frames and minimum widths still count when there
    // is nothing to draw.
    for (const QString& text : {QStringLiteral("Actual velocity"), QStringLiteral("Cts/Smp"), QString()}) {
        // Each variant comes after the others have measured the same text.
        for (int round = 0; round < 2; ++round) {
            for (const TVariant& variant : variants) {
                QLabel label(text, &parent);
                // A size that no variant would end up with, so a label that was left untouched
                // fails.
                label.resize(3, 3);
                // The setup has to come before the fit, since font, margin and wrapping all decide
                // the size.
                variant.Setup(label);
                FitLabelToText(&label);
                EXPECT_EQ(label.size(), AdjustedSize(parent, text, variant))
                    << variant.Name << " \"" << text.toStdString() << "\" round " << round;
            }
        }
    }
}

TEST(LabelFit, ALabelWhoseTextChangedIsMeasuredAgain)
{
    QWidget parent;
    QLabel label("On", &parent);
    FitLabelToText(&label);
    const QSize shortSize = label.size();
    label.setText("Switched on by the motor");
    FitLabelToText(&label);
    EXPECT_GT(label.width(), shortSize.width());
    // The first text again: its size must come out as before, although a longer text was measured
    // in between.
    label.setText("On");
    FitLabelToText(&label);
    EXPECT_EQ(label.size(), shortSize);
}
