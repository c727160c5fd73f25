/*
 * Turns the visible widgets of a main window into a flat record, stores that record as text, and
 * builds from it a window of plain Qt widgets with the same look. Recording walks the tree depth
 * first, so a widget's index is known before its children name it as their parent, and both
 * reading and building count on that order. Each kind keeps its state in Numbers by position: the
 * recording and the building function for a kind must agree on every position, and a change to one
 * needs the same change in the other. The file holds one line per widget with its fields split by
 * tabs. Building makes the widgets in record order and hands pages, tool bars and the like to the
 * container that will own them.
 */
#include "StartupReplica.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <sstream>

namespace vxbench {

namespace {

// The nearest standard class, the most specific first.
std::string KindOf(const QWidget* w)
{
    if (qobject_cast<const QMainWindow*>(w))
        return "QMainWindow";
    if (qobject_cast<const QTabWidget*>(w))
        return "QTabWidget";
    if (qobject_cast<const QTabBar*>(w))
        return "QTabBar";
    if (qobject_cast<const QToolBar*>(w))
        return "QToolBar";
    if (qobject_cast<const QMenuBar*>(w))
        return "QMenuBar";
    if (qobject_cast<const QStatusBar*>(w))
        return "QStatusBar";
    if (qobject_cast<const QScrollArea*>(w))
        return "QScrollArea";
    if (qobject_cast<const QGroupBox*>(w))
        return "QGroupBox";
    if (qobject_cast<const QComboBox*>(w))
        return "QComboBox";
    if (qobject_cast<const QLineEdit*>(w))
        return "QLineEdit";
    // Double spin boxes and date or time editors derive from QAbstractSpinBox too and get the same
    // kind; that works because what is recorded is the text shown, not the value.
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return "QSpinBox";
    if (qobject_cast<const QCheckBox*>(w))
        return "QCheckBox";
    if (qobject_cast<const QRadioButton*>(w))
        return "QRadioButton";
    if (qobject_cast<const QPushButton*>(w))
        return "QPushButton";
    if (qobject_cast<const QToolButton*>(w))
        return "QToolButton";
    if (qobject_cast<const QProgressBar*>(w))
        return "QProgressBar";
    if (qobject_cast<const QSlider*>(w))
        return "QSlider";
    if (qobject_cast<const QLabel*>(w))
        return "QLabel";
    // Has to come after QScrollArea and QLabel, which are frames themselves and would otherwise
    // lose their own kind here.
    if (qobject_cast<const QFrame*>(w))
        return "QFrame";
    // A custom widget derived straight from QWidget ends here: its children are still walked, but
    // what it paints itself is not recorded.
    return "QWidget";
}

// The classes whose children Qt makes itself: their content is recorded as texts and numbers.
bool MakesItsOwnChildren(const std::string& kind)
{
    // Walk stops at these, because building such a widget brings its inner parts along and
    // recorded ones would come twice. QTabWidget and QScrollArea are left out since Walk follows
    // their pages before it asks.
    for (const char* leaf : {"QTabBar", "QToolBar", "QMenuBar", "QComboBox", "QLineEdit", "QSpinBox", "QCheckBox",
                             "QRadioButton", "QPushButton", "QToolButton", "QProgressBar", "QSlider"})
        if (kind == leaf)
            return true;
    return false;
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// Numbers[0] is the checked state; a tool button adds its style, auto-raise and arrow at 1 to 3,
// where MakeButton looks for them. Picture is set only when there is an icon, so an empty size
// later means none.
void RecordButton(const QAbstractButton* button, TReplicaWidget& r)
{
    r.Text = Utf8(button->text());
    if (!button->icon().isNull())
        r.Picture = button->iconSize();
    r.Numbers = {button->isChecked() ? 1 : 0};
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        r.Numbers.insert(r.Numbers.end(), {static_cast<int>(tool->toolButtonStyle()), tool->autoRaise() ? 1 : 0,
                                           static_cast<int>(tool->arrowType())});
}

// A tool bar's actions, one item each: its kind ('-' separator, 'w' a widget of its own, 'i' with
// an icon, 't' text only), 'e'nabled or 'd'isabled, 'm' with a menu or '-', its button's popup
// mode, then its text.
void RecordToolBar(const QToolBar* bar, TReplicaWidget& r)
{
    r.Picture = bar->iconSize();
    r.Numbers = {static_cast<int>(bar->toolButtonStyle())};
    for (QAction* action : bar->actions()) {
        if (!action->isVisible())
            continue;
        // A separator has a widget in the bar as well, but not a QToolButton, so the kind below
        // must test for a separator before it takes a missing button for 'w'.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        const char kind = action->isSeparator() ? '-' : button == nullptr ? 'w' : action->icon().isNull() ? 't' : 'i';
        std::string item(1, kind);
        item += action->isEnabled() ? 'e' : 'd';
        item += action->menu() != nullptr ? 'm' : '-';
        // The popup modes run from 0 to 2, so one digit holds them and the text begins at position
        // 4. An enabled action "Open" with an icon, no menu and delayed popup becomes "ie-0Open".
        item += static_cast<char>('0' + (button != nullptr ? static_cast<int>(button->popupMode()) : 0));
        r.Items.push_back(item.append(Utf8(action->text())));
    }
}

// The widgets a tool bar holds for its actions, in the actions' order.
std::vector<QWidget*> ToolBarWidgets(const QToolBar* bar)
{
    // The filter mirrors RecordToolBar: a widget returned here belongs to an item of kind 'w'
    // there. Attach relies on the two having the same order, as nothing else ties a widget to its
    // place.
    std::vector<QWidget*> widgets;
    for (QAction* action : bar->actions()) {
        QWidget* widget = bar->widgetForAction(action);
        if (action->isVisible() && !action->isSeparator() && qobject_cast<QToolButton*>(widget) == nullptr &&
            widget != nullptr)
            widgets.push_back(widget);
    }
    return widgets;
}

// The class's own content: texts, pictures and the numbers that change how it is drawn.
void RecordContent(const QWidget* w, TReplicaWidget& r)
{
    if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        // The current index and the tab position come first, so the visibility of tab i sits at i
        // + 2. Three tabs at the top, the first current and the second hidden, give {0, 0, 1, 0,
        // 1}.
        r.Numbers = {tabs->currentIndex(), static_cast<int>(tabs->tabPosition())};
        for (int i = 0; i < tabs->count(); ++i) {
            r.Items.push_back(Utf8(tabs->tabText(i)));
            r.Numbers.push_back(tabs->isTabVisible(i) ? 1 : 0);
        }
    }
    else if (auto* tabBar = qobject_cast<const QTabBar*>(w)) {
        // A bare tab bar has no position to keep, so here the visibility of tab i sits at i + 1.
        r.Numbers = {tabBar->currentIndex()};
        for (int i = 0; i < tabBar->count(); ++i) {
            r.Items.push_back(Utf8(tabBar->tabText(i)));
            r.Numbers.push_back(tabBar->isTabVisible(i) ? 1 : 0);
        }
    }
    else if (auto* toolBar = qobject_cast<const QToolBar*>(w))
        RecordToolBar(toolBar, r);
    else if (auto* menuBar = qobject_cast<const QMenuBar*>(w)) {
        // Only the titles are kept, as the menus' entries are not on screen until a menu is
        // opened.
        for (const QAction* action : menuBar->actions())
            if (action->isVisible())
                r.Items.push_back(Utf8(action->text()));
    }
    else if (auto* status = qobject_cast<const QStatusBar*>(w))
        r.Numbers = {status->isSizeGripEnabled() ? 1 : 0};
    else if (auto* scroll = qobject_cast<const QScrollArea*>(w))
        r.Numbers = {scroll->frameStyle(), scroll->widgetResizable() ? 1 : 0,
                     static_cast<int>(scroll->horizontalScrollBarPolicy()),
                     static_cast<int>(scroll->verticalScrollBarPolicy())};
    else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        r.Text = Utf8(group->title());
        r.Numbers = {group->isCheckable() ? 1 : 0, group->isChecked() ? 1 : 0, group->isFlat() ? 1 : 0};
    }
    else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The current text is enough for a closed combo box; the rest of its list is not recorded.
        r.Text = Utf8(combo->currentText());
        r.Numbers = {combo->isEditable() ? 1 : 0};
    }
    else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        r.Text = Utf8(edit->text());
        r.Numbers = {static_cast<int>(edit->alignment()), edit->isReadOnly() ? 1 : 0, edit->hasFrame() ? 1 : 0};
    }
    else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        // text() includes prefix and suffix, so the replica can show it unchanged.
        r.Text = Utf8(spin->text());
        r.Numbers = {static_cast<int>(spin->buttonSymbols()), static_cast<int>(spin->alignment())};
    }
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        RecordButton(button, r);
    else if (auto* bar = qobject_cast<const QProgressBar*>(w))
        r.Numbers = {bar->minimum(), bar->maximum(), bar->value(), bar->isTextVisible() ? 1 : 0,
                     static_cast<int>(bar->orientation())};
    else if (auto* slider = qobject_cast<const QSlider*>(w))
        r.Numbers = {slider->minimum(), slider->maximum(), slider->value(), static_cast<int>(slider->orientation())};
    else if (auto* label = qobject_cast<const QLabel*>(w)) {
        r.Text = Utf8(label->text());
        // The size is taken in device-independent pixels: a 64 x 64 pixmap with a device pixel
        // ratio of 2 is recorded as 32 x 32, the room it takes in the layout.
        if (!label->pixmap().isNull())
            r.Picture = label->pixmap().deviceIndependentSize().toSize();
        r.Numbers = {label->frameStyle(), static_cast<int>(label->alignment()), label->wordWrap() ? 1 : 0,
                     label->hasScaledContents() ? 1 : 0};
    }
    else if (auto* frame = qobject_cast<const QFrame*>(w))
        r.Numbers = {frame->frameStyle()};
    else
        r.Numbers = {w->autoFillBackground() ? 1 : 0};
}

