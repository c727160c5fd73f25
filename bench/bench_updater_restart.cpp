// The time from the program's end to the new program's start through the built updater, with
// nothing else holding the program's run lock: the updater's pause, its registration and the
// swap. The goal is about the 2000 ms pause. Median of a few runs in fresh temporary folders.
#include "BenchVerdict.h"
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 5;
// The updater's own pause of 2000 ms, and a tenth of it for the rest.
constexpr double GoalMs = 2200;
constexpr int BoundMs = 60000;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode)
{
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run: milliseconds from the lock's release to the new program's first line, or -1.
double OneRun()
{
    char pattern[] = "/tmp/vxbench-updater-XXXXXX";
    if (!mkdtemp(pattern))
        return -1;
    const fs::path work = pattern;
    const fs::path program = work / "program";
    fs::create_directories(program);
    for (const char* folder : {"data", "config", "runtime"})
        fs::create_directories(work / folder);
    fs::permissions(work / "runtime", fs::perms::owner_all);
    fs::copy_file(VX_UPDATER_PATH, program / "Updater");
    const fs::path mark = work / "mark";
    WriteFile(program / "Veltrix", "#!/bin/sh\n", fs::perms(0755));
    WriteFile(program / "VeltrixU", "#!/bin/sh\ndate +%s%N > '" + mark.string() + ".part' && mv '" + mark.string() +
                                        ".part' '" + mark.string() + "'\n",
              fs::perms(0600));
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 1);

    // The program runs: its run lock is held until it ends, just after it started the updater.
    const int running = open((program / "Veltrix").c_str(), O_RDONLY | O_CLOEXEC);
    flock(running, LOCK_SH);
    const std::string updater = (program / "Updater").string();
    char* const argv[] = {const_cast<char*>(updater.c_str()), nullptr};
    pid_t pid = -1;
    double ms = -1;
    if (posix_spawn(&pid, updater.c_str(), nullptr, nullptr, argv, environ) == 0) {
        const long long ended = NowNs();
        close(running);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMs);
        while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fs::exists(mark))
            ms = static_cast<double>(std::stoll(ReadFile(mark)) - ended) / 1e6;
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(running);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return ms;
}

} // namespace

int main()
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        const double ms = OneRun();
        if (ms < 0) {
            std::printf("updater restart: run %d failed\n", run + 1);
            return vxbench::PrintNoFigure("updater restart", vxbench::Format("at most %.0f ms", GoalMs));
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("updater restart, program end to new program start: median %.0f ms (min %.0f, max %.0f) over %d "
                "runs; goal about 2000 ms\n",
                times[times.size() / 2], times.front(), times.back(), Runs);
    const double median = times[times.size() / 2];
    const bool met = vxbench::PrintVerdict("updater restart " + vxbench::Format("%.0f ms", median),
                                           vxbench::Format("at most %.0f ms", GoalMs), median <= GoalMs);
    return met ? 0 : 1;
}
