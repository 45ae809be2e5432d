/*
 * Tests scripted input from text to effect. InputScript turns JSON lines into a list of events,
 * dropping bad lines with a logged error, and InputScriptPlayer hands the events due in each frame
 * to an InputState, which is then asked what it sees. Each frame calls BeginFrame on the state
 * before Feed, because presses and releases show for one frame only. The log's error count is
 * shared by the whole process, so the tests compare it with the value taken just before.
 */
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputState.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Silences the log for one scope. The destructor turns it back on even when a failed ASSERT
// returns early, and errors are still counted and kept in the meantime, which the tests rely on.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

// Runs the script for `frames` frames of `step` seconds and returns what each frame saw.
std::vector<std::string> Play(const InputScript& script, int frames, double step = 0.02,
                              InputScriptPlayer::WorldToScreen convert = {}) {
    // State and player are new on every call, so two runs can share nothing through them but the
    // script passed in.
    InputState state;
    InputScriptPlayer player(script, std::move(convert));
    std::vector<std::string> seen;
    double time = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // Starts the frame before feeding it; the other way round, BeginFrame would move on past
        // the events just fed before Describe could report them.
        state.BeginFrame(float(step));
        player.Feed(state, frame, time);
        seen.push_back(state.Describe());
        // Adds up steps as a running clock does, so the times carry the same small rounding errors
        // that timed events have to cope with.
        time += step;
    }
    return seen;
}

}  // namespace

TEST(InputScript, ParsesGoodLinesAndSkipsBadOnes) {
    struct Case {
        const char* line;
        int events;            // events the line gives; 0 for a bad line
        // Has three meanings: an empty string for a good line, null for a blank or comment line
        // that is skipped silently, and any other text for a bad line whose error must contain it.
        const char* message;   // part of the error for a bad line
    };
    // Most rows give one event, but a click gives a press and a release, and a drag of 4 frames
    // gives a press, four moves and a release. The bad rows each break one rule: exactly one of
    // "frame" and "time", a point for a touch that goes down though not for one that goes up, and
    // either x and y or "world" but not both.
    const Case cases[] = {
        {R"({"frame": 3, "type": "touch", "phase": "down", "id": 1, "x": 10, "y": 20})", 1, ""},
        {R"({"time": 0.5, "type": "touch", "phase": "move", "world": [1.5, -2]})", 1, ""},
        {R"({"frame": 4, "type": "touch", "phase": "up"})", 1, ""},
        {R"({"frame": 5, "type": "mouse", "phase": "down", "button": 1})", 1, ""},
        {R"({"frame": 5, "type": "wheel", "delta": -1})", 1, ""},
        {R"({"frame": 5, "type": "wheel", "delta": [0.5, 1]})", 1, ""},
        {R"({"frame": 6, "type": "key", "phase": "down", "key": "[1]"})", 1, ""},
        {R"({"frame": 6, "type": "acceleration", "x": 0, "y": 3, "z": -1})", 1, ""},
        {R"({"frame": 7, "type": "click", "x": 1, "y": 2})", 2, ""},
        {R"({"frame": 7, "type": "drag", "from": [0, 0], "to": [10, 0], "frames": 4})", 6, ""},
        {"", 0, nullptr},
        {"# a comment", 0, nullptr},
        {"  // another", 0, nullptr},
        {R"({"frame": 1, "type": "touch", "phase": "down")", 0, "not valid JSON"},
        {R"([1, 2])", 0, "not a JSON object"},
        {R"({"type": "key", "phase": "down", "key": "a"})", 0, "either \"frame\" or \"time\""},
        {R"({"frame": 1, "time": 2, "type": "key", "phase": "down", "key": "a"})", 0, "either"},
        {R"({"frame": -1, "type": "key", "phase": "down", "key": "a"})", 0, "\"frame\" must be a whole number"},
        {R"({"frame": 1.5, "type": "key", "phase": "down", "key": "a"})", 0, "\"frame\" must be a whole number"},
        {R"({"time": -2, "type": "key", "phase": "down", "key": "a"})", 0, "negative"},
        {R"({"frame": 1, "type": "tap", "x": 1, "y": 1})", 0, "unknown type \"tap\""},
        {R"({"frame": 1, "type": "touch", "phase": "hold", "x": 1, "y": 1})", 0, "unknown phase \"hold\""},
        {R"({"frame": 1, "type": "key", "phase": "move", "key": "a"})", 0, "unknown phase \"move\""},
        {R"({"frame": 1, "type": "touch", "phase": "down"})", 0, "no point"},
        {R"({"frame": 1, "type": "touch", "phase": "down", "x": 1})", 0, "no \"y\""},
        {R"({"frame": 1, "type": "touch", "phase": "down", "x": "1", "y": 2})", 0, "\"x\" is not a number"},
        {R"({"frame": 1, "type": "touch", "phase": "down", "x": 1, "y": 2, "world": [1, 2]})", 0, "both"},
        {R"({"frame": 1, "type": "touch", "phase": "down", "world": [1]})", 0, "\"world\" must be [x, y]"},
        {R"({"frame": 1, "type": "mouse", "phase": "down", "button": 7})", 0, "\"button\" must be"},
        {R"({"frame": 1, "type": "key", "phase": "down", "key": "hyper"})", 0, "unknown key \"hyper\""},
        {R"({"frame": 1, "type": "wheel"})", 0, "no \"delta\""},
        {R"({"frame": 1, "type": "acceleration", "x": 0, "y": 0})", 0, "no \"z\""},
        {R"({"frame": 1, "type": "drag", "from": [0, 0]})", 0, "\"from\" and \"to\""},
        {R"({"frame": 1, "type": "drag", "from": [0, 0], "to": [1, 1], "frames": 0})", 0, "\"frames\" must be"},
        {R"({"frame": 1, "type": "drag", "from": [0, 0], "to": [1, 1], "device": "pen"})", 0, "unknown device"},
    };
    QuietLog quiet;
    int expectedEvents = 0, expectedBad = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line);
        // Taken for each line, so one line's error cannot hide that another logged none or too
        // many.
        int errors = Log::ErrorCount();
        InputScript one = InputScript::Parse(c.line, "test");
        EXPECT_EQ(int(one.events().size()), c.events);
        // The null test has to come first, as skipped lines have no text to look into.
        bool bad = c.message && *c.message;
        EXPECT_EQ(one.badLineCount(), bad ? 1 : 0);
        EXPECT_EQ(Log::ErrorCount(), errors + (bad ? 1 : 0));
        if (bad) {
            EXPECT_NE(Log::LastError().find(c.message), std::string::npos) << Log::LastError();
            // The error must name the source passed to Parse and the line, which is 1 here since
            // each row is parsed alone.
            EXPECT_NE(Log::LastError().find("\"test\": line 1:"), std::string::npos) << Log::LastError();
        }
        expectedEvents += c.events;
        expectedBad += bad ? 1 : 0;
    }

    // All lines in one script: each bad line is named by its own number, the good ones stay.
    std::string text;
    // Blank and comment rows are joined in as well, so they count as lines and shift the numbers
    // of those after them.
    for (const Case& c : cases) text += std::string(c.line) + "\n";
    InputScript all = InputScript::Parse(text, "all");
    EXPECT_EQ(int(all.events().size()), expectedEvents);
    EXPECT_EQ(all.badLineCount(), expectedBad);
    // The last row is a bad one, so the last error must carry a line number equal to the number of
    // rows.
    EXPECT_NE(Log::LastError().find("line " + std::to_string(std::size(cases)) + ":"), std::string::npos)
        << Log::LastError();
}