// Appends one widget and returns its index, which Walk passes down as the parent of the children.
// An index stays good while the vector grows; a reference to the entry might not.
int Add(const QWidget* w, int parent, bool page, TReplicaRecord& record)
{
    TReplicaWidget r;
    r.Parent = parent;
    r.Kind = KindOf(w);
    // The window's geometry is its place on the screen, so it is recorded at the origin with its
    // size alone. A child's geometry is already relative to its parent.
    r.Geometry = parent < 0 ? QRect(QPoint(), w->size()) : w->geometry();
    r.Page = page;
    r.Disabled = !w->isEnabled();
    RecordContent(w, r);
    // Font and text colour are kept only where they differ from the application's default, so an
    // empty field tells ApplyLook to leave the widget as it is.
    if (w->font() != QApplication::font())
        r.Font = Utf8(w->font().toString());
    r.StyleSheet = Utf8(w->styleSheet());
    const QColor text = w->palette().color(QPalette::WindowText);
    if (text != QApplication::palette(w).color(QPalette::WindowText))
        r.TextColour = Utf8(text.name());
    record.push_back(std::move(r));
    return static_cast<int>(record.size()) - 1;
}

// Records w, then whatever is visible below it. The page flag marks a widget that its container
// places, such as a tab page or the central widget; for the others the recorded geometry decides.
void Walk(const QWidget* w, int parent, bool page, const QWidget* window, TReplicaRecord& record)
{
    const int index = Add(w, parent, page, record);
    const std::string kind = record[static_cast<std::size_t>(index)].Kind;
    if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        // isVisibleTo asks whether the widget would show if the window did, so the window itself
        // need not be on screen. The pages behind the current one are left out.
        if (tabs->currentWidget() != nullptr && tabs->currentWidget()->isVisibleTo(window))
            Walk(tabs->currentWidget(), index, true, window, record);
        return;
    }
    if (auto* scroll = qobject_cast<const QScrollArea*>(w)) {
        // Goes straight to the content: the viewport and the scroll bars in between are made by
        // QScrollArea itself.
        if (scroll->widget() != nullptr && scroll->widget()->isVisibleTo(window))
            Walk(scroll->widget(), index, true, window, record);
        return;
    }
    if (auto* bar = qobject_cast<const QToolBar*>(w)) {
        for (QWidget* widget : ToolBarWidgets(bar))
            Walk(widget, index, true, window, record);
        return;
    }
    if (MakesItsOwnChildren(kind))
        return;
    auto* main = qobject_cast<const QMainWindow*>(w);
    // Qt keeps this list in stacking order, and the replica creates siblings in the same order, so
    // overlapping widgets cover each other as before.
    for (QObject* object : w->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Leaves out layouts and other objects that are no widgets, dialogs and menus that are
        // windows of their own, and hidden widgets. The size grip is left out because the
        // replica's status bar makes its own.
        if (child == nullptr || child->isWindow() || !child->isVisibleTo(window) || qobject_cast<QSizeGrip*>(child))
            continue;
        Walk(child, index, main != nullptr && child == main->centralWidget(), window, record);
    }
}

