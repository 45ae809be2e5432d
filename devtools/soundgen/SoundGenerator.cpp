/*
 * Turns catalogue items into WAV files with a small pool of threads. The run picks the wanted
 * items, orders them by kind and lets workers draw indexes from one shared atomic counter. Each
 * worker synthesises its item, writes it under a temporary name and renames it into place, then
 * records the outcome in a common report under a mutex. Stale files are cleared only after all
 * threads have joined, and only when the run was unfiltered and free of errors.
 */
#include "devtools/soundgen/SoundGenerator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "devtools/soundgen/EffectSynth.h"
#include "devtools/soundgen/MusicComposer.h"
#include "devtools/soundgen/MusicStyle.h"
#include "devtools/soundgen/WavFile.h"

namespace fs = std::filesystem;

SoundGenerator::SoundGenerator(fs::path folder, VoiceSpeaker speaker, int threads)
    : folder(std::move(folder)), speaker(std::move(speaker)), threads(std::max(1, threads)) {}

// Sets `spoken` for voice items alone, and `warning` only when a speech attempt fails, so the
// caller must give both a starting value.
SoundBuffer SoundGenerator::Make(const SoundCatalogue::Item& item, const VoiceSpeaker& speaker,
                                 const std::string& scratchFile, bool* spoken, std::string* warning) {
    using Kind = SoundCatalogue::Kind;
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole path becomes the name.
    const std::string name = item.path.substr(item.path.rfind('/') + 1);
    switch (item.kind) {
        case Kind::MusicLoop:
            for (const MusicStyle& style : MusicStyle::Loops()) {
                if (style.name == name) return MusicComposer::ComposeLoop(style);
            }
            return {};
        case Kind::MusicOnce:
            if (name == "MUSIC_WIN_20") return MusicComposer::ComposeVictory(true);
            if (name == "MUSIC_WIN") return MusicComposer::ComposeVictory(false);
            // Any other play-once name gets the defeat piece, so a new one needs its own test
            // above.
            return MusicComposer::ComposeDefeat();
        case Kind::Effect:
        case Kind::EffectLoop:
            return EffectSynth::Make(name);
        case Kind::Voice: {
            std::optional<SoundBuffer> voice;
            if (speaker.Available()) voice = speaker.Speak(item.text, item.voice, scratchFile, warning);
            if (spoken) *spoken = voice.has_value();
            return voice ? std::move(*voice) : VoiceSpeaker::Silence();
        }
    }
    return {};
}

SoundGenerator::Report SoundGenerator::Run(const std::string& only) {
    // These point into the catalogue, so its items must stay in place until the workers have
    // joined.
    std::vector<const SoundCatalogue::Item*> work;
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) {
        if (only.empty() || item.path.find(only) != std::string::npos) work.push_back(&item);
    }
    // The long pieces first, so the threads finish together.
    std::stable_sort(work.begin(), work.end(), [](const auto* a, const auto* b) {
        // Relies on the order in which Kind declares its values; the stable sort keeps catalogue
        // order within a kind.
        return int(a->kind) < int(b->kind);
    });

    Report report;
    std::mutex guard;
    std::atomic<std::size_t> next{0};
    auto worker = [&](int index) {
        // One scratch file per worker, or parallel synthesiser runs would overwrite each other's
        // speech.
        const std::string scratch = (folder / (".speech-" + std::to_string(index) + ".wav")).string();
        // The atomic increment hands each index to one worker only. The counter runs past the end,
        // once per worker: 3 items and 2 threads leave it at 5.
        for (std::size_t i = next++; i < work.size(); i = next++) {
            const SoundCatalogue::Item& item = *work[i];
            bool spoken = true;
            std::string warning;
            SoundBuffer sound = Make(item, speaker, scratch, &spoken, &warning);
            fs::path file = folder / (item.path + ".wav");
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            std::string error;
            fs::path temporary = file;
            // Appended after ".wav", so a failed write never damages the finished file, and a
            // leftover has the ".part" extension that RemoveStale looks for.
            temporary += ".part";
            bool ok = sound.Length() > 0 && WavFile::Write(temporary.string(), sound, &error);
            if (ok) {
                fs::rename(temporary, file, ec);
                ok = !ec;
                if (ec) error = "cannot rename to \"" + file.string() + "\": " + ec.message();
            } else if (error.empty()) {
                error = "no sound made for \"" + item.path + "\"";
            }
            // Locked only now, so synthesis and writing run in parallel and just the bookkeeping
            // waits.
            std::lock_guard<std::mutex> lock(guard);
            if (!ok) {
                report.errors.push_back(error);
                continue;
            }
            ++report.written;
            report.bytes += fs::file_size(file, ec);
            if (item.kind == SoundCatalogue::Kind::Voice) {
                if (spoken) {
                    ++report.voicesSpoken;
                } else {
                    ++report.voicesSilent;
                    if (!warning.empty() && speaker.Available()) report.warnings.push_back(item.path + ": " + warning);
                }
            }
        }
        std::error_code ignored;
        // Speak leaves its scratch file behind when the synthesiser exits with a failure, so the
        // worker clears it at the end.
        fs::remove(scratch, ignored);
    };
    std::vector<std::thread> pool;
    // No more threads than items, but at least one: 6 threads and 2 items start 2, and an empty
    // selection starts one that finds nothing to do.
    int count = std::min<int>(threads, int(std::max<std::size_t>(1, work.size())));
    for (int t = 0; t < count; ++t) pool.emplace_back(worker, t);
    for (std::thread& t : pool) t.join();
    if (only.empty() && report.errors.empty()) RemoveStale(report);
    return report;
}

void SoundGenerator::RemoveStale(Report& report) const {
    std::set<fs::path> wanted;
    // Paths are compared as written, so they must be built from the same `folder` that the
    // directory walk below starts from.
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) wanted.insert(folder / (item.path + ".wav"));
    for (const char* sub : {"Music", "Sounds", "voice"}) {
        std::error_code ec;
        fs::path root = folder / sub;
        if (!fs::is_directory(root, ec)) continue;
        // Collected first and deleted afterwards, because removing entries during a recursive walk
        // can upset the iterator.
        std::vector<fs::path> stale;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& p = it->path();
            bool sound = p.extension() == ".wav" || p.extension() == ".part";
            if (it->is_regular_file() && sound && !wanted.count(p)) stale.push_back(p);
        }
        for (const fs::path& p : stale) {
            std::error_code removeError;
            // A file that is already gone returns false without an error code and is not reported.
            if (!fs::remove(p, removeError) && removeError) report.errors.push_back("cannot remove \"" + p.string() + "\"");
        }
    }
}
