#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The signature that makes a push coin command valid. A notification's data carries, beside the
// command's pair ("<command key>": amount), the pair "expires": the moment after which its
// commands are void, in whole seconds since 1970-01-01 00:00 UTC, and for each command the pair
// "<command key>_sig": signature. The signature is the HMAC-SHA256, under the signing key the
// push client is given, of the command's canonical text, written as 64 hexadecimal digits:
//   "towerdefence push command 2\nid=<notification id>\ncommand=<command key>\n"
//   "value=<amount in decimal digits>\nexpires=<expires in decimal digits>"
// (no line break at the end). The amount is the whole number the value reads as, without sign,
// blanks or leading zeros, however the value was written. For example, with the key in $KEY:
//   printf 'towerdefence push command 2\nid=n-17\ncommand=qzet735862947\nvalue=100\nexpires=1767225600' |
//     openssl dgst -sha256 -hmac "$KEY"
// Because the id is signed, a command sent again under another id no longer verifies.
class PushCommandSignature {
public:
    // The name of the field that carries the signature of a command key.
    static std::string FieldOf(std::string_view commandKey);
    // The text that is signed.
    static std::string Canonical(std::string_view notificationId, std::string_view commandKey, std::int64_t amount,
                                 std::int64_t expires);
    // The signature of one command (64 lower-case hexadecimal digits); empty when it cannot be made.
    static std::string Compute(std::string_view signingKey, std::string_view notificationId, std::string_view commandKey,
                               std::int64_t amount, std::int64_t expires);
    // Whether signature (hexadecimal, either case) is the command's signature. The comparison
    // takes the same time wherever the first difference lies; an empty key verifies nothing.
    static bool Verify(std::string_view signingKey, std::string_view notificationId, std::string_view commandKey,
                       std::int64_t amount, std::int64_t expires, std::string_view signature);
};