// Backslash escapes for the line format: fields are split on tabs, lists on '|'.
std::string Escape(const std::string& text)
{
    // Each character is looked at once, so a backslash added here is not escaped again. An item
    // "A|B" becomes "A\|B", and a line break inside a text cannot end the record's line.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '|': out += "\\|"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes Escape; with split, an unescaped '|' starts the next part.
std::vector<std::string> Unescape(const std::string& text, bool split)
{
    // Starts with one empty part, so even an empty text gives one part and callers may use front()
    // without a test.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '|' && split) {
            parts.emplace_back();
            continue;
        }
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
            // Any character but t, n and r stands for itself, which covers the escaped backslash
            // and the escaped '|'.
            c = c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
        parts.back() += c;
    }
    return parts;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    // getline reports no field after a final tab. The last field of a record line, the text
    // colour, is often empty; without this such a line would give 14 fields and ReadReplicaRecord
    // would refuse it.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

std::string JoinNumbers(const std::vector<int>& numbers)
{
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(numbers[i]);
    }
    return out;
}

std::vector<int> SplitNumbers(const std::string& text)
{
    std::vector<int> numbers;
    std::stringstream in(text);
    std::string part;
    // stoi throws on a part that is no number or does not fit an int; ReadReplicaRecord catches
    // that. An empty text gives an empty list, the reverse of JoinNumbers.
    while (std::getline(in, part, ','))
        numbers.push_back(std::stoi(part));
    return numbers;
}

