/*
 * Turns a level's XML text into a LevelDescription. Load fetches the text and logs failures, while
 * Read does the parsing and only hands the reason back. Read starts from the struct's default
 * values and overwrites those the text gives; the helpers throw on a bad value, and a single catch
 * turns that into an error naming the level. Groves are expanded last into ordinary trees, because
 * their ground test needs the roads and water already read.
 */
#include "level/LevelDescription.h"

#include <stdexcept>

#include <pugixml.hpp>

#include "core/DataManager.h"
#include "engine/Culture.h"
#include "engine/DocumentLimits.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "level/LevelGrid.h"

namespace {

// Only a missing element gives the fallback. One that is there but does not parse throws, so a
// typing error cannot pass silently as the default.
float ReadFloat(const pugi::xml_node& node, const char* name, float fallback) {
    pugi::xml_node child = node.child(name);
    if (!child) return fallback;
    float value = 0;
    if (!TryParseFloatInvariant(child.text().get(), value))
        throw std::runtime_error("<" + std::string(name) + "> is not a number: \"" + child.text().get() + "\"");
    return value;
}

int ReadInt(const pugi::xml_node& node, const char* name, int fallback) {
    pugi::xml_node child = node.child(name);
    if (!child) return fallback;
    int value = 0;
    if (!TryParseIntInvariant(child.text().get(), value))
        throw std::runtime_error("<" + std::string(name) + "> is not a whole number: \"" + child.text().get() + "\"");
    return value;
}

Vec2 ReadPoint(const pugi::xml_node& node, const char* name, Vec2 fallback) {
    pugi::xml_node child = node.child(name);
    return child ? DataManager::Vector2FromString(child.text().get()) : fallback;
}

// An element that is present but empty gives an empty text, not the fallback: an empty wavefile
// element replaces "waves" with nothing.
std::string ReadText(const pugi::xml_node& node, const char* name, const std::string& fallback) {
    pugi::xml_node child = node.child(name);
    return child ? std::string(child.text().get()) : fallback;
}

}  // namespace

std::string LevelDescription::Asset(std::string_view file) const {
    return "levels/" + key + "/" + std::string(file);
}