TEST(InputScript, ReadsTheFieldsOfAnEvent) {
    InputScript s = InputScript::Parse(
        "{\"frame\": 3, \"type\": \"touch\", \"phase\": \"down\", \"id\": 2, \"x\": 10, \"y\": 20}\n"
        "\n"
        "{\"time\": 0.5, \"type\": \"key\", \"phase\": \"up\", \"key\": \"escape\"}\r\n");
    ASSERT_EQ(s.events().size(), 2u);
    const InputEvent& touch = s.events()[0];
    EXPECT_EQ(touch.line, 1);
    EXPECT_EQ(touch.frame, 3);
    EXPECT_EQ(touch.type, InputEventType::Touch);
    EXPECT_EQ(touch.phase, InputEventPhase::Down);
    EXPECT_EQ(touch.id, 2);
    EXPECT_EQ(touch.position, Vec2(10, 20));
    EXPECT_FALSE(touch.world);
    const InputEvent& key = s.events()[1];
    EXPECT_EQ(key.line, 3);
    // A timed event has no frame, marked by -1.
    EXPECT_EQ(key.frame, -1);
    EXPECT_DOUBLE_EQ(key.time, 0.5);
    EXPECT_EQ(key.key, KeyCode::Escape);
    EXPECT_EQ(key.phase, InputEventPhase::Up);
}

