#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"

// The desktop store edition's games-service link. This build has no such store: every operation
// does nothing, and nothing calls them.
class Steamworks : public Component {
public:
    void DM_SubmitScore(const std::string& leaderboardId, std::int64_t score);
    void DM_UnlockAchivements(const std::string& achivementsId);
    bool isConnected() const { return false; }
    void SaveCloud(const std::string& fileName, const std::string& text);
    // Always the empty text.
    std::string LoadCloud(const std::string& fileName);
};
