#pragma once
// The lock that says a program runs from a file: a shared flock on the file, held while the
// object lives. The updater does not replace the file while anybody holds it.
#include <string>

namespace vx {

class TRunLock {
public:
    TRunLock() = default;
    ~TRunLock() { Release(); }
    TRunLock(TRunLock&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TRunLock& operator=(TRunLock&& other) noexcept;
    TRunLock(const TRunLock&) = delete;
    TRunLock& operator=(const TRunLock&) = delete;

    bool Held() const { return FFd >= 0; }
    void Release();

private:
    friend TRunLock HoldRunLock(const std::string& path);
    int FFd = -1;
};

// Locks path shared, without waiting; opened read-only and close-on-exec, so that no child
// inherits the lock. Holds nothing when there is no such file or it cannot be locked.
TRunLock HoldRunLock(const std::string& path);

} // namespace vx
