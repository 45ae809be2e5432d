/*
 * Translates between key codes and their spellings, using one table built from the key list in the
 * header.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace {

struct KeyNames {
    KeyCode key;
    std::string_view name;
    std::string_view code;
};

// Entry i describes the key with value i + 1, because None takes value 0 and has no entry.
constexpr std::array keyNames = {
#define TD_KEY_ENTRY(code, name) KeyNames{KeyCode::code, name, #code},
    TD_KEY_CODES(TD_KEY_ENTRY)
#undef TD_KEY_ENTRY
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
    // None gives -1 and Count gives the table's size, so both fall outside and yield "none".
    int index = int(key) - 1;
    if (index < 0 || index >= int(keyNames.size())) return "none";
    return keyNames[size_t(index)].name;
}

KeyCode KeyFromName(std::string_view name) {
    // The first match in list order wins.
    for (const KeyNames& k : keyNames)
        if (EqualsIgnoringCase(k.name, name) || EqualsIgnoringCase(k.code, name)) return k.key;
    return KeyCode::None;
}
