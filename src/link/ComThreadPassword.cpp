// ComThread: the program password exchange. Steppers take it as writes to register 24,
// servos as eZek program-module commands. Runs in the caller's thread while the thread is
// paused. No password text is ever logged.
#include "link/ComThread.h"
#include "link/MotorKinds.h"

#include "link/ProgramReplies.h"
#include "platform/Errors.h"

namespace vx {

namespace {

constexpr int CommandRegister = 24;
constexpr int StartUnlock = 330;
constexpr int StartChange = 331;
constexpr int ChangeFollows = 1;
constexpr int ProtectionOff = 99;
constexpr std::uint8_t EZekCommand = 0x91;
// Removing a servo's password sends this many zero bytes in place of a text.
constexpr int ClearedLength = 24;
constexpr int ReplyWaitMs = 100;
constexpr int SendSettleMs = 100;
// What one length byte of the frame can carry: length + 2.
constexpr std::size_t PasswordMax = 253;

bool MeansNoPassword(const std::string& password)
{
    return password.empty() || password == "0";
}

// A character as the motor takes it: its code as a signed byte.
int CharacterValue(char c)
{
    // Codes above 127 turn negative: 0xE4 is written as -28, while 'A' stays 65.
    return static_cast<int>(static_cast<signed char>(c));
}

} // namespace

// Turns a refused write into an exception. The exchange is a fixed sequence of values in one
// register, so going on after a lost step would shift the meaning of those that follow.
void ComThread::WriteCommandRegister(int value)
{
    if (!WriteRegisterNow(CommandRegister, value, false))
        throw ReplyFailure;
}

// For steppers the password "xyz" becomes the writes 331, 1, 3, 120, 121, 122, and no password
// becomes 331, 1, 99. The serial port is opened first, and any exception along the way comes back
// as false.
bool ComThread::SetPassword(const std::string& password)
{
    if (password.size() > PasswordMax)
        return false;
    try {
        FSerCom.Open();
        if (IsBigServoFamily(FFamily)) {
            if (MeansNoPassword(password))
                SetPasswordEZek(nullptr, 0);
            else
                SetPasswordEZek(password.data(), static_cast<int>(password.size()));
            return true;
        }
        WriteCommandRegister(StartChange);
        WriteCommandRegister(ChangeFollows);
        if (MeansNoPassword(password)) {
            WriteCommandRegister(ProtectionOff);
        } else {
            WriteCommandRegister(static_cast<int>(password.size()));
            for (char c : password)
                WriteCommandRegister(CharacterValue(c));
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The unlock sequence is 330, the kind, the length and then the characters. Families that are
// neither steppers of type 1 or 17 nor big servos return false without anything being sent.
bool ComThread::SendPassword(int /*address*/, int kind, const std::string& password)
{
    if (password.size() > PasswordMax)
        return false;
    WaitInCaller(SendSettleMs);
    const int family = FFamily;
    try {
        if (family == 1 || family == 17) {
            FSerCom.Open();
            WriteCommandRegister(StartUnlock);
            WriteCommandRegister(kind);
            WriteCommandRegister(static_cast<int>(password.size()));
            for (char c : password)
                WriteCommandRegister(CharacterValue(c));
            return true;
        }
        if (IsBigServoFamily(family)) {
            FSerCom.Open();
            SendPasswordEZek(password.data(), static_cast<int>(password.size()));
            return true;
        }
    } catch (...) {
    }
    return false;
}

void ComThread::SetPasswordEZek(const char* text, int length)
{
    PasswordEZek(psSetPassword, text, length);
    // Reached only when the exchange did not throw, so a failed change leaves both flags as they
    // were.
    FProgramProtected = false;
    FPasswordAccepted = false;
}

void ComThread::SendPasswordEZek(const char* text, int length)
{
    PasswordEZek(psUnlock, text, length);
}

// The second byte counts the sub-command, the text length and the text: three characters give 5,
// and the maximum of 253 gives 255, the most a byte holds. An empty text is sent as 24 zeros when
// setting a password, but as length 0 when unlocking.
void ComThread::PasswordEZek(int subCommand, const char* text, int length)
{
    std::vector<std::uint8_t> password;
    if (subCommand == psSetPassword && (!text || length <= 0))
        password.assign(ClearedLength, 0);
    else if (text && length > 0)
        password.assign(text, text + std::min<std::size_t>(static_cast<std::size_t>(length), PasswordMax));
    const auto n = static_cast<std::uint8_t>(password.size());
    std::vector<std::uint8_t> params{static_cast<std::uint8_t>(FAddress.load()), static_cast<std::uint8_t>(n + 2),
                                     static_cast<std::uint8_t>(subCommand), n};
    params.insert(params.end(), password.begin(), password.end());
    SendFrameBytes(EZekCommand, params);
    // Gives the motor time to work on the password before its reply is read.
    WaitInCaller(ReplyWaitMs);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    const ProgramModuleReply reply = ReadProgramReply(reader, EZekCommand);
    PostProgramReply(reply);
}

} // namespace vx
