/*
 * Asks the user something in a message box and turns the answer into a bool, unless a hook is set,
 * which then answers instead. The short overload picks an icon by kind and passes on to the full
 * one, where the hook is consulted. The hook lives in one function-local static that SetPromptHook
 * swaps.
 */
#include "ui/DialogPrompts.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace vx {

namespace {
TPromptHook& Hook()
{
    static TPromptHook hook;
    return hook;
}
} // namespace

bool ShowPrompt(QWidget* parent, TPromptKind kind, const std::string& text, const std::string& caption)
{
    if (kind == TPromptKind::Message)
        return ShowPrompt(parent, kind, text, caption, {TPromptIcon::Information, false});
    return ShowPrompt(parent, kind, text, caption, {TPromptIcon::Question, false});
}

bool ShowPrompt(QWidget* parent, TPromptKind kind, const std::string& text, const std::string& caption,
                SPromptStyle style)
{
    // The hook gets neither parent nor style, so its answer cannot depend on the icon or the
    // default button.
    if (Hook())
        return Hook()(kind, text, caption);
    // Indexed by the value of TPromptIcon, so the order here must follow that enum.
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                  QMessageBox::Warning, QMessageBox::Question};
    QMessageBox box(Icons[static_cast<int>(style.Icon)], QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::NoButton, parent);
    // For Message, no stays NoButton: the box has just Ok, and NoIsDefault has no effect.
    QMessageBox::StandardButton yes = QMessageBox::Ok;
    QMessageBox::StandardButton no = QMessageBox::NoButton;
    if (kind == TPromptKind::YesNo) {
        yes = QMessageBox::Yes;
        no = QMessageBox::No;
    } else if (kind == TPromptKind::OkCancel) {
        no = QMessageBox::Cancel;
    }
    box.setStandardButtons(no == QMessageBox::NoButton ? yes : (yes | no));
    box.setDefaultButton(style.NoIsDefault && no != QMessageBox::NoButton ? no : yes);
    return box.exec() == yes;
}

TPromptHook SetPromptHook(TPromptHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

} // namespace vx
