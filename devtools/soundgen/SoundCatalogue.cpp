/*
 * Gathers the music loops, the one-off pieces, the effects and the spoken lines into one flat
 * list, each item with its resource path and what is needed to make it. Loops and effects come
 * from their own tables, so a new row there appears here by itself; voice items are the product of
 * languages and lines. The lists are built on first use and then shared.
 */
#include "devtools/soundgen/SoundCatalogue.h"

#include <cstdio>

#include "devtools/soundgen/EffectSynth.h"
#include "devtools/soundgen/MusicStyle.h"

const std::vector<SoundCatalogue::VoiceLine>& SoundCatalogue::VoiceLines() {
    static const std::vector<VoiceLine> lines = {
        {"VOICE_NEXT_WAVE", "a new wave starts", "Next wave!", "Nächste Welle!", "Следующая волна!"},
        {"VOICE_UPDATE", "a tower upgrade begins", "Upgrading.", "Verbesserung läuft.", "Улучшение."},
        {"VOICE_SALE", "a tower is sold", "Tower sold.", "Turm verkauft.", "Башня продана."},
        {"VOICE_UPDATE_COMPLETE", "a tower upgrade is finished", "Upgrade complete.", "Verbesserung abgeschlossen.",
         "Улучшение завершено."},
        {"VOICE_CONSTRUCTION_COMPLETE", "a new tower is built", "Construction complete.", "Bau abgeschlossen.",
         "Строительство завершено."},
        {"VOICE_HELLFIRE", "a tower fires its hell fire", "Hell fire!", "Höllenfeuer!", "Адский огонь!"},
    };
    return lines;
}

const std::vector<std::string>& SoundCatalogue::Languages() {
    static const std::vector<std::string> languages = {"English", "German", "Russian"};
    return languages;
}

std::string SoundCatalogue::TrackPath(int number) {
    char name[32];
    // Pads to two digits, so 7 gives "Music/track07", matching the names in the style table. The
    // number is not checked against TrackCount.
    std::snprintf(name, sizeof name, "Music/track%02d", number);
    return name;
}

const std::vector<SoundCatalogue::Item>& SoundCatalogue::All() {
    static const std::vector<Item> items = [] {
        std::vector<Item> list;
        for (const MusicStyle& style : MusicStyle::Loops()) {
            list.push_back({"Music/" + style.name, Kind::MusicLoop, style.description, "", "", ""});
        }
        list.push_back({"Music/MUSIC_WIN_20", Kind::MusicOnce, "victory with no health lost: a bright fanfare", "", "", ""});
        list.push_back({"Music/MUSIC_WIN", Kind::MusicOnce, "victory with health lost: a shorter fanfare", "", "", ""});
        list.push_back({"Music/MUSIC_DEFEAT", Kind::MusicOnce, "defeat: a slow lament", "", "", ""});
        for (const EffectSynth::Recipe& r : EffectSynth::Recipes()) {
            // The recipe's loop flag alone decides whether an effect is listed as looping.
            list.push_back({"Sounds/" + r.name, r.loop ? Kind::EffectLoop : Kind::Effect, r.meaning, "", "", ""});
        }
        // Runs parallel to Languages(): index 1 is "German" there, "de" here and the german text
        // below. A language added or moved must change in all three places, since an index above 1
        // takes the Russian text.
        const char* voices[] = {"en", "de", "ru"};
        for (std::size_t l = 0; l < Languages().size(); ++l) {
            for (const VoiceLine& line : VoiceLines()) {
                const std::string& text = l == 0 ? line.english : l == 1 ? line.german : line.russian;
                list.push_back({"voice/" + Languages()[l] + "/" + line.name, Kind::Voice, line.meaning, Languages()[l],
                                text, voices[l]});
            }
        }
        return list;
    }();
    return items;
}
