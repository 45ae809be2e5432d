#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The MD5 digest (the published algorithm), written as 32 upper-case hexadecimal characters.
class Md5 {
public:
    // Digest of the text's UTF-8 bytes.
    static std::string HashText(std::string_view text);
    static std::string HashBytes(const void* data, std::size_t size);
};
