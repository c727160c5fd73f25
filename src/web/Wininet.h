#pragma once
// The failure of a web request, with one of the four texts the windows show and the reason in
// words ("the server's certificate does not match its name").
#include "platform/Errors.h"

#include <string>

namespace vx {

class EWininet : public Exception {
public:
    enum class TKind { Connection, Authentication, Reading, FileSize };

    explicit EWininet(TKind kind, int status = 0, bool tooLarge = false, std::string reason = {}, bool permanent = false)
        : Exception(TextOf(kind)), FKind(kind), FStatus(status), FTooLarge(tooLarge), FReason(std::move(reason)),
          FPermanent(permanent)
    {
    }

    TKind Kind() const { return FKind; }
    // The HTTP status of an answer outside 200 to 299; 0 for any other failure.
    int Status() const { return FStatus; }
    // The resource is larger than the caller allows.
    bool TooLarge() const { return FTooLarge; }
    // Why, in words; the kind's text when nothing more is known.
    std::string Reason() const { return FReason.empty() ? std::string(what()) : FReason; }
    // Asking again cannot help (a certificate, an address that is not https).
    bool Permanent() const { return FPermanent; }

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
    std::string FReason;
    bool FPermanent;
};

} // namespace vx
