/*
 * Turns a map of ids and texts into a DLL in three steps: the .rc source is written beside the
 * target, llvm-rc makes a .res of it, and lld-link wraps that in a library. The steps share the
 * target's folder and file name, so two builds of the same path must not run at once.
 */
#include "StringLibraryBuilder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fstream>

namespace vxtest {

namespace {

QString FindTool(const char* name)
{
    // The plain name wins; a tool installed only with the version suffix is found second.
    for (const QString& candidate : {QString(name), QString(name) + "-14"}) {
        const QString path = QStandardPaths::findExecutable(candidate);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Both tools read a leading '/' as an option, so they run in the library's folder on bare names.
bool RunTool(const char* name, const QStringList& arguments, const std::filesystem::path& folder, std::string& error)
{
    const QString tool = FindTool(name);
    if (tool.isEmpty()) {
        error = std::string(name) + " not found";
        return false;
    }
    QProcess process;
    // Merging the channels puts the tool's error output into the one readAll below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(tool, arguments);
    // A tool that cannot start, runs past 60 seconds, crashes or returns a non-zero code counts as
    // failed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = std::string(name) + " failed: " + process.readAll().toStdString();
        return false;
    }
    return true;
}

} // namespace

std::string StringTableSource(const std::map<unsigned, std::string>& texts)
{
    std::string rc = "STRINGTABLE\nBEGIN\n";
    for (const auto& [id, text] : texts) {
        rc += "  " + std::to_string(id) + ", \"";
        for (char c : text) {
            // The text a"b\c becomes a""b\\c in the source.
            if (c == '"')
                rc += "\"\"";
            else if (c == '\\')
                rc += "\\\\";
            else if (c == '\n')
                rc += "\\n";
            else
                rc += c;
        }
        rc += "\"\n";
    }
    return rc + "END\n";
}

bool BuildStringLibrary(const std::filesystem::path& dll, const std::map<unsigned, std::string>& texts,
                        std::string& error, const std::string& machine)
{
    const std::filesystem::path rc = dll.string() + ".rc";
    const std::filesystem::path res = dll.string() + ".res";
    const std::filesystem::path lib = dll.string() + ".lib";
    {
        // The inner block closes the stream, so the source is flushed before llvm-rc opens it.
        std::ofstream out(rc, std::ios::binary);
        out << StringTableSource(texts);
        if (!out) {
            error = "cannot write " + rc.string();
            return false;
        }
    }
    // A bare "x.dll" has an empty parent path; making it absolute first gives the tools a real
    // working folder.
    const std::filesystem::path folder = std::filesystem::absolute(dll).parent_path();
    const auto name = [](const std::filesystem::path& p) { return QString::fromStdString(p.filename().string()); };
    // The linker runs only if the compiler succeeded, so error keeps the first failure.
    const bool built =
        RunTool("llvm-rc", {"/C", "65001", "/FO", name(res), name(rc)}, folder, error) &&
        RunTool("lld-link",
                {"/dll", "/noentry", QString::fromStdString("/machine:" + machine), "/implib:" + name(lib),
                 "/out:" + name(dll), name(res)},
                folder, error);
    // Intermediates go on success and failure alike, and a failed removal does not change the
    // result.
    std::error_code ignored;
    std::filesystem::remove(rc, ignored);
    std::filesystem::remove(res, ignored);
    std::filesystem::remove(lib, ignored);
    return built;
}

} // namespace vxtest
