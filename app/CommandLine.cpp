/*
 * Turns a list of arguments into a CommandLine in one pass from left to right, starting from the
 * struct's defaults. Flags just set a field, while options with a value fetch it through
 * TakeValue, and the numeric ones then go through ParseWhole and a range check. The first argument
 * that fails ends the pass with a message in error and no partial result. On success error is left
 * as the caller passed it.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {

// Reads a number that must fill the whole text: from_chars stops at the first character it cannot
// use, so "12x" leaves end short of the text's end and fails. A number too large for T comes back
// as an error code and fails too. Leading spaces and a plus sign are not accepted.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Moves i onto the value, so the loop in Parse steps past it instead of reading it as an option. A
// value that begins with a dash is taken as it stands, which is what lets "--seed -5" through.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs a value";
        return false;
    }
    value = args[++i];
    if (value.empty()) {
        // The index has already moved to the value, so the option's name is one place back.
        error = args[i - 1] + " needs a value, not an empty one";
        return false;
    }
    return true;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fixed-clock") {
            cl.fixedClock = true;
        } else if (a == "--list-scenes") {
            cl.listScenes = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--scene") {
            if (!TakeValue(args, i, cl.scene, error)) return std::nullopt;
        } else if (a == "--frames") {
            if (!TakeValue(args, i, value, error)) return std::nullopt;
            long n = 0;
            // Refusing negatives also keeps a given count apart from the default of -1.
            if (!ParseWhole(value, n) || n < 0) {
                error = "--frames takes a whole number of frames, not \"" + value + "\"";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--seconds") {
            if (!TakeValue(args, i, value, error)) return std::nullopt;
            double s = 0;
            // from_chars reads "inf" and "nan" as valid doubles, so they have to be refused here.
            if (!ParseWhole(value, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds takes a finite number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--dump") {
            if (!TakeValue(args, i, cl.dumpFile, error)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!TakeValue(args, i, cl.screenshotFile, error)) return std::nullopt;
        } else if (a == "--input") {
            if (!TakeValue(args, i, cl.inputFile, error)) return std::nullopt;
        } else if (a == "--profile") {
            if (!TakeValue(args, i, cl.profileDir, error)) return std::nullopt;
        } else if (a == "--data") {
            if (!TakeValue(args, i, cl.dataDir, error)) return std::nullopt;
        } else if (a == "--remote-settings") {
            if (!TakeValue(args, i, cl.remoteSettings, error)) return std::nullopt;
        } else if (a == "--services") {
            if (!TakeValue(args, i, cl.servicesFile, error)) return std::nullopt;
        } else if (a == "--continue-wave") {
            if (!TakeValue(args, i, value, error)) return std::nullopt;
            int wave = 0;
            if (!ParseWhole(value, wave) || wave < 1) {
                error = "--continue-wave takes a wave number from 1, not \"" + value + "\"";
                return std::nullopt;
            }
            cl.continueWave = wave;
        } else if (a == "--seed") {
            if (!TakeValue(args, i, value, error)) return std::nullopt;
            int seed = 0;
            if (!ParseWhole(value, seed)) {
                error = "--seed takes a whole number, not \"" + value + "\"";
                return std::nullopt;
            }
            cl.seed = seed;
        } else if (a == "--push") {
            if (!TakeValue(args, i, value, error)) return std::nullopt;
            // Repeated --push options add up in the order given; for the other options with a
            // value, the last one wins.
            cl.pushFiles.push_back(value);
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    return cl;
}

const char* CommandLine::Usage() {
    return "usage: towerdefence [--headless] [--scene NAME] [--frames N | --seconds S] [--dump FILE]\n"
           "                    [--screenshot FILE] [--input FILE] [--fixed-clock]\n"
           "                    [--list-scenes] [--profile DIR] [--data DIR]\n"
           "                    [--remote-settings URL|FILE] [--services FILE] [--push FILE]\n"
           "                    [--continue-wave N] [--seed N]\n";
}