// A drag over n frames becomes n + 2 events, all with the frame of the line itself; their place in
// time is in frameOffset, so the up of this one falls on frame 10 + 5 = 15.
TEST(InputScript, DragExpandsIntoDownMovesAndUp) {
    InputScript s = InputScript::Parse(
        R"({"frame": 10, "type": "drag", "from": [100, 50], "to": [140, 10], "frames": 4, "id": 1})");
    ASSERT_EQ(s.events().size(), 6u);
    struct Step { InputEventPhase phase; int offset; Vec2 position; };
    // The moves split the way evenly: (40, -40) over 4 frames is (10, -10) a step. The last move
    // already reaches the end point, and the up repeats it one frame later.
    const Step steps[] = {{InputEventPhase::Down, 0, {100, 50}}, {InputEventPhase::Move, 1, {110, 40}},
                          {InputEventPhase::Move, 2, {120, 30}}, {InputEventPhase::Move, 3, {130, 20}},
                          {InputEventPhase::Move, 4, {140, 10}}, {InputEventPhase::Up, 5, {140, 10}}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const InputEvent& e = s.events()[i];
        // The line names no device, so this also fixes touch as the default for a drag.
        EXPECT_EQ(e.type, InputEventType::Touch);
        EXPECT_EQ(e.id, 1);
        EXPECT_EQ(e.frame, 10);
        EXPECT_EQ(e.phase, steps[i].phase);
        EXPECT_EQ(e.frameOffset, steps[i].offset);
        EXPECT_EQ(e.position, steps[i].position);
    }
}

TEST(InputScriptPlayer, FeedsEventsAtTheirFrames) {
    // The drag starts at frame 2: down there, moves at 3, 4 and 5, up at 6. The key events fall
    // inside that span, so both lines have to be played side by side and not one after the other.
    InputScript s = InputScript::Parse(
        R"({"frame": 2, "type": "drag", "from": [100, 50], "to": [130, 50], "frames": 3})"
        "\n"
        R"({"frame": 4, "type": "key", "phase": "down", "key": "q"})"
        "\n"
        R"({"frame": 5, "type": "key", "phase": "up", "key": "q"})");
    InputState state;
    InputScriptPlayer player(s);
    std::vector<TouchPhase> phases;
    std::vector<Vec2> positions;
    std::vector<bool> qDown, qUp;
    for (int frame = 0; frame < 8; ++frame) {
        state.BeginFrame(0.02f);
        player.Feed(state, frame, frame * 0.02);
        // With no touch there is nothing at index 0 to ask for, so the count is checked first and
        // Canceled is noted instead.
        phases.push_back(state.touchCount() ? state.GetTouch(0).phase : TouchPhase::Canceled);
        positions.push_back(state.touchCount() ? state.GetTouch(0).position : Vec2(-1, -1));
        qDown.push_back(state.GetKeyDown(KeyCode::Q));
        qUp.push_back(state.GetKeyUp(KeyCode::Q));
    }
    // Canceled stands for "no touch" here.
    const std::vector<TouchPhase> expectedPhases = {
        TouchPhase::Canceled, TouchPhase::Canceled, TouchPhase::Began, TouchPhase::Moved,
        TouchPhase::Moved,    TouchPhase::Moved,    TouchPhase::Ended, TouchPhase::Canceled};
    EXPECT_EQ(phases, expectedPhases);
    EXPECT_EQ(positions[2], Vec2(100, 50));
    // 30 pixels over 3 frames are 10 a frame: 110 at frame 3 and 130 at frame 5.
    EXPECT_EQ(positions[3], Vec2(110, 50));
    EXPECT_EQ(positions[5], Vec2(130, 50));
    // The key stays held from frame 4 to 5, but its press is reported in frame 4 alone and its
    // release in frame 5 alone.
    EXPECT_EQ(qDown, (std::vector<bool>{false, false, false, false, true, false, false, false}));
    EXPECT_EQ(qUp, (std::vector<bool>{false, false, false, false, false, true, false, false}));
    EXPECT_TRUE(player.Finished());
}

