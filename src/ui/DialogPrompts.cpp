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
    if (Hook())
        return Hook()(kind, text, caption);
    const QString qtext = QString::fromStdString(text);
    const QString qcaption = QString::fromStdString(caption);
    if (kind == TPromptKind::YesNo)
        return QMessageBox::question(parent, qcaption, qtext, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (kind == TPromptKind::OkCancel)
        return QMessageBox::question(parent, qcaption, qtext, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    QMessageBox::information(parent, qcaption, qtext);
    return true;
}

TPromptHook SetPromptHook(TPromptHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

} // namespace vx
