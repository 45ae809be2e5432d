/*
 * Runs the speech synthesiser as a child process and turns its WAV output into a finished clip.
 * Speak starts the program, waits for it, reads and deletes the scratch file, then passes usable
 * sound to Finish. Failures return nothing along with a reason, and the caller can use Silence
 * instead.
 */
#include "devtools/soundgen/VoiceSpeaker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "devtools/soundgen/Limiter.h"
#include "devtools/soundgen/StateVariableFilter.h"
#include "devtools/soundgen/WavFile.h"

extern char** environ;

namespace {
constexpr float VoiceRmsDb = -15.0f;
constexpr float Ceiling = 0.891f;
}  // namespace

VoiceSpeaker::VoiceSpeaker() : program(FindOnPath("espeak-ng")) {}

VoiceSpeaker::VoiceSpeaker(std::string program) : program(std::move(program)) {}

std::string VoiceSpeaker::FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // Empty entries in PATH are skipped, not taken as the current folder.
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            // Folders can pass the execute check too, so the candidate must also be a regular
            // file.
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::optional<SoundBuffer> VoiceSpeaker::Speak(const std::string& text, const std::string& voice,
                                               const std::string& scratchFile, std::string* error) const {
    if (program.empty()) {
        if (error) *error = "no speech synthesiser";
        return std::nullopt;
    }
    // Run directly, not through a shell: the words are never parsed as a command.
    std::vector<std::string> args = {program, "-v", voice, "-s", "150", "-w", scratchFile, "--", text};
    // The pointers refer to the strings in `args`, which must not change before the spawn. The
    // "--" there keeps a line that starts with a dash from being read as an option.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (error) *error = "cannot start " + program;
        return std::nullopt;
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) break;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) *error = program + " failed for \"" + text + "\"";
        return std::nullopt;
    }
    std::optional<SoundBuffer> raw = WavFile::Read(scratchFile, error);
    std::error_code ignored;
    std::filesystem::remove(scratchFile, ignored);
    if (!raw || raw->Length() == 0 || raw->Peak() < 1e-4f) {
        // When the read itself failed, `error` already holds its reason and is kept.
        if (error && raw) *error = program + " made no sound for \"" + text + "\"";
        return std::nullopt;
    }
    return Finish(std::move(*raw));
}

SoundBuffer VoiceSpeaker::Silence() {
    return SoundBuffer(SampleRate, std::size_t(SilentSeconds * SampleRate));
}

SoundBuffer VoiceSpeaker::Finish(SoundBuffer speech) {
    const int rate = speech.SampleRate();
    // Filtered before trimming, so low rumble does not raise the peak or pass for speech.
    StateVariableFilter highPass(StateVariableFilter::Mode::HighPass, rate, 90.0, 0.707);
    for (float& s : speech.Samples()) s = highPass.Process(s);
    // Trim the synthesiser's leading and trailing silence, keeping a breath of it.
    const float threshold = speech.Peak() * 0.01f;
    std::size_t first = 0;
    while (first < speech.Length() && std::fabs(speech[first]) < threshold) ++first;
    // Keeps 20 ms before the first loud sample: at 22050 Hz that is 441 samples, so a start at
    // 1000 moves to 559 and one at 300 moves to 0.
    std::size_t keep = std::size_t(0.02 * rate);
    first = first > keep ? first - keep : 0;
    SoundBuffer trimmed(rate, speech.Length() - first);
    for (std::size_t i = 0; i < trimmed.Length(); ++i) trimmed[i] = speech[first + i];
    trimmed.TrimTail(threshold, 0.08);
    float rms = trimmed.ActiveRms();
    // The target of -15 dB is about 0.178, so an RMS of 0.089 is doubled. A zero RMS skips the
    // division.
    if (rms > 0.0f) trimmed.Scale(std::pow(10.0f, VoiceRmsDb / 20.0f) / rms);
    // Limiting follows the gain, which may have lifted peaks over the ceiling.
    Limiter::Apply(trimmed, Ceiling, false);
    trimmed.FadeIn(0.01);
    trimmed.FadeOut(0.03);
    return trimmed;
}
