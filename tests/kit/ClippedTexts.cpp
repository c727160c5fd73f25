#include "ClippedTexts.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <limits>
#include <utility>

namespace vxtest {

namespace {

struct TShownText {
    QString Text;
    // Where the text is drawn, in the widget's coordinates, as wide as it needs.
    QRect Needed;
};

QString Plain(QString text)
{
    return text.remove(QRegularExpression("&(?!&)"));
}

// The text a widget draws and the room it needs, or an empty text when it draws none.
TShownText ShownText(const QWidget* widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return {};
        const QRect contents = label->contentsRect();
        const int width = label->sizeHint().width() - (label->width() - contents.width());
        int left = contents.left();
        if (label->alignment() & Qt::AlignRight)
            left = contents.right() + 1 - width;
        else if (label->alignment() & Qt::AlignHCenter)
            left = contents.left() + (contents.width() - width) / 2;
        return {label->text(), QRect(left, 0, width, label->height())};
    }
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
        const auto* button = static_cast<const QAbstractButton*>(widget);
        if (button->text().isEmpty())
            return {};
        // The text starts where the style puts it beside the indicator.
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<const QCheckBox*>(widget) != nullptr;
        const QRect contents = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        const int width = contents.left() + metrics.horizontalAdvance(Plain(button->text()));
        return {button->text(), QRect(0, 0, width, button->height())};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return {};
        const int width = metrics.horizontalAdvance(Plain(button->text())) + 6;
        return {button->text(), QRect((button->width() - width) / 2, 0, width, button->height())};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        if (group->title().isEmpty())
            return {};
        return {group->title(), QRect(0, 0, metrics.horizontalAdvance(Plain(group->title())) + 10, metrics.height())};
    }
    return {};
}

// The columns of the widget (its own coordinates) that its parents let be seen, from left to
// right; a scroll area that scrolls sideways shows all of its content.
std::pair<int, int> VisibleColumns(const QWidget* widget)
{
    int left = std::numeric_limits<int>::min();
    int right = std::numeric_limits<int>::max();
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            break;
        const int at = widget->mapTo(parent, QPoint(0, 0)).x();
        left = std::max(left, -at);
        right = std::min(right, parent->width() - at);
    }
    return {left, right};
}

std::string Describe(const QWidget* widget, const QString& text, int room, int needed)
{
    const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
    return (name + " \"" + text + "\": room " + QString::number(room) + ", needs " + QString::number(needed)).toStdString();
}

// The rows of a text: a label's lines, a button's or box's own height.
QRect TextRows(const QWidget* widget, QRect needed)
{
    const int lineHeight = widget->fontMetrics().height();
    if (qobject_cast<const QLabel*>(widget) && widget->height() > lineHeight) {
        const auto* label = static_cast<const QLabel*>(widget);
        const int lines = static_cast<int>(label->text().count('\n')) + 1;
        const int height = std::min(widget->height(), lines * lineHeight);
        int top = 0;
        if (label->alignment() & Qt::AlignVCenter)
            top = (widget->height() - height) / 2;
        else if (label->alignment() & Qt::AlignBottom)
            top = widget->height() - height;
        needed.setTop(top);
        needed.setHeight(height);
    }
    return needed;
}

// Another widget on the same parent that covers part of the text: a widget without text to
// its right (an edit box over a caption's end), or another text anywhere.
const QWidget* Covering(const QWidget* widget, const QRect& needed)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    const QRect text = TextRows(widget, needed).translated(widget->pos());
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (!sibling || sibling == widget || !sibling->isVisible())
            continue;
        const TShownText shown = ShownText(sibling);
        const bool hasText = !shown.Text.isEmpty();
        if (!hasText && sibling->x() <= widget->x())
            continue;
        // A group box's title is the frame that holds the texts under it.
        if (qobject_cast<const QGroupBox*>(sibling) && sibling->geometry().contains(text))
            continue;
        const QRect drawn = hasText ? TextRows(sibling, shown.Needed).translated(sibling->pos()) : sibling->geometry();
        if (drawn.intersects(text))
            return sibling;
    }
    return nullptr;
}

// Entry boxes of one parent that stand in one column but a few pixels apart.
void CheckEntryColumns(QWidget* root, std::vector<std::string>& clipped)
{
    QList<QLineEdit*> entries = root->findChildren<QLineEdit*>();
    entries.removeIf([](const QLineEdit* e) { return !e->isVisible() || qobject_cast<QComboBox*>(e->parentWidget()); });
    for (const QLineEdit* entry : entries)
        for (const QLineEdit* other : entries) {
            if (other->parentWidget() != entry->parentWidget() || other->x() <= entry->x())
                continue;
            if (other->x() - entry->x() < std::min(entry->width(), other->width()) / 2)
                clipped.push_back(Describe(other, QString::number(other->x()), entry->x(), 0) +
                                  " (out of the column of " + Describe(entry, QString::number(entry->x()), 0, 0) + ")");
        }
}

