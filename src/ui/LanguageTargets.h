#pragma once
// Where each language text goes. Every form registers its own targets by id (captions, menu
// items, memos, list items, text members); Apply then walks the ids 1000 to 64999 once and puts
// each text the library holds into the targets of its id. Ids nobody registered are ignored.
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QObject;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace vx {

class TLanguageLibrary;

// What a target is, so a test can check that an id reaches the right kind of control.
enum class TTextTargetKind { Caption, MenuItem, WindowTitle, Memo, ListItem, TabCaption, Member, Custom };

class TLanguageTargets {
public:
    struct TTarget {
        TTextTargetKind Kind;
        QPointer<QObject> Object;  // null for members and custom targets
        bool NeedsObject;          // the target is dropped once its object is gone
        std::function<void(const QString&)> Put;
    };

    // The text of a label, button, check box, radio button or group box, as it is.
    void Caption(int id, QObject* control);
    // A form's title.
    void WindowTitle(int id, QWidget* form);
    // A main-menu item: "&" put before the character at accessAt (0 = the first letter).
    void MenuItem(int id, QAction* item, int accessAt = 0);
    void MenuItem(int id, QMenu* menu, int accessAt = 0);
    // A memo: cleared, then the text (line breaks split lines) becomes its content.
    void Memo(int id, QTextEdit* memo);
    // Replaces the item at index of a list.
    void ListItem(int id, QComboBox* list, int index);
    void TabCaption(int id, QTabWidget* tabs, QWidget* page);
    // A text member of a form: takes a copy of the text.
    void Member(int id, std::string* member);
    // Anything else, e.g. "&" + text + ">>".
    void Custom(int id, QObject* owner, std::function<void(const QString&)> put);

    // Puts every text of the library in place, ids ascending; an error ends the pass and the
    // texts applied so far stay. Returns the number of texts applied.
    int Apply(const TLanguageLibrary& library) const;

    const std::vector<TTarget>& TargetsOf(int id) const;
    std::vector<int> Ids() const;

private:
    void Add(int id, TTarget target);
    std::map<int, std::vector<TTarget>> FTargets;
};

// A text table of a form: element i takes the text of id base + i for the ids listed.
void FillTextTable(const TLanguageLibrary* library, std::vector<std::string>& table, int base,
                   const std::vector<int>& ids);
// The main window's message texts: 300 elements, ids 2000 to 2161 and 2163 to 2197 at index
// id - 2000; the others stay empty. Without a library every element is empty.
void FillMsgTexts(const TLanguageLibrary* library, std::vector<std::string>& msgTexts);

// A hook through which a window registers the texts of its dialogs; AppendTexts makes it
// register those of `more` after the ones it registered before.
using TTextRegistration = std::function<void(TLanguageTargets&)>;
void AppendTexts(TTextRegistration& hook, TTextRegistration more);

} // namespace vx
