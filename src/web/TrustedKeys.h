#pragma once
// The public keys that downloaded files must be signed by: detached Ed25519 signatures of 64
// bytes over the file's exact bytes.
//
// Threading: filled by the creator of a web thread, then only read; copies share the keys.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vx {

constexpr const char* UpdateKeysFileName = "update-keys.pem";
constexpr std::size_t SignatureSize = 64;

class TTrustedKeys {
public:
    // Adds every Ed25519 public key of a PEM file (other keys are skipped); false when the file
    // cannot be read or holds no such key.
    bool AddPemFile(const std::string& path);
    bool Empty() const { return FKeys.empty(); }
    std::size_t Count() const { return FKeys.size(); }

    // True when one of the keys verifies the signature over the bytes.
    bool Verifies(const unsigned char* data, std::size_t size, const std::string& signature) const;

private:
    struct TKey;
    std::vector<std::shared_ptr<TKey>> FKeys;
};

// The keys of update-keys.pem in the program folder (never the user data copy), and of the PEM
// file the setting "UpdateKeyFile" names when it names one.
TTrustedKeys LoadUpdateKeys(const std::string& keyFileSetting);

} // namespace vx
