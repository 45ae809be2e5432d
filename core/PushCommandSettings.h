#pragma once
#include <string>

// The build's settings of the push coin commands: the payload keys that grant and take coins
// (see core/CMakeLists.txt). The key their signatures are made with is a secret shared with the
// sender; it is given to the push client at start (ServicesConfig), never built in.
struct PushCommandSettings {
    // Grants coins (PUSH_FOR_ADD_COINS): 4 lower-case letters and 9 digits.
    std::string addCoinsKey;
    // Takes coins away (PUSH_FOR_SUB_COINS), of the same form.
    std::string subCoinsKey;

    // The settings this build was made with.
    static const PushCommandSettings& Build();
};
