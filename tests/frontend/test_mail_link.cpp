// The support mail's escaping, and that links go to the platform's opener as one argument.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/MailLink.h"
#include "services/LocalDeviceInfo.h"
#include "services/Services.h"

TEST(MailLink, EscapesEveryReservedAndNonAsciiByteAndWritesBlanksAsPercentTwenty) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    for (const Case& c : {
             Case{"Questions and suggestions", "Questions%20and%20suggestions"},
             Case{"a b", "a%20b"},
             Case{"coins: 300 | os: Linux", "coins%3a%20300%20%7c%20os%3a%20Linux"},
             // A plus of the text is escaped before the blanks become %20, so it stays a plus.
             Case{"1+1=2", "1%2b1%3d2"},
             Case{"@&;<>?\"'/\\!#%$,{}^[]`", "%40%26%3b%3c%3e%3f%22%27%2f%5c%21%23%25%24%2c%7b%7d%5e%5b%5d%60"},
             Case{"Grüße", "Gr%c3%bc%c3%9fe"},
             Case{"line\r\nbreak\ttab", "line%0d%0abreak%09tab"},
             Case{"plain-text_1.0~", "plain-text_1.0~"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MailLink::MyEscapeURL(c.text), c.escaped);
    }
}

TEST(MailLink, TheMailGoesToTheOpenerAsOneArgumentNeverThroughAShell) {
    std::vector<std::vector<std::string>> started;
    LocalDeviceInfo::Options options;
    options.facts = DeviceFacts{};
    options.spawn = [&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    };
    Services::Replacements replacements;
    replacements.device = std::make_unique<LocalDeviceInfo>(options);
    Services hub(ServicesConfig{}, std::move(replacements));
    Services::SetCurrent(&hub);

    const std::string body = "value: 300 | os: Linux; rm -rf ~ `id` $(id)";
    EXPECT_TRUE(MailLink::SendEmail("support@example.org", "Questions and suggestions", body));
    // A link that is no web or mail address is refused, not run.
    EXPECT_FALSE(MailLink::OpenLink("file:///etc/passwd"));
    EXPECT_FALSE(MailLink::OpenLink("-oProxyCommand=evil"));
    Services::SetCurrent(nullptr);

    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].size(), 2u);
    EXPECT_EQ(started[0][0], "xdg-open");
    EXPECT_EQ(started[0][1],
              "mailto:support@example.org?subject=Questions%20and%20suggestions&body=value%3a%20300%20%7c%20os%3a%20Linux%3b"
              "%20rm%20-rf%20~%20%60id%60%20%24(id)");
}
