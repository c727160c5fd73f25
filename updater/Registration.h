#pragma once
// The files that register the setup-file type for the user: the shared-MIME package, the
// desktop entry that opens the files with the program, and the default-application line.
#include <optional>
#include <string>

namespace updater {

std::string MimePackage();
// The program path quoted for an Exec line; nullopt for a path that cannot stand in one ('=',
// or a control character).
std::optional<std::string> QuotedExecPath(const std::string& programPath);
std::optional<std::string> DesktopEntry(const std::string& programPath);
// mimeapps.list with the type's line under [Default Applications]; every other line is kept.
std::string WithDefaultApplication(const std::string& mimeApps);

} // namespace updater
