// Runs that cannot do what they were asked end at once with a message saying why and a non-zero
// status; the same run with every input sound plays and ends with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Paths.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// Binary mode and truncation make the file hold exactly the given bytes, replacing what was there.
// The stream is a temporary, so it is flushed and closed when the statement ends, before a game
// run can open the file.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The single quotes keep a path with blanks together as one argument on the command line, so the
// path itself must hold no single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

TEST(BadInputs, EachRunThatCannotDoWhatWasAskedSaysWhyAndFails) {
    TempDir dir;
    // The first line is a sound key event and only the second is broken, which is why the case
    // below expects a count of exactly "1 line".
    Write(dir / "bad.jsonl", "{\"frame\": 2, \"type\": \"key\", \"phase\": \"down\", \"key\": \"d\"}\nnot an event\n");
    Write(dir / "a-file", "not a folder");
    // The JSON stops after its first key, so the file exists and opens but cannot be parsed; the
    // missing none.json covers the other failure.
    Write(dir / "bad-push.json", "{\"title\": ");
    std::filesystem::create_directories(dir / "empty-data");
    // A shipped table changed by one price: it no longer matches the digest this build was made with.
    std::filesystem::copy(Paths::DataDir(), dir / "data", std::filesystem::copy_options::recursive);
    {
        // The whole table is in memory before Write truncates the same file.
        std::ifstream in(dir / "data" / "tables" / "TowerData.xml", std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        size_t price = text.find("<Price>20</Price>");
        ASSERT_NE(price, std::string::npos);
        // 17 is the length of "<Price>20</Price>" (7 + 2 + 8). Only the first match changes, and
        // the check above keeps npos from reaching replace, which would throw.
        Write(dir / "data" / "tables" / "TowerData.xml", text.replace(price, 17, "<Price>2</Price>"));
    }

    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--input " + Quoted(dir / "none.jsonl"), "--input \"" + (dir / "none.jsonl").string() + "\": no such file"},
        {"--input " + Quoted(dir.Path()), "is a folder, not an input script"},
        {"--input " + Quoted(dir / "bad.jsonl"), "1 line does not read"},
        {"--profile " + Quoted(dir / "a-file"), "is a file, not a folder"},
        {"--profile ''", "--profile needs a value, not an empty one"},
        {"--data ''", "--data needs a value, not an empty one"},
        {"--data " + Quoted(dir / "no-data"), "no such folder"},
        {"--data " + Quoted(dir / "empty-data"), "holds no game data"},
        {"--push " + Quoted(dir / "none.json"), "no notification to deliver"},
        {"--push " + Quoted(dir / "bad-push.json"), "not valid JSON"},
        {"--remote-settings " + Quoted(dir / "none.json"), "--remote-settings \"" + (dir / "none.json").string() + "\": no such file"},
        {"--remote-settings ftp://example.org/settings.json", "neither an http(s) address nor a file"},
        {"--seconds nan", "--seconds takes a finite number"},
        {"--seconds inf", "--seconds takes a finite number"},
        {"--data " + Quoted(dir / "data"), "LoadPrefs hash wrong TowerData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A case that starts with --profile brings its own value, so none is added; every other
        // case gets a folder inside the temporary directory.
        const std::string profile = c.args.rfind("--profile", 0) == 0 ? "" : " --profile " + Quoted(dir / "profile");
        // The frame limit bounds a run that wrongly accepts its input: it ends with status 0 and
        // fails the check below instead of playing on.
        GameRun run = RunGame("--headless --frames 600 " + c.args + profile);
        EXPECT_NE(run.exitCode, 0) << run.output;
        // A status of -1 stands for a death by signal, which the non-zero check alone would let
        // pass as a refusal.
        EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(BadInputs, ARunWithEverythingItNeedsEndsWithStatusZero) {
    TempDir dir;
    Write(dir / "keys.jsonl", "{\"frame\": 2, \"type\": \"key\", \"phase\": \"down\", \"key\": \"d\"}\n");
    Write(dir / "push.json", "{\"id\": \"n1\", \"title\": \"Hello\", \"body\": \"Come back\"}");
    Write(dir / "remote.json", "{}");
    const std::string dump = (dir / "d.json").string();
    // Neither "new" nor "new/profile" exists yet, so the run has to create both levels; the
    // settings.db check at the end proves it did.
    GameRun run = RunGame("--headless --frames 30 --input " + Quoted(dir / "keys.jsonl") + " --push " +
                          Quoted(dir / "push.json") + " --remote-settings " + Quoted(dir / "remote.json") +
                          " --data " + Quoted(Paths::DataDir()) + " --profile " + Quoted(dir / "new" / "profile") +
                          " --dump " + Quoted(dump));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJsonFile(dump)["frame"], 30);
    EXPECT_EQ(ReadJsonFile(dump)["scene"], "SplashScene");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new" / "profile" / "settings.db"));
}