// Lets a builder read a position the record may lack: a short list gives the fallback, for which
// the callers pass a usual Qt default where 0 would not do.
int NumberAt(const TReplicaWidget& r, std::size_t i, int otherwise = 0)
{
    return i < r.Numbers.size() ? r.Numbers[i] : otherwise;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The dynamic property that marks a tool bar action as a place still waiting for its widget;
// FillToolBar sets it and Attach clears it.
constexpr const char* WidgetPlace = "replicaWidgetPlace";

// One colour for every picture: Qt's cost of showing it, without a decode.
const QPixmap& Picture(QSize size)
{
    // One pixmap per size is made at first use and then shared. References into a std::map stay
    // valid when more sizes are added, so returning one is fine.
    static std::map<std::pair<int, int>, QPixmap> made;
    QPixmap& pixmap = made[{size.width(), size.height()}];
    if (pixmap.isNull()) {
        pixmap = QPixmap(size);
        pixmap.fill(QColor(40, 120, 160));
    }
    return pixmap;
}

void FillToolBar(QToolBar* bar, const TReplicaWidget& r)
{
    bar->setIconSize(r.Picture);
    bar->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(NumberAt(r, 0)));
    for (const std::string& item : r.Items) {
        // The four marks must be there before they are read by position; an item of exactly four
        // has an empty text.
        if (item.size() < 4)
            continue;
        QAction* action = item[0] == '-' ? bar->addSeparator()
                          : item[0] == 'i' ? bar->addAction(QIcon(Picture(r.Picture)), Q(item.substr(4)))
                                           : bar->addAction(Q(item.substr(4)));
        // A widget's place, taken when the widget comes.
        if (item[0] == 'w') {
            action->setVisible(false);
            action->setProperty(WidgetPlace, true);
        }
        action->setEnabled(item[1] == 'e');
        // The menu is empty and serves only to give the button its menu look. setMenu does not
        // take ownership, so the bar is its parent.
        if (item[2] == 'm')
            action->setMenu(new QMenu(bar));
        // A separator has no QToolButton and is passed over. The digit is turned back into the
        // mode, '2' into 2.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setPopupMode(static_cast<QToolButton::ToolButtonPopupMode>(item[3] - '0'));
    }
}

