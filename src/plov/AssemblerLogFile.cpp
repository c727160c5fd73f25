#include "plov/AssemblerLogFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vx {

TAssemblerLogFile::TAssemblerLogFile(std::string path) : FPath(std::move(path))
{
    if (FPath.empty())
        return;
    // A rename moves no data: the spare keeps its blocks and cached pages for the link.
    FSpare = std::rename(FPath.c_str(), SparePath().c_str()) == 0;
    std::ofstream(FPath, std::ios::binary | std::ios::trunc);
}

TAssemblerLogFile::~TAssemblerLogFile()
{
    if (FSpare)
        std::remove(SparePath().c_str());
}

std::string TAssemblerLogFile::SparePath() const
{
    return FPath + ".spare";
}

std::unique_ptr<std::ofstream> TAssemblerLogFile::OpenForLink()
{
    if (FPath.empty())
        return nullptr;
    if (FSpare) {
        FSpare = false;
        // Into a free name: a rename over an existing file makes the file system write the spare out first.
        if (std::remove(FPath.c_str()) == 0 && std::rename(SparePath().c_str(), FPath.c_str()) == 0) {
            auto log = std::make_unique<std::ofstream>(FPath, std::ios::binary | std::ios::in | std::ios::out);
            if (*log)
                return log;
        } else {
            std::remove(SparePath().c_str());
        }
    }
    auto log = std::make_unique<std::ofstream>(FPath, std::ios::binary | std::ios::trunc);
    if (!*log)
        return nullptr;
    return log;
}

void TAssemblerLogFile::Close(std::unique_ptr<std::ofstream>& log)
{
    if (!log)
        return;
    const std::streamoff end = log->tellp();
    log.reset();
    if (end < 0)
        return;
    std::error_code error;
    if (std::filesystem::file_size(FPath, error) > static_cast<std::uintmax_t>(end) && !error)
        std::filesystem::resize_file(FPath, static_cast<std::uintmax_t>(end), error);
}

} // namespace vx