// A list as wide as this beyond its own shows any of its items whole.
constexpr int WideListExtra = 1000;

QStyleOptionComboBox ListOption(const QComboBox* combo, const QString& text, int width)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = text;
    option.rect = QRect(0, 0, width, combo->height());
    return option;
}

// The field of a list of this width that shows its choice.
QRect ListField(const QComboBox* combo, int width)
{
    const QStyleOptionComboBox option = ListOption(combo, QString(), width);
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

// The choice's text as the list's style draws it, on white, in a list of this width.
QImage ListLabel(const QComboBox* combo, const QString& text, int width)
{
    const QStyleOptionComboBox option = ListOption(combo, text, width);
    QImage image(width, combo->height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, combo);
    return image;
}

// A list cuts an item off when it draws the beginning of what a wide list draws and nothing
// shows that the rest is missing: every column up to its last drawn one is the same, and the
// wide list draws more beyond it.
bool ShowsOnlyAPart(const QImage& shown, const QImage& whole)
{
    const auto blank = [](const QImage& image, int x) {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        return true;
    };
    int last = shown.width() - 1;
    while (last >= 0 && blank(shown, last))
        --last;
    for (int x = 0; x <= last; ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (shown.pixel(x, y) != whole.pixel(x, y))
                return false;
    for (int x = last + 1; x < whole.width(); ++x)
        if (!blank(whole, x))
            return true;
    return false;
}

// The row of a group box's frame's top line, drawn as its style draws it without its children:
// the first drawn row of a column right of the middle, away from the title.
int FrameTopRow(const QGroupBox* box, const QStyleOptionGroupBox& option)
{
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        box->style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, box);
    }
    const int x = box->width() * 3 / 4;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            return y;
    return -1;
}

// Controls in a group box that stand under its title or across its frame's top line.
void CheckGroupFrames(QWidget* root, std::vector<std::string>& clipped)
{
    QList<QGroupBox*> boxes = root->findChildren<QGroupBox*>();
    if (auto* box = qobject_cast<QGroupBox*>(root))
        boxes.prepend(box);
    for (const QGroupBox* box : boxes) {
        if (!box->isVisible() || box->isFlat() || box->isCheckable())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | (box->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
        const QRect title = box->title().isEmpty() ? QRect() :
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int line = FrameTopRow(box, option);
        for (const QObject* object : box->children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (!child || !child->isVisible() || child->isWindow())
                continue;
            const QRect place = child->geometry();
            const QString text = ShownText(child).Text;
            if (place.intersects(title))
                clipped.push_back(Describe(child, text, place.top(), title.bottom() + 1) + " (under the title of " +
                                  Describe(box, box->title(), 0, 0) + ")");
            else if (place.top() <= line && place.bottom() >= line)
                clipped.push_back(Describe(child, text, place.top(), line + 1) + " (across the frame of " +
                                  Describe(box, box->title(), 0, 0) + ")");
        }
    }
}

} // namespace

std::vector<std::string> ClippedTexts(QWidget* root)
{
    std::vector<std::string> clipped;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        const TShownText shown = ShownText(widget);
        if (shown.Text.isEmpty())
            continue;
        const int needed = shown.Needed.width();
        // Its own width, and what the parents show of it.
        const auto [shownLeft, shownRight] = VisibleColumns(widget);
        const int left = std::max({shown.Needed.left(), 0, shownLeft});
        const int right = std::min({shown.Needed.left() + needed, widget->width(), shownRight});
        if (right - left < needed) {
            clipped.push_back(Describe(widget, shown.Text, right - left, needed));
            continue;
        }
        if (const QWidget* cover = Covering(widget, shown.Needed))
            clipped.push_back(Describe(widget, shown.Text, cover->x() - widget->x() - shown.Needed.left(), needed) +
                              " (under " + Describe(cover, ShownText(cover).Text, 0, 0) + ")");
    }
    CheckEntryColumns(root, clipped);
    CheckGroupFrames(root, clipped);
    return clipped;
}

std::vector<std::string> ClippedListItems(QWidget* root)
{
    std::vector<std::string> clipped;
    for (const QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!combo->isVisible() || combo->isEditable())
            continue;
        const QRect field = ListField(combo, combo->width());
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            const QImage shown = ListLabel(combo, item, combo->width());
            if (ShowsOnlyAPart(shown, ListLabel(combo, item, combo->width() + WideListExtra)))
                clipped.push_back(Describe(combo, item, field.width(), combo->fontMetrics().horizontalAdvance(item)));
        }
    }
    return clipped;
}

} // namespace vxtest