QWidget* MakeButton(const TReplicaWidget& r, QWidget* parent)
{
    QAbstractButton* button = nullptr;
    if (r.Kind == "QCheckBox")
        button = new QCheckBox(parent);
    else if (r.Kind == "QRadioButton")
        button = new QRadioButton(parent);
    else if (r.Kind == "QPushButton")
        button = new QPushButton(parent);
    else {
        auto* tool = new QToolButton(parent);
        tool->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(NumberAt(r, 1)));
        tool->setAutoRaise(NumberAt(r, 2) != 0);
        tool->setArrowType(static_cast<Qt::ArrowType>(NumberAt(r, 3)));
        button = tool;
    }
    button->setText(Q(r.Text));
    if (!r.Picture.isEmpty()) {
        button->setIcon(QIcon(Picture(r.Picture)));
        button->setIconSize(r.Picture);
    }
    // setChecked has no effect on a button that is not checkable, so the order matters for push
    // and tool buttons.
    if (NumberAt(r, 0) != 0) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    return button;
}

QWidget* MakeValueControl(const TReplicaWidget& r, QWidget* parent)
{
    if (r.Kind == "QComboBox") {
        auto* combo = new QComboBox(parent);
        combo->setEditable(NumberAt(r, 0) != 0);
        // The first item added to an empty combo box becomes the current one, so the recorded text
        // shows without a call to select it.
        combo->addItem(Q(r.Text));
        return combo;
    }
    if (r.Kind == "QLineEdit") {
        auto* edit = new QLineEdit(Q(r.Text), parent);
        edit->setAlignment(static_cast<Qt::Alignment>(NumberAt(r, 0, Qt::AlignLeft | Qt::AlignVCenter)));
        edit->setReadOnly(NumberAt(r, 1) != 0);
        edit->setFrame(NumberAt(r, 2, 1) != 0);
        return edit;
    }
    if (r.Kind == "QSpinBox") {
        // The recorded text stands in for the value, whatever the spin box's kind.
        auto* spin = new QSpinBox(parent);
        // With the range 0 to 0 the value sits at the minimum, which is where a spin box shows its
        // special text in place of the number. A recorded "12.5 mm" thus appears as it was, though
        // this spin box holds integers.
        spin->setRange(0, 0);
        spin->setSpecialValueText(Q(r.Text));
        spin->setButtonSymbols(static_cast<QAbstractSpinBox::ButtonSymbols>(NumberAt(r, 0)));
        spin->setAlignment(static_cast<Qt::Alignment>(NumberAt(r, 1, Qt::AlignLeft | Qt::AlignVCenter)));
        return spin;
    }
    if (r.Kind == "QProgressBar") {
        auto* bar = new QProgressBar(parent);
        // The range goes first: a progress bar ignores a value outside its range, so 250 of 0 to
        // 500 would be lost against the default 0 to 100.
        bar->setRange(NumberAt(r, 0), NumberAt(r, 1, 100));
        bar->setValue(NumberAt(r, 2));
        bar->setTextVisible(NumberAt(r, 3, 1) != 0);
        bar->setOrientation(static_cast<Qt::Orientation>(NumberAt(r, 4, Qt::Horizontal)));
        return bar;
    }
    auto* slider = new QSlider(static_cast<Qt::Orientation>(NumberAt(r, 3, Qt::Horizontal)), parent);
    // Here too the range precedes the value, since a slider pulls a value into its range: 250
    // would become 99 under the default.
    slider->setRange(NumberAt(r, 0), NumberAt(r, 1, 99));
    slider->setValue(NumberAt(r, 2));
    return slider;
}

