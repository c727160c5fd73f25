#pragma once
// Every modal dialog is shown through RunModal, so that a test can answer it in place of the
// user.
#include <QDialog>

#include <functional>

namespace vx {

// Gets the dialog ready to show, returns its result.
using TModalHook = std::function<int(QDialog& dialog)>;

// Shows the dialog modally (exec) unless a hook is set; returns the modal result.
int RunModal(QDialog& dialog);
// Returns the hook it replaced; an empty hook restores exec.
TModalHook SetModalHook(TModalHook hook);

} // namespace vx
