#pragma once
#include <string>
#include <string_view>

// The support mail of the rate scene and the menu: a "mailto:" link with an escaped subject and
// body, handed to the platform's opener of links (never a shell).
class MailLink {
public:
    // The text's UTF-8 bytes escaped for a link: reserved, non-printable and non-ASCII bytes as
    // '%' and two lower-case hexadecimal digits, and a blank as "%20".
    static std::string MyEscapeURL(std::string_view text);
    // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
    static std::string MailTo(const std::string& email, const std::string& subject, const std::string& body);
    // Opens the mail link; false when the opener refused it or could not start.
    static bool SendEmail(const std::string& email, const std::string& subject, const std::string& body);
    // Opens a web link (a store page) the same way.
    static bool OpenLink(const std::string& url);

    static constexpr const char* SUPPORT_EMAIL = "support@towerdefence.invalid";
    static constexpr const char* STORE_PAGE = "https://store.example.com/apps/towerdefence";
};
