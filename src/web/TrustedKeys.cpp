// Verifying signatures with libcrypto.
#include "web/TrustedKeys.h"

#include "platform/FileRead.h"
#include "platform/Paths.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>

namespace vx {

namespace {

// A key file holds a few keys of a few hundred bytes each.
constexpr std::uint64_t MaxKeyFileSize = 1 << 20;

} // namespace

struct TTrustedKeys::TKey {
    EVP_PKEY* Key;
    explicit TKey(EVP_PKEY* key) : Key(key) {}
    ~TKey() { EVP_PKEY_free(Key); }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
};

bool TTrustedKeys::AddPemFile(const std::string& path)
{
    // Read through the file helper: the setting may name a pipe or a device.
    TFileError error;
    const std::optional<std::string> bytes = ReadRegularFile(path, error, MaxKeyFileSize);
    if (!bytes)
        return false;
    BIO* file = BIO_new_mem_buf(bytes->data(), static_cast<int>(bytes->size()));
    if (!file) {
        ERR_clear_error();
        return false;
    }
    bool added = false;
    while (EVP_PKEY* key = PEM_read_bio_PUBKEY(file, nullptr, nullptr, nullptr)) {
        if (EVP_PKEY_id(key) == EVP_PKEY_ED25519) {
            FKeys.push_back(std::make_shared<TKey>(key));
            added = true;
        } else {
            EVP_PKEY_free(key);
        }
    }
    // The read that ends the loop leaves its "no start line" on the queue.
    ERR_clear_error();
    BIO_free(file);
    return added;
}

bool TTrustedKeys::Verifies(const unsigned char* data, std::size_t size, const std::string& signature) const
{
    if (signature.size() != SignatureSize)
        return false;
    const auto* sig = reinterpret_cast<const unsigned char*>(signature.data());
    for (const auto& key : FKeys) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool ok = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key->Key) == 1
                        && EVP_DigestVerify(context, sig, signature.size(), data, size) == 1;
        EVP_MD_CTX_free(context);
        if (ok)
            return true;
    }
    ERR_clear_error();
    return false;
}

TTrustedKeys LoadUpdateKeys(const std::string& keyFileSetting)
{
    TTrustedKeys keys;
    keys.AddPemFile(ProgramDir() + "/" + UpdateKeysFileName);
    if (!keyFileSetting.empty())
        keys.AddPemFile(keyFileSetting);
    return keys;
}

} // namespace vx
