/*
 * Chooses between level health and level money by the kind's name, reads the amount through
 * KindValue, and destroys its object in every case, even for another name or without a level.
 */
#include "strikes/PlayerImprovementProperties.h"

#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/AudioSource.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"

namespace {

// The kind's value, or null (logged) when its row lacks it.
const float* KindValue(const std::string& kind, const char* name) {
    EngineStrike* strikes = EngineStrike::Current();
    // A missing manager, row or value all end as null, so callers need a single test.
    const StrikeData* row = strikes ? strikes->Dictionary_StrikeData.Find(kind) : nullptr;
    const float* value = row ? row->Dictionary_Data.Find(name) : nullptr;
    if (!value) Log::Error("item \"" + kind + "\": its values have no \"" + name + "\"; it gives nothing");
    return value;
}

}  // namespace

void PlayerImprovementProperties::Start() {
    // The sound does not depend on the lookup below, so it plays even when the pack gives nothing.
    if (EngineAudio* audio = Managers::engineAudio.Get())
        if (AudioSource* source = audio->UIButtonLine.Get()) source->Play();
    EngineLevel* level = Managers::engineLevel.Get();
    // Both names share a branch but not a row: the lookup uses StrikeName itself, so the "_ADS"
    // pack can hold its own amount.
    if (level && (StrikeName == "STRIKE_PLAYER_HEALTH" || StrikeName == "STRIKE_PLAYER_HEALTH_ADS")) {
        if (const float* health = KindValue(StrikeName, "Health")) level->AddHealth(static_cast<int>(*health));
    } else if (level && (StrikeName == "STRIKE_PLAYER_MONEY" || StrikeName == "STRIKE_PLAYER_MONEY_ADS")) {
        if (const float* money = KindValue(StrikeName, "Money")) level->AddMoney(static_cast<int>(*money));
    }
    GameObject::Destroy(gameObject());
}
