#pragma once
// The failure of a web request, with one of the four texts the windows show.
#include "platform/Errors.h"

#include <string>

namespace vx {

class EWininet : public Exception {
public:
    enum class TKind { Connection, Authentication, Reading, FileSize };

    explicit EWininet(TKind kind, int status = 0, bool tooLarge = false)
        : Exception(TextOf(kind)), FKind(kind), FStatus(status), FTooLarge(tooLarge)
    {
    }

    TKind Kind() const { return FKind; }
    // The HTTP status of an answer outside 200 to 299; 0 for any other failure.
    int Status() const { return FStatus; }
    // The resource is larger than the caller allows.
    bool TooLarge() const { return FTooLarge; }

    static const char* TextOf(TKind kind)
    {
        switch (kind) {
        case TKind::Connection: return "Connection error";
        case TKind::Authentication: return "Authtication failed";
        case TKind::Reading: return "Error reading the file";
        case TKind::FileSize: return "Error getting file size";
        }
        return "Connection error";
    }

private:
    TKind FKind;
    int FStatus;
    bool FTooLarge;
};

} // namespace vx
