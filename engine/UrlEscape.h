#pragma once
#include <string>
#include <string_view>

// Escapes a text for a URL query: its UTF-8 bytes, a blank as '+', the reserved characters
// @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] ` and every byte below 32 or above 126 as '%'
// and two lower-case hexadecimal digits; every other byte as it is.
std::string UrlEscape(std::string_view text);
