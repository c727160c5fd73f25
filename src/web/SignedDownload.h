#pragma once
// One downloaded file, kept only when its signature "<name>.sig" verifies: written under a
// temporary name (created exclusively, mode 0600) in the target folder, verified, then renamed to
// its name without replacing anything. Whatever fails, the temporary file is deleted.
//
// Threading: runs on the web thread that owns the client.
#include "web/HTTPClient.h"
#include "web/TrustedKeys.h"

#include <string>
#include <vector>

namespace vx {

enum class TSignedOutcome {
    Kept,
    // Not fetched (or not written), for a reason that is no signature's fault.
    Failed,
    NoSignature,
    BadSignature,
};

// Fetches url (the file) and url + ".sig" into folder/name; name must be a plain file name. For
// Failed, failure (when given) receives the reason in words.
TSignedOutcome DownloadSigned(THTTPClient& client, const std::string& url, const std::string& folder,
                              const std::string& name, const TTrustedKeys& keys, std::uint64_t maxBytes,
                              std::string* failure = nullptr);

// True when one of the folders holds a file of that name, letter case ignored.
bool NamesExistingFile(const std::string& name, const std::vector<std::string>& folders);

} // namespace vx
