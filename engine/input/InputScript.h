#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

// A script of input events for headless runs, one JSON object a line. Each line names the
// moment it is due, "frame" (0 is the first frame) or "time" (seconds since the run began),
// and a "type":
//   {"frame": 30, "type": "touch", "phase": "down", "id": 0, "x": 640, "y": 360}
//   {"time": 1.5, "type": "touch", "phase": "move", "id": 0, "world": [2.5, -1]}
//   {"frame": 40, "type": "mouse", "phase": "up", "button": 0, "x": 10, "y": 20}
//   {"frame": 41, "type": "wheel", "delta": 1}                 (or "delta": [x, y])
//   {"frame": 50, "type": "key", "phase": "down", "key": "space"}
//   {"frame": 60, "type": "acceleration", "x": 0, "y": 0, "z": -1}
//   {"frame": 65, "type": "focus", "focused": false}          (the application went to the background)
//   {"frame": 70, "type": "drag", "from": [100, 100], "to": [300, 100], "frames": 10,
//    "device": "touch" | "mouse", "space": "screen" | "world", "id": 0, "button": 0}
//   {"frame": 90, "type": "click", "x": 640, "y": 360, "device": "mouse" | "touch"}
// Phases are "down", "move" and "up" (keys: "down" and "up"). Points are screen pixels, y
// down from the top-left, or "world": [x, y]. A drag is a down, one move in each of the next
// "frames" frames (default 10) and an up in the frame after; a click is a down and an up in
// the next frame. Empty lines and lines starting with "#" or "//" are skipped, and so is a
// bad line, with an error naming its line.
class InputScript {
public:
    static InputScript Parse(std::string_view text, std::string_view sourceName = "input script");
    // A file that cannot be read is logged and gives an empty script.
    static InputScript Load(const std::string& path);

    // The events in the order of the lines, shorthands expanded.
    const std::vector<InputEvent>& events() const { return eventList; }
    int badLineCount() const { return badLines; }

private:
    std::vector<InputEvent> eventList;
    int badLines = 0;
};
