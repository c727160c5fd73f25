#pragma once
// A folder on which writes fail for want of room once Fill() is called: a 64 KiB tmpfs mounted
// for the test when it runs as root (unmounted at the end of its scope), filled up by a file
// "filler"; else a file size limit of 0 for the process, so that every write fails as well
// ("File too large").
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace vxtest {

class TFullDisk {
public:
    TFullDisk();
    ~TFullDisk();
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }
    // From now on no write finds room.
    void Fill();
    // The reason a failed write gives.
    const char* Reason() const { return FMounted ? "No space left on device" : "File too large"; }
    static constexpr std::size_t Room = 64 * 1024;

private:
    std::filesystem::path FPath;
    bool FMounted = false;
    bool FLimited = false;
    rlimit FFormerLimit{};
};

} // namespace vxtest
