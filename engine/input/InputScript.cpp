/*
 * Turns a text with one JSON object per line into a list of input events. Each line is checked for
 * size and syntax, then ParseLine reads its fields through small helpers that throw BadLine on the
 * first problem. Parse catches it, logs it with the line number, counts the line as bad and goes
 * on, so one mistake does not cost the rest of the script. Drags and clicks are unfolded here into
 * plain down, move and up events.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/DocumentLimits.h"
#include "engine/Log.h"
#include "engine/input/InputState.h"

namespace {

using Json = nlohmann::json;

// Longer lines are refused: a line of the script is one event.
constexpr std::size_t MaxLineBytes = 64u << 10;

// A line that cannot be used: the message says why.
struct BadLine {
    // Holds only the reason; Parse puts the script's name and line number in front of it.
    std::string message;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A required field: both its absence and a wrong type refuse the line.
double Number(const Json& line, const char* field) {
    auto it = line.find(field);
    if (it == line.end()) throw BadLine{std::string("no \"") + field + "\""};
    if (!it->is_number()) throw BadLine{std::string("\"") + field + "\" is not a number"};
    return it->get<double>();
}

// An absent field gives the fallback, which is not checked against the range. 3.0 passes as 3, but
// 3.5 does not.
int Integer(const Json& line, const char* field, int fallback, int lowest, int highest) {
    auto it = line.find(field);
    if (it == line.end()) return fallback;
    // Anything that is not a number becomes NaN and fails the same test. The range is checked as a
    // double, before the conversion to int could overflow.
    double v = it->is_number() ? it->get<double>() : NAN;
    if (!std::isfinite(v) || v != std::floor(v) || v < lowest || v > highest)
        throw BadLine{std::string("\"") + field + "\" must be a whole number from " + std::to_string(lowest) +
                      " to " + std::to_string(highest)};
    return int(v);
}

// A null fallback makes the field required. A field of the wrong type is refused even when there
// is a fallback.
std::string Text(const Json& line, const char* field, const char* fallback) {
    auto it = line.find(field);
    if (it == line.end()) {
        if (fallback) return fallback;
        throw BadLine{std::string("no \"") + field + "\""};
    }
    if (!it->is_string()) throw BadLine{std::string("\"") + field + "\" is not a text"};
    return it->get<std::string>();
}

// Empty means only that the field is absent; a malformed pair throws, so callers need not tell the
// two apart.
std::optional<Vec2> Pair(const Json& line, const char* field) {
    auto it = line.find(field);
    if (it == line.end()) return std::nullopt;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw BadLine{std::string("\"") + field + "\" must be [x, y]"};
    return Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// The point of a touch, mouse or click line: "x" and "y", or "world".
void ReadPoint(const Json& line, InputEvent& e, bool required) {
    // One of the two is enough to enter the screen branch, where Number then refuses the line for
    // the missing other.
    bool hasX = line.contains("x"), hasY = line.contains("y");
    std::optional<Vec2> world = Pair(line, "world");
    if (world && (hasX || hasY)) throw BadLine{"both \"x\"/\"y\" and \"world\""};
    if (world) {
        e.hasPosition = e.world = true;
        e.position = *world;
    } else if (hasX || hasY) {
        e.position = {float(Number(line, "x")), float(Number(line, "y"))};
        e.hasPosition = true;
    } else if (required) {
        throw BadLine{"no point (\"x\" and \"y\", or \"world\")"};
    }
}

InputEventPhase Phase(const Json& line, bool allowMove) {
    std::string phase = Text(line, "phase", nullptr);
    if (phase == "down") return InputEventPhase::Down;
    if (phase == "up") return InputEventPhase::Up;
    if (phase == "move" && allowMove) return InputEventPhase::Move;
    throw BadLine{"unknown phase " + Quoted(phase) + (allowMove ? " (down, move or up)" : " (down or up)")};
}

// Checked without regard to the event type: "button" on a touch line, for example, passes without
// a warning though nothing reads it.
const std::set<std::string>& KnownFields() {
    static const std::set<std::string> fields = {"frame", "time", "type", "phase", "id", "button", "x", "y", "z",
                                                 "world", "delta", "key", "from", "to", "frames", "device", "space"};
    return fields;
}

// The events of one line (a drag or a click gives several).
std::vector<InputEvent> ParseLine(const Json& line, int lineNumber) {
    if (!line.is_object()) throw BadLine{"not a JSON object"};
    InputEvent e;
    e.line = lineNumber;
    bool hasFrame = line.contains("frame"), hasTime = line.contains("time");
    // Equal means both or neither, and either case leaves the moment unclear. The one not given
    // keeps its default of -1.
    if (hasFrame == hasTime) throw BadLine{"needs either \"frame\" or \"time\""};
    if (hasFrame) {
        e.frame = Integer(line, "frame", 0, 0, 1 << 30);
    } else {
        e.time = Number(line, "time");
        if (!(e.time >= 0)) throw BadLine{"\"time\" is negative"};
    }

    std::string type = Text(line, "type", nullptr);
    if (type == "touch") {
        e.type = InputEventType::Touch;
        e.phase = Phase(line, true);
        e.id = Integer(line, "id", 0, 0, 1000);
        // A finger going up may leave out its point; down and move need one.
        ReadPoint(line, e, e.phase != InputEventPhase::Up);
        return {e};
    }
    if (type == "mouse") {
        e.type = InputEventType::Mouse;
        e.phase = Phase(line, true);
        e.id = Integer(line, "button", 0, 0, InputState::MouseButtonCount - 1);
        // Unlike a touch, a mouse button may also go down without a point; only a move needs one.
        ReadPoint(line, e, e.phase == InputEventPhase::Move);
        return {e};
    }
    if (type == "wheel") {
        e.type = InputEventType::Wheel;
        // A plain number is vertical: 2 gives {0, 2}, while [1, 2] sets both directions. Any other
        // type is refused by Pair.
        auto it = line.find("delta");
        if (it != line.end() && it->is_number())
            e.wheel = {0, it->get<float>()};
        else if (std::optional<Vec2> delta = Pair(line, "delta"))
            e.wheel = *delta;
        else
            throw BadLine{"no \"delta\""};
        return {e};
    }
    if (type == "key") {
        e.type = InputEventType::Key;
        e.phase = Phase(line, false);
        std::string name = Text(line, "key", nullptr);
        // Names are resolved while loading, so a misspelt key shows up at once and not when the
        // event is due.
        e.key = KeyFromName(name);
        if (e.key == KeyCode::None) throw BadLine{"unknown key " + Quoted(name)};
        return {e};
    }
    if (type == "acceleration") {
        e.type = InputEventType::Acceleration;
        e.acceleration = {float(Number(line, "x")), float(Number(line, "y")), float(Number(line, "z"))};
        return {e};
    }
    if (type == "focus") {
        e.type = InputEventType::Focus;
        auto it = line.find("focused");
        if (it == line.end() || !it->is_boolean()) throw BadLine{"a focus event needs \"focused\": true or false"};
        e.focused = it->get<bool>();
        return {e};
    }
    if (type == "drag" || type == "click") {
        // Without "device", a drag is made by a finger and a click by the mouse.
        std::string device = Text(line, "device", type == "drag" ? "touch" : "mouse");
        if (device == "touch") {
            e.type = InputEventType::Touch;
            e.id = Integer(line, "id", 0, 0, 1000);
        } else if (device == "mouse") {
            e.type = InputEventType::Mouse;
            e.id = Integer(line, "button", 0, 0, InputState::MouseButtonCount - 1);
        } else {
            throw BadLine{"unknown device " + Quoted(device) + " (touch or mouse)"};
        }
        e.hasPosition = true;
        if (type == "click") {
            ReadPoint(line, e, true);
            // Copied after the point is read, so the release happens at the same place, one frame
            // after the press.
            InputEvent up = e;
            up.phase = InputEventPhase::Up;
            up.frameOffset = 1;
            return {e, up};
        }
        std::string space = Text(line, "space", "screen");
        if (space != "screen" && space != "world") throw BadLine{"unknown space " + Quoted(space) + " (screen or world)"};
        e.world = space == "world";
        std::optional<Vec2> from = Pair(line, "from"), to = Pair(line, "to");
        if (!from || !to) throw BadLine{"a drag needs \"from\" and \"to\""};
        // Each frame becomes an event in memory, so the upper limit bounds the list: 100000 frames
        // make 100002 events.
        int frames = Integer(line, "frames", 10, 1, 100000);
        std::vector<InputEvent> steps;
        e.position = *from;
        steps.push_back(e);
        // From (0, 0) to (8, 0) in 4 frames: down at 0, moves to 2, 4, 6 and 8 at offsets 1 to 4,
        // and up at offset 5, six events in all.
        for (int k = 1; k <= frames; ++k) {
            InputEvent move = e;
            move.phase = InputEventPhase::Move;
            move.frameOffset = k;
            move.position = Vec2::Lerp(*from, *to, float(k) / float(frames));
            steps.push_back(move);
        }
        InputEvent up = e;
        up.phase = InputEventPhase::Up;
        // One frame after the last move, which has already reached the end point, so the release
        // itself does not move.
        up.frameOffset = frames + 1;
        up.position = *to;
        steps.push_back(up);
        return steps;
    }
    throw BadLine{"unknown type " + Quoted(type) +
                  " (touch, mouse, wheel, key, acceleration, focus, drag or click)"};
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are skipped, so messages match the line numbers
        // of an editor.
        ++number;
        // Lines are split at the newline only, so a file with Windows line ends leaves a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#' || line.compare(start, 2, "//") == 0) continue;
        std::string where = "input script " + Quoted(sourceName) + ": line " + std::to_string(number) + ": ";
        // Runs on the raw text before the parser sees it; an empty answer means the line is
        // accepted.
        std::string refused = DocumentLimits::CheckJson(line, MaxLineBytes);
        // Parsing without exceptions gives a discarded value on bad syntax. A refused line is
        // given the same value, so both take one error path.
        Json json = refused.empty() ? Json::parse(line, nullptr, false) : Json(Json::value_t::discarded);
        if (json.is_discarded()) {
            Log::Error(where + (refused.empty() ? "not valid JSON" : refused) + "; skipped");
            ++script.badLines;
            continue;
        }
        try {
            // Parsed in full before anything is added, so a bad line leaves no half of a drag
            // behind. Its unknown fields are not reported either.
            std::vector<InputEvent> events = ParseLine(json, number);
            for (auto& [field, value] : json.items())
                if (!KnownFields().contains(field)) Log::Warning(where + "unknown field " + Quoted(field) + " ignored");
            // Events stay in script order and are not sorted by the moment they are due.
            script.eventList.insert(script.eventList.end(), events.begin(), events.end());
        } catch (const BadLine& bad) {
            Log::Error(where + bad.message + "; skipped");
            ++script.badLines;
        }
    }
    return script;
}

// An unreadable file gives an empty script with no bad lines counted; the log entry is what tells
// it from an empty file.
InputScript InputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("input script " + Quoted(path) + ": cannot be read; no scripted input");
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}
