#pragma once
#include "services/RemoteSettingsAnswer.h"

#include <functional>
#include <string>

// The remote-settings client: fetches the game's settings document and hands each answer, with
// its origin, to the registered handler inside Update. Until an answer comes, Current holds the
// client's defaults.
class IRemoteSettings {
public:
    virtual ~IRemoteSettings() = default;
    virtual void SetAnswerHandler(std::function<void(const RemoteSettingsAnswer&)> handler) = 0;
    // The id the client reports for this player; the local client keeps it for its log only.
    virtual void SetCustomUserId(const std::string& id) = 0;
    // Asks for the settings; the attribute records describe the player and the application.
    // A fetch asked for while one is under way is served by that one.
    virtual void Fetch(const nlohmann::ordered_json& userAttributes, const nlohmann::ordered_json& appAttributes) = 0;
    // The latest answer.
    virtual const RemoteSettingsAnswer& Current() const = 0;
    virtual void Update() = 0;
};
