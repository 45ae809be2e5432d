/*
 * Writes small files into temporary data and generated folders and checks how Resources finds,
 * reads, caches and lists them by name. The fixture points Paths at both folders and empties the
 * cache before each test, then undoes this afterwards, because paths, cache and log settings are
 * shared by the whole process. Files are written before the first lookup of their name, except
 * where the caching itself is tested.
 */
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A data folder and a generated folder of its own for each test, and an empty cache.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(data.Path());
        Paths::SetGeneratedDir(generated.Path());
        Resources::ClearCache();
    }
    void TearDown() override {
        // Runs while both temporary folders still exist, as the members are destroyed later. Quiet
        // mode ends here too, so a test may switch it on and leave it, even when a check fails.
        Paths::ResetToDefaults();
        Resources::ClearCache();
        Log::SetQuiet(false);
    }
    TempDir data;
    TempDir generated;
};

}  // namespace

TEST_F(ResourcesTest, FindsANameByItsExtensionsInOrder) {
    WriteTestFile(data / "tables/price.xml", "<price/>");
    WriteTestFile(data / "tables/price.txt", "price text");
    WriteTestFile(data / "notes.txt", "notes");
    WriteTestFile(data / "config.json", "{}");
    WriteTestFile(data / "README", "plain");
    WriteTestFile(data / "Levels/Level 01/waves.xml", "<wavegenerator/>");
    struct Case {
        const char* name;
        const char* expected;
    };
    // Without an extension the .xml file wins over the .txt file beside it; naming the extension
    // reaches the other one. README has none and is found under its exact name.
    for (const Case& c : {Case{"tables/price", "<price/>"}, Case{"tables/price.txt", "price text"},
                          Case{"notes", "notes"}, Case{"config", "{}"}, Case{"README", "plain"},
                          Case{"Levels/Level 01/waves", "<wavegenerator/>"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Resources::Exists(c.name));
        EXPECT_EQ(Resources::LoadText(c.name), std::optional<std::string>(c.expected));
    }
}

TEST_F(ResourcesTest, AMissingAssetGivesNoneAndOneWarning) {
    WriteTestFile(data / "tables/price.xml", "<price/>");
    Log::SetQuiet(true);
    struct Case {
        const char* name;
    };
    // A folder, a path leading out of the data folder and an absolute path count as missing, just
    // like an unknown name.
    for (const Case& c : {Case{"tables/tower"}, Case{"tables"}, Case{"../outside"}, Case{"/etc/hostname"}, Case{""}}) {
        SCOPED_TRACE(c.name);
        int before = Log::WarningCount();
        EXPECT_FALSE(Resources::LoadText(c.name).has_value());
        EXPECT_EQ(Log::WarningCount(), before + 1);
        before = Log::WarningCount();
        EXPECT_FALSE(Resources::Exists(c.name));
        // Exists asks silently; only LoadText adds a warning.
        EXPECT_EQ(Log::WarningCount(), before);
    }
}

TEST_F(ResourcesTest, TheDataFolderOverrideDecidesWhatIsRead) {
    TempDir other;
    WriteTestFile(data / "Languages/English.xml", "first");
    WriteTestFile(other / "Languages/English.xml", "second");
    EXPECT_EQ(Resources::LoadText("Languages/English"), "first");
    Paths::SetDataDir(other.Path());
    // No ClearCache call comes before this: changing the folder is enough to stop the cached first
    // text from being returned.
    EXPECT_EQ(Resources::LoadText("Languages/English"), "second");
}

TEST_F(ResourcesTest, CachesTextsUntilCleared) {
    WriteTestFile(data / "tables/price.xml", "old");
    EXPECT_EQ(Resources::LoadText("tables/price"), "old");
    WriteTestFile(data / "tables/price.xml", "new");
    // The file has changed on disk, but the cached text is still served.
    EXPECT_EQ(Resources::LoadText("tables/price"), "old");
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("tables/price"), "new");
}

TEST_F(ResourcesTest, DropsAByteOrderMarkOnly) {
    // EF BB BF is the UTF-8 byte order mark. Only the one at the very start goes; the second one
    // and the CR LF stay. A hex escape swallows any hex digits after it, so keep a character such
    // as < behind it.
    WriteTestFile(data / "bom.xml", "\xEF\xBB\xBF<a>\xEF\xBB\xBF</a>\r\n");
    EXPECT_EQ(Resources::LoadText("bom"), "<a>\xEF\xBB\xBF</a>\r\n");
}

TEST_F(ResourcesTest, FallsBackToTheGeneratedFolder) {
    WriteTestFile(generated / "Music/track01.ogg", "music");
    WriteTestFile(data / "Music/track02.wav", "wave");
    WriteTestFile(generated / "Music/track02.ogg", "generated");
    EXPECT_EQ(Resources::Find("Music/track01", {".ogg", ".wav"}), generated / "Music/track01.ogg");
    // The data folder comes first, whatever the extension.
    EXPECT_EQ(Resources::Find("Music/track02", {".ogg", ".wav"}), data / "Music/track02.wav");
    EXPECT_FALSE(Resources::Find("Music/track03", {".ogg", ".wav"}).has_value());
}

TEST_F(ResourcesTest, ListsAFolderByPattern) {
    WriteTestFile(data / "Levels/Level 01/waves.xml", "");
    WriteTestFile(data / "Levels/Level 01/enemies.xml", "");
    WriteTestFile(data / "Levels/Level 01/notes.txt", "");
    WriteTestFile(data / "Levels/Level 01/deeper/more.xml", "");
    // Results are sorted, carry the folder and extension, and leave out the subfolder's file.
    // Without a pattern the .txt file joins them, which makes three.
    EXPECT_EQ(Resources::List("Levels/Level 01", "*.xml"),
              (std::vector<std::string>{"Levels/Level 01/enemies.xml", "Levels/Level 01/waves.xml"}));
    EXPECT_EQ(Resources::List("Levels/Level 01").size(), 3u);
    EXPECT_TRUE(Resources::List("Levels/Level 02").empty());
    Log::SetQuiet(true);
    EXPECT_TRUE(Resources::List("../", "*").empty());
}
