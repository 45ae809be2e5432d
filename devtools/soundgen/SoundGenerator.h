#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/soundgen/SoundBuffer.h"
#include "devtools/soundgen/SoundCatalogue.h"
#include "devtools/soundgen/VoiceSpeaker.h"

// Makes every sound of the catalogue into WAV files under one folder, several at a time.
class SoundGenerator {
public:
    struct Report {
        int written = 0;
        int voicesSpoken = 0;
        int voicesSilent = 0;
        std::uintmax_t bytes = 0;
        std::vector<std::string> errors;    // files that could not be written
        std::vector<std::string> warnings;  // lines the synthesiser could not speak (left silent)
    };

    SoundGenerator(std::filesystem::path folder, VoiceSpeaker speaker, int threads);

    // Writes the items whose path contains `only` (all when empty) and, when all are written,
    // removes WAV files in the folder's sound folders that the catalogue no longer has.
    Report Run(const std::string& only = "");

    // The sound of one item; a voice the synthesiser cannot speak comes back silent, with
    // `spoken` false and the reason in `warning`.
    static SoundBuffer Make(const SoundCatalogue::Item& item, const VoiceSpeaker& speaker, const std::string& scratchFile,
                            bool* spoken, std::string* warning);

private:
    void RemoveStale(Report& report) const;

    std::filesystem::path folder;
    VoiceSpeaker speaker;
    int threads;
};
