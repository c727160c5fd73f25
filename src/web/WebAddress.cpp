/*
 * Builds URL text by plain string work, without checking that the server address is valid.
 */
#include "web/WebAddress.h"

namespace vx {

std::string JoinUrl(const std::string& server, const std::string& folder)
{
    std::size_t end = server.size();
    // "srv//" and "/a/" give "srv/a/": slashes are dropped only at the joint, and the folder's
    // last one stays. A server of nothing but slashes counts as none.
    while (end > 0 && server[end - 1] == '/')
        --end;
    if (end == 0)
        return {};
    std::size_t start = 0;
    while (start < folder.size() && folder[start] == '/')
        ++start;
    return server.substr(0, end) + "/" + folder.substr(start);
}

std::string PercentEncoded(const std::string& name)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string encoded;
    for (char c : name) {
        // Unsigned, since a negative char would index outside hex. Byte 0xC3 gives digits 12 and
        // 3, so "%C3".
        const auto code = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                                || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[code >> 4];
            encoded += hex[code & 15];
        }
    }
    return encoded;
}

} // namespace vx
