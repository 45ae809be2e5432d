#include "engine/scene/Sprites.h"

#include <memory>

#include "engine/Paths.h"

namespace {

struct Libraries {
    SpriteLibrary data;
    SpriteLibrary generated;
    Libraries() { Point(); }
    void Point() {
        data.SetDataFolder(Paths::DataDir().string());
        generated.SetDataFolder(Paths::GeneratedDir().string());
        data.RegisterBuiltIns();
    }
};

// The folders can change after the first use (--data is read after the scenes registered
// their painted sprites): follow them.
Libraries& Shared() {
    static Libraries libraries;
    if (libraries.data.DataFolder() != Paths::DataDir().string() ||
        libraries.generated.DataFolder() != Paths::GeneratedDir().string())
        libraries.Point();
    return libraries;
}

}  // namespace

SpriteLibrary& Sprites::Library() { return Shared().data; }

bool Sprites::Has(std::string_view name) { return Shared().data.Has(name) || Shared().generated.Has(name); }

Sprite Sprites::Get(std::string_view name) {
    Libraries& l = Shared();
    // Files and painted sprites of the data library first; a file made at build time next.
    if (!l.data.Has(name) && l.generated.Has(name)) return l.generated.Get(name);
    return l.data.Get(name);
}

void Sprites::Reset() { Shared().Point(); }
