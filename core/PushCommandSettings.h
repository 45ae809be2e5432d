#pragma once
#include <string>

// The build's settings of the push coin commands: the payload keys that grant and take coins,
// and the key their signatures are made with. They are set when the game is built (see
// core/CMakeLists.txt); the signing key is a secret shared with the sender and is never logged.
struct PushCommandSettings {
    // Grants coins (PUSH_FOR_ADD_COINS): 4 lower-case letters and 9 digits.
    std::string addCoinsKey;
    // Takes coins away (PUSH_FOR_SUB_COINS), of the same form.
    std::string subCoinsKey;
    std::string signingKey;

    // The settings this build was made with.
    static const PushCommandSettings& Build();
};