std::optional<LevelDescription> LevelDescription::Read(std::string_view text, std::string_view key, std::string& error) {
    LevelDescription d;
    d.key = std::string(key);
    const std::string where = "level description \"" + d.key + "\"";
    pugi::xml_document doc;
    std::ptrdiff_t offset = -1;
    std::string refused = DocumentLimits::LoadXml(doc, text, pugi::parse_default, DocumentLimits::MaxBytes, &offset);
    if (!refused.empty()) {
        // The offset starts at -1 and tells the two failures apart: still negative, the text was
        // turned down without a parse position; otherwise it is the XML itself that is broken.
        error = where + (offset < 0 ? ": refused (" : ": not well-formed XML (") + refused + ")";
        return std::nullopt;
    }
    pugi::xml_node level = doc.child("level");
    if (!level) {
        error = where + ": its root element is not \"level\"";
        return std::nullopt;
    }
    try {
        // Each call passes the field's present value as the fallback, so the defaults live in the
        // struct alone. Without a countwaves element, for example, countWaves stays 10.
        d.mapSize = ReadPoint(level, "mapsize", d.mapSize);
        d.countWaves = ReadInt(level, "countwaves", d.countWaves);
        d.difficulty[0] = ReadFloat(level, "difficultyeasy", d.difficulty[0]);
        d.difficulty[1] = ReadFloat(level, "difficultymedium", d.difficulty[1]);
        d.difficulty[2] = ReadFloat(level, "difficultyhard", d.difficulty[2]);
        d.difficulty[3] = ReadFloat(level, "difficultynightmare", d.difficulty[3]);
        d.cameraPosition = ReadPoint(level, "cameraposition", d.cameraPosition);
        d.cameraSize = ReadFloat(level, "camerasize", d.cameraSize);
        d.shadow = ReadPoint(level, "shadow", d.shadow);
        d.towerMount = ReadInt(level, "towermount", d.towerMount);
        d.gamePlayTimeMax = ReadFloat(level, "gameplaytimemax", d.gamePlayTimeMax);
        d.waveFile = ReadText(level, "wavefile", d.waveFile);
        d.coefficientFile = ReadText(level, "coefficient", d.coefficientFile);
        d.waveFileUrl = ReadText(level, "wavefileurl", d.waveFileUrl);
        d.terrain = ReadText(level, "terrain", d.terrain);
        d.edge = ReadFloat(level, "edge", d.edge);
        for (pugi::xml_node road : level.children("road")) {
            RoadDescription r;
            r.name = road.attribute("name").value();
            r.type = road.attribute("type").value();
            // A road without the attribute keeps the struct's width of 2.
            if (pugi::xml_attribute w = road.attribute("width")) {
                if (!TryParseFloatInvariant(w.value(), r.width))
                    throw std::runtime_error("road \"" + r.name + "\": width is not a number: \"" + w.value() + "\"");
            }
            // A missing attribute reads as an empty text, so this catches both a road with no name
            // and one with an empty name.
            if (r.name.empty()) throw std::runtime_error("a road has no name");
            // Lanes are kept as raw text; their points are not parsed or checked here.
            for (pugi::xml_node lane : road.children("lane")) r.lanes.emplace_back(lane.text().get());
            d.roads.push_back(std::move(r));
        }
        // One bad polygon refuses the whole description, not just that water body.
        for (pugi::xml_node water : level.children("water"))
            if (auto points = DataManager::Vector2ArrayFromString(water.text().get()); points && points->size() >= 3)
                d.water.push_back(std::move(*points));
            else
                throw std::runtime_error("a <water> polygon has fewer than three points");
        for (pugi::xml_node tree : level.children("tree")) {
            auto values = DataManager::Vector2ArrayFromString(tree.text().get());
            if (!values || values->empty()) throw std::runtime_error("a <tree> is not \"x;y\" or \"x;y|radius;0\"");
            // The second pair carries the crown radius in its x, and its y is ignored: "5;7|1.5;0"
            // is a tree at (5, 7) with radius 1.5, and "5;7" alone gets radius 1.
            TreeDescription t{(*values)[0], values->size() > 1 ? (*values)[1].x : 1.f};
            d.trees.push_back(t);
        }
        // Groves: trees scattered round a centre, the same on every run.
        for (pugi::xml_node grove : level.children("grove")) {
            Vec2 centre = DataManager::Vector2FromString(grove.attribute("at").value());
            // Unlike the helpers above, these attribute reads do not throw: an absent radius is 3
            // and an absent count is 8, while text that is no number reads as 0.
            float radius = grove.attribute("radius").as_float(3);
            int count = grove.attribute("count").as_int(8);
            // The generator is shared, so its state is saved here and put back after the grove;
            // otherwise reading a level would change the random numbers drawn elsewhere.
            Random::State saved = Random::GetState();
            // The seed comes from the level key and the text of "at", so rewriting that text, even
            // for the same point, scatters the trees anew.
            Random::InitState(Random::StringToHash(d.key + grove.attribute("at").value()));
            for (int i = 0; i < count; ++i) {
                Vec2 p = centre + Random::InsideUnitCircle() * radius;
                // The crown is drawn before the ground test, so a rejected tree uses up its random
                // numbers too and the later ones keep their places when a road moves. The count is
                // therefore an upper limit. A crown of 1 is tested with a radius of 0.6.
                float crown = Random::Range(0.55f, 1.05f);
                // A grove's trees keep off the roads and out of the water.
                if (LevelGrid::IsOpenGround(d, p, crown * 0.6f)) d.trees.push_back({p, crown});
            }
            Random::SetState(saved);
        }
    } catch (const std::exception& e) {
        // Everything read so far is dropped with the local description; the caller gets only the
        // message.
        error = where + ": " + e.what();
        return std::nullopt;
    }
    return d;
}

std::optional<LevelDescription> LevelDescription::Load(std::string_view key) {
    // The asset name carries no extension; ".xml" is added only in the message below.
    std::string asset = "levels/" + std::string(key) + "/level";
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) {
        Log::Error("level \"" + std::string(key) + "\" has no description \"" + asset + ".xml\"");
        return std::nullopt;
    }
    std::string error;
    auto d = Read(*text, key, error);
    if (!d) Log::Error(error);
    return d;
}