QWidget* MakeFramed(const TReplicaWidget& r, QWidget* parent)
{
    if (r.Kind == "QLabel") {
        auto* label = new QLabel(parent);
        // A label shows either a picture or a text, so a recorded picture size decides and the
        // text is then not set.
        if (!r.Picture.isEmpty())
            label->setPixmap(Picture(r.Picture));
        else
            label->setText(Q(r.Text));
        // One number holds both shape and shadow, as QFrame combines them: a sunken styled panel
        // is 6 + 48 = 54.
        label->setFrameStyle(NumberAt(r, 0));
        label->setAlignment(static_cast<Qt::Alignment>(NumberAt(r, 1, Qt::AlignLeft | Qt::AlignVCenter)));
        label->setWordWrap(NumberAt(r, 2) != 0);
        label->setScaledContents(NumberAt(r, 3) != 0);
        return label;
    }
    if (r.Kind == "QGroupBox") {
        auto* group = new QGroupBox(Q(r.Text), parent);
        // A group box takes a checked state only once it is checkable, and becoming checkable
        // switches it on, so the recorded state has to follow.
        group->setCheckable(NumberAt(r, 0) != 0);
        group->setChecked(NumberAt(r, 1) != 0);
        group->setFlat(NumberAt(r, 2) != 0);
        return group;
    }
    if (r.Kind == "QScrollArea") {
        auto* scroll = new QScrollArea(parent);
        scroll->setFrameStyle(NumberAt(r, 0));
        scroll->setWidgetResizable(NumberAt(r, 1) != 0);
        scroll->setHorizontalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(NumberAt(r, 2)));
        scroll->setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(NumberAt(r, 3)));
        return scroll;
    }
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(NumberAt(r, 0));
    return frame;
}

QWidget* MakeTabs(const TReplicaWidget& r, QWidget* parent)
{
    const int current = NumberAt(r, 0);
    if (r.Kind == "QTabBar") {
        auto* bar = new QTabBar(parent);
        for (std::size_t i = 0; i < r.Items.size(); ++i) {
            bar->addTab(Q(r.Items[i]));
            bar->setTabVisible(static_cast<int>(i), NumberAt(r, i + 1, 1) != 0);
        }
        // Selected last, because the first tab added becomes current by itself and hiding the
        // current tab moves the selection on.
        bar->setCurrentIndex(current);
        return bar;
    }
    // Every tab but the current one gets an empty sheet; the current one comes with its page.
    auto* tabs = new QTabWidget(parent);
    tabs->setTabPosition(static_cast<QTabWidget::TabPosition>(NumberAt(r, 1)));
    // With three tabs and the second current, this adds the first and the third; Attach then
    // inserts the page at index 1 and the order is whole again. addTab takes over the parentless
    // sheets.
    for (int i = 0; i < static_cast<int>(r.Items.size()); ++i)
        if (i != current)
            tabs->addTab(new QWidget, Q(r.Items[static_cast<std::size_t>(i)]));
    return tabs;
}

void ShowRecordedTabs(const TReplicaWidget& r, QTabWidget* tabs)
{
    // Valid once the current page is in: before that, the tabs behind it would each be one index
    // too low and take their neighbour's flag.
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabVisible(i, NumberAt(r, static_cast<std::size_t>(i) + 2, 1) != 0);
}

// Chooses the builder by the recorded kind; a kind it does not list becomes a plain QWidget. The
// parent is null for a page, which its container adopts afterwards.
QWidget* Make(const TReplicaWidget& r, QWidget* parent)
{
    const std::string& k = r.Kind;
    if (k == "QCheckBox" || k == "QRadioButton" || k == "QPushButton" || k == "QToolButton")
        return MakeButton(r, parent);
    if (k == "QComboBox" || k == "QLineEdit" || k == "QSpinBox" || k == "QProgressBar" || k == "QSlider")
        return MakeValueControl(r, parent);
    if (k == "QLabel" || k == "QGroupBox" || k == "QScrollArea" || k == "QFrame")
        return MakeFramed(r, parent);
    if (k == "QTabWidget" || k == "QTabBar")
        return MakeTabs(r, parent);
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(NumberAt(r, 0) != 0);
    return widget;
}

