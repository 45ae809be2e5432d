#pragma once
#include <optional>
#include <string>

#include "devtools/soundgen/SoundBuffer.h"

// Speaks the voice lines with the espeak-ng speech synthesiser, when it is installed, and makes
// its output fit the game: trimmed, filtered and brought to the effects' loudness.
class VoiceSpeaker {
public:
    static constexpr int SampleRate = 22050;
    // Length of the silent clip that stands in for a line when there is no synthesiser.
    static constexpr double SilentSeconds = 0.5;

    // The synthesiser found on PATH; without one every line is silent.
    VoiceSpeaker();
    explicit VoiceSpeaker(std::string program);

    bool Available() const { return !program.empty(); }
    const std::string& Program() const { return program; }

    // The line spoken in an espeak-ng voice ("en", "de", "ru"), using `scratchFile` for the
    // synthesiser's raw output; nothing (with the reason in `error`) when it fails.
    std::optional<SoundBuffer> Speak(const std::string& text, const std::string& voice, const std::string& scratchFile,
                                     std::string* error) const;
    static SoundBuffer Silence();
    // Finishes raw speech: silence trimmed at both ends, rumble filtered, level set, edges faded.
    static SoundBuffer Finish(SoundBuffer speech);

    // The full path of an executable found in the folders of PATH, or empty.
    static std::string FindOnPath(const std::string& name);

private:
    std::string program;
};
