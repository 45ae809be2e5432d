#pragma once
#include <string>
#include <string_view>

// The signature that makes a push coin command valid. A notification's data carries, beside the
// command's pair ("<command key>": value), the pair "<command key>_sig": signature, where the
// signature is the HMAC-SHA256, under the signing key of the build's push settings, of the text
// "<command key>=<value text>", written as 64 hexadecimal digits. The value text is the value
// exactly as sent: a text value's own characters, a number's decimal digits. For example, with
// the signing key in $KEY:
//   printf '%s' 'qzet735862947=100' | openssl dgst -sha256 -hmac "$KEY"
class PushCommandSignature {
public:
    // The name of the field that carries the signature of a command key.
    static std::string FieldOf(std::string_view commandKey);
    // The signature of one command (64 lower-case hexadecimal digits); empty when it cannot be made.
    static std::string Compute(std::string_view signingKey, std::string_view commandKey, std::string_view valueText);
    // Whether signature (hexadecimal, either case) is the command's signature. The comparison
    // takes the same time wherever the first difference lies.
    static bool Verify(std::string_view signingKey, std::string_view commandKey, std::string_view valueText,
                       std::string_view signature);
};