// The main window's own parts go where QMainWindow keeps them.
QWidget* MakeWindowPart(const TReplicaWidget& r, QMainWindow* window)
{
    // Returns null for a child that is neither a bar nor the central widget, and BuildReplica then
    // places it by its geometry. The parts made without a parent pass to the window when it is
    // given them.
    if (r.Kind == "QMenuBar") {
        auto* bar = new QMenuBar;
        for (const std::string& title : r.Items)
            bar->addMenu(Q(title));
        window->setMenuBar(bar);
        return bar;
    }
    if (r.Kind == "QToolBar") {
        auto* bar = window->addToolBar(QString());
        FillToolBar(bar, r);
        return bar;
    }
    if (r.Kind == "QStatusBar") {
        auto* bar = new QStatusBar;
        bar->setSizeGripEnabled(NumberAt(r, 0, 1) != 0);
        window->setStatusBar(bar);
        return bar;
    }
    if (r.Page) {
        QWidget* central = Make(r, nullptr);
        window->setCentralWidget(central);
        return central;
    }
    return nullptr;
}

// A page goes into its tab widget at the current tab, or into its scroll area.
void Attach(const TReplicaWidget& r, const TReplicaWidget& parentRecord, QWidget* widget, QWidget* parent)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
        const int current = NumberAt(parentRecord, 0);
        const std::size_t at = static_cast<std::size_t>(current);
        tabs->insertTab(current, widget, at < parentRecord.Items.size() ? Q(parentRecord.Items[at]) : QString());
        tabs->setCurrentIndex(current);
        ShowRecordedTabs(parentRecord, tabs);
    }
    else if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        // Takes the first place still marked and clears the mark, so the next widget of this bar
        // gets the next place. Without the break one widget would be inserted at every place left.
        for (QAction* place : bar->actions())
            if (place->property(WidgetPlace).toBool()) {
                place->setProperty(WidgetPlace, false);
                bar->insertWidget(place, widget);
                break;
            }
    }
    else if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
        // A scroll area that does not resize its content goes by the widget's own size, so that is
        // set before the widget is handed over.
        widget->resize(r.Geometry.size());
        scroll->setWidget(widget);
    }
}

void ApplyLook(const TReplicaWidget& r, QWidget* widget)
{
    if (!r.Font.empty()) {
        QFont font;
        font.fromString(Q(r.Font));
        widget->setFont(font);
    }
    if (!r.StyleSheet.empty())
        widget->setStyleSheet(Q(r.StyleSheet));
    if (!r.TextColour.empty()) {
        // Starts from the widget's present palette so that the other colours stay as they are.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, QColor(Q(r.TextColour)));
        widget->setPalette(palette);
    }
    if (r.Disabled)
        widget->setEnabled(false);
}

} // namespace

// The window is the root and has parent -1. Positions and sizes are read as they stand, so the
// layouts must have run before the call.
TReplicaRecord RecordVisibleTree(const QMainWindow& window)
{
    TReplicaRecord record;
    Walk(&window, -1, false, &window, record);
    return record;
}

bool WriteReplicaRecord(const std::string& path, const TReplicaRecord& record)
{
    std::ofstream out(path);
    for (const TReplicaWidget& r : record) {
        // The count in front tells an empty list, "0:", from a list with one empty text, "1:". The
        // items "A|B" and "C" are written as "2:A\|B|C".
        std::string items = std::to_string(r.Items.size()) + ":";
        for (std::size_t i = 0; i < r.Items.size(); ++i) {
            if (i > 0)
                items += '|';
            items += Escape(r.Items[i]);
        }
        // Bit 0 is the page flag and bit 1 the disabled one, so a disabled page gives 3.
        const int flags = (r.Page ? 1 : 0) | (r.Disabled ? 2 : 0);
        out << r.Parent << '\t' << r.Kind << '\t' << r.Geometry.x() << '\t' << r.Geometry.y() << '\t'
            << r.Geometry.width() << '\t' << r.Geometry.height() << '\t' << r.Picture.width() << '\t'
            << r.Picture.height() << '\t' << flags << '\t' << JoinNumbers(r.Numbers) << '\t' << Escape(r.Text)
            << '\t' << items << '\t' << Escape(r.Font) << '\t' << Escape(r.StyleSheet) << '\t' << r.TextColour << '\n';
    }
    // False when the file could not be opened or a write has failed by now; a stream that failed
    // once drops whatever follows.
    return static_cast<bool>(out);
}

