#include "frontend/MailLink.h"

#include "engine/Log.h"
#include "engine/UrlEscape.h"
#include "services/Services.h"

std::string MailLink::MyEscapeURL(std::string_view text) {
    // The form escaping writes a blank as '+' and a '+' of the text as "%2b", so every '+' left
    // stands for a blank.
    std::string escaped = UrlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string MailLink::MailTo(const std::string& email, const std::string& subject, const std::string& body) {
    return "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

bool MailLink::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    return OpenLink(MailTo(email, subject, body));
}

bool MailLink::OpenLink(const std::string& url) {
    if (!Services::HasCurrent()) {
        Log::Warning("no services: the link is not opened");
        return false;
    }
    return Services::Current().Device().OpenUrl(url);
}
