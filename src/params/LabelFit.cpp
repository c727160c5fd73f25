/*
 * Resizes a label from a stored size when an equal label was measured before, and otherwise lets
 * adjustSize measure it and stores the result. SizeKey packs the label's properties and text into
 * one string, with the font reduced to its index in Fonts, and that string looks up Sizes. Both
 * containers live in one static TMeasured.
 */
#include "params/LabelFit.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QStyle>

#include <vector>

namespace vx {

namespace {

constexpr qsizetype MaxRemembered = 4096;
constexpr std::size_t MaxFonts = 64;

// Labels whose size the key below fully describes.
bool IsPlain(const QLabel& label)
{
    // A pixmap, word wrap, size limit or layout can change the size without showing in the key, so
    // such labels are measured each time.
    return !label.isWindow() && !label.layout() && !label.wordWrap() && !label.hasScaledContents() &&
           label.buddy() == nullptr && label.pixmap().isNull() && label.minimumSize() == QSize(0, 0) &&
           label.maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) &&
           !label.sizePolicy().hasHeightForWidth();
}

// The measured sizes by key, and the fonts the keys number; fonts compare cheaply, their
// keys do not.
struct TMeasured {
    std::vector<QFont> Fonts;
    QHash<QString, QSize> Sizes;
};

TMeasured& Measured()
{
    static TMeasured measured;
    return measured;
}

int FontNumber(const QFont& font)
{
    std::vector<QFont>& fonts = Measured().Fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<int>(i);
    fonts.push_back(font);
    return static_cast<int>(fonts.size() - 1);
}

// Everything of a plain label that its size hint depends on, then the text.
QString SizeKey(const QLabel& label)
{
    const QMargins m = label.contentsMargins();
    const auto style = reinterpret_cast<quintptr>(label.style());
    const int numbers[] = {FontNumber(label.font()),
                           static_cast<int>(style & 0xFFFFFFFFu),
                           static_cast<int>(static_cast<quint64>(style) >> 32),
                           static_cast<int>(label.alignment()),
                           static_cast<int>(label.textFormat()),
                           label.margin(),
                           label.indent(),
                           label.frameWidth(),
                           m.left(),
                           m.top(),
                           m.right(),
                           m.bottom(),
                           static_cast<int>(label.layoutDirection())};
    const QString text = label.text();
    QString key;
    key.reserve(static_cast<qsizetype>(std::size(numbers) * 2) + text.size());
    // Each number takes exactly two characters, low half first: 0x00010002 gives 0x0002, then
    // 0x0001. The prefix therefore has a fixed length and needs no separator before the text.
    for (const int n : numbers) {
        const auto bits = static_cast<quint32>(n);
        key.append(QChar(static_cast<char16_t>(bits & 0xFFFFu)));
        key.append(QChar(static_cast<char16_t>(bits >> 16)));
    }
    key.append(text);
    return key;
}

} // namespace

void FitLabelToText(QLabel* label)
{
    if (!label)
        return;
    // Polishing can change the font, so it must come before the key is built.
    label->ensurePolished();
    if (!IsPlain(*label)) {
        label->adjustSize();
        return;
    }
    TMeasured& measured = Measured();
    // Runs before SizeKey, which may add a font, and drops the sizes along with the fonts: a
    // reused font number would otherwise find another font's size.
    if (measured.Sizes.size() >= MaxRemembered || measured.Fonts.size() >= MaxFonts)
        measured = TMeasured{};
    const QString key = SizeKey(*label);
    const auto known = measured.Sizes.constFind(key);
    if (known != measured.Sizes.cend()) {
        label->resize(*known);
        return;
    }
    label->adjustSize();
    // With an invalid hint adjustSize goes by the child widgets instead, which the key does not
    // cover.
    if (label->sizeHint().isValid())
        measured.Sizes.insert(key, label->size());
}

} // namespace vx
