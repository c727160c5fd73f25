/*
 * Keeps a map from text id to the places where that text is shown, and fills them from a language
 * library. The registering methods each wrap their control in a small function and hand it to Add;
 * Apply later looks up each id's text and runs those functions. Since the registrations stay,
 * Apply can run again with another library. The free functions below fill plain string tables and
 * chain registration hooks.
 */
#include "ui/LanguageTargets.h"

#include "ui/LanguageLibrary.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>

#include <exception>
#include <utility>

namespace vx {

namespace {

// The position is limited to the text's length, as a translation may be shorter than expected:
// "File" with 1 gives "F&ile", with 9 "File&".
QString WithAccessKey(const QString& text, int accessAt)
{
    QString result = text;
    result.insert(std::min<qsizetype>(accessAt, result.size()), '&');
    return result;
}

// A control of none of these four classes is left as it is, without an error.
void SetCaption(QObject* control, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
}

} // namespace

// An id may have several targets; they are kept and later filled in the order of registration.
void TLanguageTargets::Add(int id, TTarget target)
{
    FTargets[id].push_back(std::move(target));
}

void TLanguageTargets::Caption(int id, QObject* control)
{
    // The function holds a bare pointer. It relies on Apply checking the QPointer in the target
    // first, which turns null when the control is destroyed.
    Add(id, {TTextTargetKind::Caption, control, true, [control](const QString& t) { SetCaption(control, t); }});
}

void TLanguageTargets::WindowTitle(int id, QWidget* form)
{
    Add(id, {TTextTargetKind::WindowTitle, form, true, [form](const QString& t) { form->setWindowTitle(t); }});
}

void TLanguageTargets::MenuItem(int id, QAction* item, int accessAt)
{
    Add(id, {TTextTargetKind::MenuItem, item, true,
             [item, accessAt](const QString& t) { item->setText(WithAccessKey(t, accessAt)); }});
}

void TLanguageTargets::MenuItem(int id, QMenu* menu, int accessAt)
{
    Add(id, {TTextTargetKind::MenuItem, menu, true,
             [menu, accessAt](const QString& t) { menu->setTitle(WithAccessKey(t, accessAt)); }});
}

void TLanguageTargets::Memo(int id, QTextEdit* memo)
{
    Add(id, {TTextTargetKind::Memo, memo, true, [memo](const QString& t) {
                 memo->clear();
                 memo->setPlainText(t);
             }});
}

void TLanguageTargets::ListItem(int id, QComboBox* list, int index)
{
    Add(id, {TTextTargetKind::ListItem, list, true, [list, index](const QString& t) {
                 // The index is checked when the text is put, since the list may have been
                 // refilled after registration.
                 if (index >= 0 && index < list->count())
                     list->setItemText(index, t);
             }});
}

void TLanguageTargets::TabCaption(int id, QTabWidget* tabs, QWidget* page)
{
    // The target's own Object guards just the tab widget, so the page needs a guard of its own.
    // Its index is looked up at each use, so moved tabs still get the right text, and a removed
    // page gives -1 and is skipped.
    QPointer<QWidget> guardedPage = page;
    Add(id, {TTextTargetKind::TabCaption, tabs, true, [tabs, guardedPage](const QString& t) {
                 const int index = guardedPage ? tabs->indexOf(guardedPage) : -1;
                 if (index >= 0)
                     tabs->setTabText(index, t);
             }});
}

void TLanguageTargets::Member(int id, std::string* member)
{
    // Nothing watches a plain string: it must outlive the last call of Apply on these targets.
    Add(id, {TTextTargetKind::Member, nullptr, false, [member](const QString& t) { *member = t.toStdString(); }});
}

void TLanguageTargets::Custom(int id, QObject* owner, std::function<void(const QString&)> put)
{
    // Without an owner the function runs at every pass, so whatever it captures has to live as
    // long as this object.
    Add(id, {TTextTargetKind::Custom, owner, owner != nullptr, std::move(put)});
}

int TLanguageTargets::Apply(const TLanguageLibrary& library) const
{
    int applied = 0;
    try {
        for (const auto& [id, targets] : FTargets) {
            if (id < FirstLanguageTextId || id > LastLanguageTextId)
                continue;
            const std::string text = library.Text(id);
            // A missing text leaves the targets showing what they had, so a partial library does
            // not blank them.
            if (text.empty())
                continue;
            const QString qtext = QString::fromStdString(text);
            for (const auto& target : targets) {
                if (target.NeedsObject && !target.Object)
                    continue;
                target.Put(qtext);
            }
            // Counts ids, not targets: a text with three targets adds 1, and so does one whose
            // controls are all gone.
            ++applied;
        }
    } catch (const std::exception&) {
        // The texts applied so far stay.
    }
    return applied;
}

const std::vector<TLanguageTargets::TTarget>& TLanguageTargets::TargetsOf(int id) const
{
    // A static empty list, so that a reference can be returned for an unknown id as well.
    static const std::vector<TTarget> none;
    const auto it = FTargets.find(id);
    return it == FTargets.end() ? none : it->second;
}

std::vector<int> TLanguageTargets::Ids() const
{
    std::vector<int> ids;
    for (const auto& entry : FTargets)
        ids.push_back(entry.first);
    return ids;
}

void FillTextTable(const TLanguageLibrary* library, std::vector<std::string>& table, int base,
                   const std::vector<int>& ids)
{
    for (int id : ids) {
        const int index = id - base;
        // Ids outside the table are skipped. Unlike Apply, a text the library lacks overwrites its
        // element with an empty string.
        if (index >= 0 && index < static_cast<int>(table.size()))
            table[static_cast<std::size_t>(index)] = GetLangText(library, id);
    }
}

void FillMsgTexts(const TLanguageLibrary* library, std::vector<std::string>& msgTexts)
{
    // Clears the texts of an earlier language too. The last id, 2197, lands at index 197, so the
    // elements from 198 on stay empty.
    msgTexts.assign(300, std::string());
    std::vector<int> ids;
    for (int id = 2000; id <= 2197; ++id) {
        if (id != 2162)
            ids.push_back(id);
    }
    FillTextTable(library, msgTexts, 2000, ids);
}

void AppendTexts(TTextRegistration& hook, TTextRegistration more)
{
    // The former hook is moved into the new function before hook is assigned, so each call adds
    // one layer around the earlier ones. The former one may be empty, but more must be callable,
    // as it is invoked unchecked.
    hook = [before = std::move(hook), more = std::move(more)](TLanguageTargets& targets) {
        if (before)
            before(targets);
        more(targets);
    };
}

} // namespace vx
