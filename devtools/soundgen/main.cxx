// soundgen: makes the game's music, effects and voices as WAV files at build time.
// Usage: soundgen --out DIR [--stamp FILE] [--jobs N] [--only TEXT] [--list]
// (This file is not named .cpp so that the devtools library, made from every .cpp, has no main.)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "devtools/soundgen/SoundCatalogue.h"
#include "devtools/soundgen/SoundGenerator.h"
#include "devtools/soundgen/VoiceSpeaker.h"

namespace {

// Status 2 marks a bad command line, apart from the 1 that main returns when the work fails.
int Usage() {
    std::fprintf(stderr, "usage: soundgen --out DIR [--stamp FILE] [--jobs N] [--only TEXT] [--list]\n");
    return 2;
}

const char* KindName(SoundCatalogue::Kind kind) {
    switch (kind) {
        case SoundCatalogue::Kind::MusicLoop: return "music loop";
        case SoundCatalogue::Kind::MusicOnce: return "music once";
        case SoundCatalogue::Kind::Effect: return "effect";
        case SoundCatalogue::Kind::EffectLoop: return "effect loop";
        case SoundCatalogue::Kind::Voice: return "voice";
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so
    // compilers can warn about an unhandled kind.
    return "";
}

}  // namespace

// Parses the options, then either lists the catalogue or generates the files. Warnings leave the
// exit status alone, while any error in the report makes it 1.
int main(int argc, char** argv) {
    std::string out, stamp, only;
    // The core count may be reported as 0, which becomes 1 job; 16 cores are held to 6.
    int jobs = int(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read the value as an
        // option. Returns false when the option comes last.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string number;
        if (a == "--out") {
            if (!value(out)) return Usage();
        } else if (a == "--stamp") {
            if (!value(stamp)) return Usage();
        } else if (a == "--only") {
            if (!value(only)) return Usage();
        } else if (a == "--jobs") {
            if (!value(number)) return Usage();
            jobs = std::atoi(number.c_str());
            // atoi gives 0 for text that is not a number, so this also catches "--jobs abc"; "4x"
            // still counts as 4.
            if (jobs < 1) return Usage();
        } else if (a == "--list") {
            list = true;
        } else {
            return Usage();
        }
    }
    // Handled before the check for --out, so listing needs no folder and writes no files.
    if (list) {
        for (const SoundCatalogue::Item& item : SoundCatalogue::All()) {
            std::printf("%-40s %-12s %s%s%s\n", (item.path + ".wav").c_str(), KindName(item.kind), item.meaning.c_str(),
                        item.text.empty() ? "" : ": ", item.text.c_str());
        }
        return 0;
    }
    if (out.empty()) return Usage();

    auto began = std::chrono::steady_clock::now();
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create \"%s\": %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    VoiceSpeaker speaker;
    // A missing synthesiser is only a notice: the run continues, and voice items become silent
    // clips.
    if (!speaker.Available()) {
        std::fprintf(stderr, "soundgen: espeak-ng is not on PATH: the voice clips are written silent "
                             "(install espeak-ng for spoken voices)\n");
    }
    SoundGenerator generator(out, speaker, jobs);
    // Returns after all workers have joined, so the report is complete and can be read without a
    // lock.
    SoundGenerator::Report report = generator.Run(only);
    for (const std::string& w : report.warnings) std::fprintf(stderr, "soundgen: %s; written silent\n", w.c_str());
    for (const std::string& e : report.errors) std::fprintf(stderr, "soundgen: error: %s\n", e.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("soundgen: %d files, %.1f MB in %.1f s (voices: %d spoken, %d silent)\n", report.written,
                double(report.bytes) / 1e6, seconds, report.voicesSpoken, report.voicesSilent);
    // Leaves before the stamp is touched, so a build that depends on the stamp does not take a
    // failed run for a finished one.
    if (!report.errors.empty()) return 1;
    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        // Records whether a synthesiser was present, so a stamp from a silent build differs from a
        // spoken one.
        s << "files " << report.written << "\nbytes " << report.bytes << "\nvoices "
          << (speaker.Available() ? "espeak-ng" : "silent") << "\n";
        if (!s) {
            std::fprintf(stderr, "soundgen: cannot write \"%s\"\n", stamp.c_str());
            return 1;
        }
    }
    return 0;
}
