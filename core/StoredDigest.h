#pragma once
#include <optional>
#include <string>
#include <string_view>

// The digest that guards a stored document or a shipped data file: the MD5 of the first salt, a
// number drawn from a fixed seed, the text and the second salt, as 32 upper-case hexadecimal
// characters. The salts, the seed and the draw's bound are build settings.
class StoredDigest {
public:
    // The digest of a text. It draws from the global random generator and puts its state back,
    // so the game's random sequence is the same whether or not a digest was computed.
    static std::string Compute(std::string_view text);

    // The digest a shipped file must have, computed from it at build time, by the file's asset
    // name ("Price", "TowerData", "UnitEnemyData", "StrikeData", "UserData", "UserDataLevels");
    // none for any other name.
    static std::optional<std::string> Expected(std::string_view assetName);
};
