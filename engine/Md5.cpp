#include "engine/Md5.h"

#include "engine/Log.h"

#include <openssl/evp.h>

std::string Md5::HashText(std::string_view text) { return HashBytes(text.data(), text.size()); }

std::string Md5::HashBytes(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char empty = 0;
    if (!EVP_Digest(data ? data : &empty, data ? size : 0, digest, &length, EVP_md5(), nullptr) || length != 16) {
        // Never seen in practice; an empty digest matches no stored one, so the caller's check fails safe.
        Log::Error("MD5 digest of " + std::to_string(size) + " bytes could not be computed");
        return "";
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}