bool ReadReplicaRecord(const std::string& path, TReplicaRecord& record)
{
    record.clear();
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        // The number of fields the writer puts on a line; the two must change together. After a
        // false return the record may hold the lines read so far.
        if (f.size() != 15)
            return false;
        TReplicaWidget r;
        try {
            r.Parent = std::stoi(f[0]);
            r.Kind = f[1];
            r.Geometry = QRect(std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]));
            r.Picture = QSize(std::stoi(f[6]), std::stoi(f[7]));
            const int flags = std::stoi(f[8]);
            r.Page = (flags & 1) != 0;
            r.Disabled = (flags & 2) != 0;
            r.Numbers = SplitNumbers(f[9]);
        }
        catch (const std::exception&) {
            return false;
        }
        const std::size_t colon = f[11].find(':');
        if (colon == std::string::npos)
            return false;
        // The part behind the colon is split only when the count is not "0", as Unescape would
        // make one empty item out of nothing.
        if (f[11].compare(0, colon, "0") != 0)
            r.Items = Unescape(f[11].substr(colon + 1), true);
        r.Text = Unescape(f[10], false).front();
        r.Font = Unescape(f[12], false).front();
        r.StyleSheet = Unescape(f[13], false).front();
        r.TextColour = f[14];
        // Parents come before their children.
        if (r.Parent >= static_cast<int>(record.size()) || (r.Parent < 0) != record.empty())
            return false;
        record.push_back(std::move(r));
    }
    // A missing or empty file ends here as false. BuildReplica uses the first entry as the window
    // and looks up each later parent among the widgets already made, which the checks on kind and
    // parent index ensure.
    return !record.empty() && record.front().Kind == "QMainWindow";
}

// Needs a record with at least its window entry. The caller owns the window, which is returned
// without being shown.
std::unique_ptr<QMainWindow> BuildReplica(const TReplicaRecord& record)
{
    auto window = std::make_unique<QMainWindow>();
    // Runs parallel to the record: made[i] is the widget of record[i], so a parent index leads
    // straight to its widget.
    std::vector<QWidget*> made(record.size(), nullptr);
    made[0] = window.get();
    ApplyLook(record[0], window.get());
    for (std::size_t i = 1; i < record.size(); ++i) {
        const TReplicaWidget& r = record[i];
        const auto parentAt = static_cast<std::size_t>(r.Parent);
        QWidget* parent = made[parentAt];
        QWidget* widget = nullptr;
        // Three ways in turn: a part the window keeps itself, a page its container adopts, or a
        // free child. Each later way is tried only while no widget has been made.
        if (parent == window.get())
            widget = MakeWindowPart(r, window.get());
        if (widget == nullptr && r.Page) {
            widget = Make(r, nullptr);
            Attach(r, record[parentAt], widget, parent);
        }
        if (widget == nullptr) {
            widget = Make(r, parent);
            // The replica has no layouts of its own for these children, so the recorded geometry
            // stays in force.
            widget->setGeometry(r.Geometry);
        }
        ApplyLook(r, widget);
        made[i] = widget;
    }
    // Resized after the bars and the central widget are in, so the window's own layout shares out
    // the recorded size among them.
    window->resize(record[0].Geometry.size());
    return window;
}

std::map<std::string, int> CountByKind(const TReplicaRecord& record)
{
    std::map<std::string, int> counts;
    // Starts at 1 to leave out the main window, so the counts cover just what lies below it.
    for (std::size_t i = 1; i < record.size(); ++i)
        ++counts[record[i].Kind];
    return counts;
}

} // namespace vxbench
