#pragma once
// The error records that the whole program throws: a plain exception with a text
// (frame mismatches, file errors), and the two coded records of the motor link.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace vx {

// The general exception with a message text; what the error box shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A coded error: an int code and a message of at most MaxMessage characters.
struct TCodedError {
    static constexpr std::size_t MaxMessage = 200;
    int Code = 0;
    std::string Message;

    TCodedError() = default;
    TCodedError(int code, std::string message)
        : Code(code), Message(std::move(message))
    {
        if (Message.size() > MaxMessage)
            Message.resize(MaxMessage);
    }
};

// General program error record: its text buffer of 200 characters holds the terminating zero,
// so at most 199 characters are kept.
struct TErr : TCodedError {
    static constexpr std::size_t MaxMessage = TCodedError::MaxMessage - 1;
    TErr() = default;
    explicit TErr(int code, std::string message = {})
        : TCodedError(code, std::move(message))
    {
        if (Message.size() > MaxMessage)
            Message.resize(MaxMessage);
    }
};

// Port error record: 1 open or set-up, 2 unsupported baud rate, 3 input/output or time-out.
struct TSerErr : TCodedError {
    using TCodedError::TCodedError;
    enum : int { OpenFailed = 1, BadBaudRate = 2, IoError = 3 };
};

} // namespace vx
