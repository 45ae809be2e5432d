#pragma once
#include <string_view>

// A component that takes animation events by name: an animator calls it when a state reaches an
// event. It answers true when it knows the name.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view functionName) = 0;
};
