#pragma once
// The list files of the web server ("files4.txt", "language_files.txt"): one file name a line.
#include <string>
#include <vector>

namespace vx {

// Every plain file name of the list, in list order: lines split at LF and trimmed of codes 0 to
// 32, the last line cut to 100 characters before trimming, empty entries skipped. An entry with
// a path separator, a drive, a parent-folder reference or a control character is dropped.
std::vector<std::string> WebFileList(const std::string& text);

// The list's plain names that the program reads, as the rule for its kind of file says.
std::vector<std::string> WebFileList(const std::string& text, bool (*keep)(const std::string& name));

// True for a name that can only ever mean a file directly in the folder it is joined to.
bool IsPlainFileName(const std::string& name);

} // namespace vx
