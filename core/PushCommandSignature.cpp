/*
 * Signs and checks push coin commands. Compute and Verify both build the text through Canonical
 * and hash it through Mac, so a change to the text alters what is signed and what is accepted
 * alike. Compute writes the digest as hexadecimal; Verify goes the other way, decoding the given
 * digits and comparing bytes, which is why upper-case digits pass too. The functions share no
 * state.
 */
#include "core/PushCommandSignature.h"

#include <array>
#include <climits>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

constexpr std::size_t DigestBytes = 32;
using Digest = std::array<unsigned char, DigestBytes>;

bool Mac(std::string_view signingKey, const std::string& message, Digest& out) {
    // The size is cast to int for HMAC below, so a key longer than INT_MAX is refused rather than
    // passed with a wrong length; an empty key fails here as well.
    if (signingKey.empty() || signingKey.size() > INT_MAX) return false;
    unsigned int length = 0;
    unsigned char* result =
        HMAC(EVP_sha256(), signingKey.data(), static_cast<int>(signingKey.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), &length);
    return result != nullptr && length == DigestBytes;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PushCommandSignature::FieldOf(std::string_view commandKey) {
    return std::string(commandKey) + "_sig";
}

std::string PushCommandSignature::Canonical(std::string_view notificationId, std::string_view commandKey,
                                            std::int64_t amount, std::int64_t expires) {
    std::string text = "towerdefence push command 2\nid=";
    text.append(notificationId).append("\ncommand=").append(commandKey);
    text.append("\nvalue=").append(std::to_string(amount));
    text.append("\nexpires=").append(std::to_string(expires));
    return text;
}

std::string PushCommandSignature::Compute(std::string_view signingKey, std::string_view notificationId,
                                          std::string_view commandKey, std::int64_t amount, std::int64_t expires) {
    Digest digest{};
    // Failure yields an empty string, which Verify would turn down by its length.
    if (!Mac(signingKey, Canonical(notificationId, commandKey, amount, expires), digest)) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(DigestBytes * 2);
    for (unsigned char byte : digest) {
        // High half first: 0xA7 becomes 'a', then '7'.
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    return hex;
}

bool PushCommandSignature::Verify(std::string_view signingKey, std::string_view notificationId,
                                  std::string_view commandKey, std::int64_t amount, std::int64_t expires,
                                  std::string_view signature) {
    // The exact length of 64 keeps both indexes below in range: the last pair read is 62 and 63.
    if (signingKey.empty() || signature.size() != DigestBytes * 2) return false;
    Digest given{};
    for (std::size_t i = 0; i < DigestBytes; ++i) {
        int high = HexDigit(signature[2 * i]);
        int low = HexDigit(signature[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // 'a' and '7' give 10 * 16 + 7 = 167.
        given[i] = static_cast<unsigned char>(high << 4 | low);
    }
    Digest expected{};
    if (!Mac(signingKey, Canonical(notificationId, commandKey, amount, expires), expected)) return false;
    return CRYPTO_memcmp(given.data(), expected.data(), DigestBytes) == 0;
}
