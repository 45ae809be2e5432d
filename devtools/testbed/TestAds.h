#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class Text;

// A label for trying the ad client in a scratch scene; no behaviour.
class TestAds : public Component {
public:
    Ref<Text> text;
};
