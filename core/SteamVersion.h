#pragma once

// Whether this is the desktop store edition, whose player is never connected to the games
// service. This build is not.
struct SteamVersion {
    static inline bool isSteamVersion = false;
};
