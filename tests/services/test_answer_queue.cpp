/*
 * Tests two helpers of the services: AnswerQueue, which holds callbacks until a later Update, and
 * ProfileFiles, which encodes file names and reads and writes whole files. The queue is driven by
 * hand, one Update per frame.
 */
#include "services/AnswerQueue.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(AnswerQueue, AnswersRunInOrderOnceDueAndOneThatThrowsSparesTheOthers) {
    AnswerQueue queue("test service");
    std::vector<std::string> ran;
    // Due at the second Update, so it runs after "a" and "b" although it was posted first.
    queue.Post([&] { ran.push_back("second frame"); }, 2);
    queue.Post([&] { ran.push_back("a"); });
    queue.Post([&] { throw std::runtime_error("broken handler"); });
    queue.Post([&] {
        ran.push_back("b");
        // Even with a delay of 0 this waits for the next Update, so a callback that posts again
        // can't keep one Update running forever.
        queue.Post([&] { ran.push_back("posted while running"); }, 0);
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside Post";
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    queue.Update();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    queue.Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "second frame", "posted while running"}));
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(ProfileFiles, SafeFileNamesKeepOnlyPortableCharacters) {
    struct Case { const char* name; const char* file; };
    // A literal % becomes %25, so the lone "%" for an empty name can't clash with another name.
    // Dots are encoded only when they are the whole name.
    for (Case c : {Case{"UserData.xml", "UserData.xml"}, Case{"Save Game 1", "Save%20Game%201"},
                   Case{"../escape", "..%2Fescape"}, Case{"a\\b:c", "a%5Cb%3Ac"}, Case{"100%", "100%25"},
                   Case{".", "%2E"}, Case{"..", "%2E%2E"}, Case{"", "%"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileFiles::SafeFileName(c.name), c.file);
    }
}

TEST(ProfileFiles, AWriteReplacesTheWholeFileAndAReadIsCapped) {
    TempFolder folder;
    auto file = folder.Path() / "deep" / "er" / "state.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(file, nlohmann::ordered_json{{"a", 1}}));
    ASSERT_TRUE(ProfileFiles::WriteBytes(file, "{}"));
    EXPECT_EQ(ProfileFiles::ReadBytes(file), std::optional<std::string>("{}"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    std::string error;
    // The file holds 2 bytes and the cap is 1: the read fails rather than returning a shortened
    // text.
    EXPECT_FALSE(ProfileFiles::ReadBytes(file, &error, 1).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ProfileFiles::ReadBytes(folder.Path() / "none", &error).has_value());
    EXPECT_EQ(error, "missing");
}