TEST(InputScriptPlayer, TimedEventsAndClickOnTheFollowingFrame) {
    // At 0.1 s per frame, 0.3 s is frame 3 (the sum of steps is not exactly 0.3).
    InputScript s = InputScript::Parse(R"({"time": 0.3, "type": "click", "x": 7, "y": 8})");
    InputState state;
    InputScriptPlayer player(s);
    std::vector<bool> down, up;
    double time = 0;
    for (int frame = 0; frame < 6; ++frame) {
        state.BeginFrame(0.1f);
        player.Feed(state, frame, time);
        down.push_back(state.GetMouseButtonDown(0));
        up.push_back(state.GetMouseButtonUp(0));
        time += 0.1;
    }
    EXPECT_EQ(down, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(up, (std::vector<bool>{false, false, false, false, true, false}));
    // The pointer stays where the click was after the button is released.
    EXPECT_EQ(state.mousePosition(), Vec2(7, 8));
}

TEST(InputScriptPlayer, WorldPointsGoThroughTheCallersCamera) {
    InputScript s = InputScript::Parse(
        R"({"frame": 0, "type": "touch", "phase": "down", "world": [1, 2]})"
        "\n"
        R"({"frame": 1, "type": "drag", "space": "world", "from": [0, 0], "to": [2, 0], "frames": 2, "id": 1})");
    // A stand-alone camera with 10 pixels to a unit, the origin at (640, 360) and y turned upside
    // down: world (1, 2) becomes (650, 340).
    auto camera = [](Vec2 w) { return Vec2{640 + w.x * 10, 360 - w.y * 10}; };
    InputState state;
    InputScriptPlayer player(s, camera);
    state.BeginFrame();
    player.Feed(state, 0, 0);
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).position, Vec2(650, 340));
    // The drag goes down at world (0, 0) in this frame and in the next makes the first of its two
    // moves, to (1, 0), which is (650, 360) on the screen. The first touch has no up event, so it
    // is still there and the drag is the second touch.
    state.BeginFrame();
    player.Feed(state, 1, 0.02);
    state.BeginFrame();
    player.Feed(state, 2, 0.04);
    ASSERT_EQ(state.touchCount(), 2);
    EXPECT_EQ(state.GetTouch(1).position, Vec2(650, 360));

    // Without a camera a world point is logged and skipped.
    QuietLog quiet;
    int errors = Log::ErrorCount();
    InputState bare;
    InputScriptPlayer blind(s);
    bare.BeginFrame();
    blind.Feed(bare, 0, 0);
    EXPECT_EQ(bare.touchCount(), 0);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("line 1"), std::string::npos);
}

// Mixes devices, frames and times, and the lines are not in time order: the acceleration of frame
// 7 stands after the key release of frame 9. Both runs must describe each frame with the same
// text.
TEST(InputScriptPlayer, ReplaysTheSameWayEveryTime) {
    const char* text =
        R"({"frame": 1, "type": "mouse", "phase": "move", "x": 5, "y": 5})"
        "\n"
        R"({"frame": 2, "type": "drag", "device": "mouse", "from": [5, 5], "to": [65, 35], "frames": 6})"
        "\n"
        R"({"time": 0.1, "type": "touch", "phase": "down", "id": 3, "x": 200, "y": 100})"
        "\n"
        R"({"time": 0.2, "type": "touch", "phase": "up", "id": 3})"
        "\n"
        R"({"frame": 4, "type": "wheel", "delta": 1})"
        "\n"
        R"({"frame": 6, "type": "key", "phase": "down", "key": "left shift"})"
        "\n"
        R"({"frame": 9, "type": "key", "phase": "up", "key": "left shift"})"
        "\n"
        R"({"frame": 7, "type": "acceleration", "x": 2, "y": 0, "z": -1})";
    InputScript script = InputScript::Parse(text);
    // At the default 0.02 s a frame, the touch timed 0.1 s comes due around frame 5 and its
    // release around frame 10, so 14 frames cover the whole script.
    std::vector<std::string> first = Play(script, 14);
    std::vector<std::string> second = Play(script, 14);
    EXPECT_EQ(first, second);
    // And the run did something: the frames differ from one another.
    int changes = 0;
    // Adds 1 for each frame that differs from the one before. Without this, two runs in which
    // nothing ever happened would count as equal and pass.
    for (size_t i = 1; i < first.size(); ++i) changes += first[i] != first[i - 1];
    EXPECT_GE(changes, 8);
    // A single number as wheel delta goes to the vertical axis, so it reads 0,1. The shift key
    // checked next is held from frame 6 to 9.
    EXPECT_NE(first[4].find("wheel 0,1"), std::string::npos) << first[4];
    EXPECT_NE(first[7].find("left shift"), std::string::npos) << first[7];
}

TEST(InputScript, LoadsAFileAndReportsAMissingOne) {
    auto path = std::filesystem::temp_directory_path() / "td_input_script_test.jsonl";
    {
        // The inner block ends the stream's life, so the line is written out and the file closed
        // before Load opens it.
        std::ofstream out(path);
        out << R"({"frame": 0, "type": "key", "phase": "down", "key": "e"})" << "\n";
    }
    InputScript s = InputScript::Load(path.string());
    EXPECT_EQ(s.events().size(), 1u);
    // Removing the file leaves a path that is known not to exist for the second half of the test.
    std::filesystem::remove(path);

    QuietLog quiet;
    int errors = Log::ErrorCount();
    // A missing file gives an empty script and one error, so a caller can still play it and simply
    // gets no events.
    InputScript missing = InputScript::Load(path.string());
    EXPECT_TRUE(missing.events().empty());
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}
