/*
 * Turns two build macros into one shared constant object, made on the first call; a missing macro
 * stops compilation.
 */
#include "core/PushCommandSettings.h"

#if !defined(TD_PUSH_ADD_COINS_KEY) || !defined(TD_PUSH_SUB_COINS_KEY)
#error "the push command settings come from the build (core/CMakeLists.txt)"
#endif

const PushCommandSettings& PushCommandSettings::Build() {
    static const PushCommandSettings settings{TD_PUSH_ADD_COINS_KEY, TD_PUSH_SUB_COINS_KEY};
    return settings;
}
