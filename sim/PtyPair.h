#pragma once
// A pseudo-terminal pair in raw mode: the simulated motor holds the master, the program under
// test opens the slave path as its COM port.
#include <string>

namespace vxsim {

class TPtyPair {
public:
    // Opens the pair (openpty), both sides raw; throws std::runtime_error on failure.
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    int MasterFd() const { return FMaster; }
    // The slave stays open here too, so the line never hangs up while the program reopens it.
    int SlaveFd() const { return FSlave; }
    const std::string& SlavePath() const { return FSlavePath; }

    // Sets both sides to the given termios speed constant's baud (e.g. 921600); false if refused.
    bool SetBaud(int baud);

private:
    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
};

// Makes fd raw (no echo, no line discipline, 8N1); false on failure.
bool MakeRaw(int fd);

} // namespace vxsim
