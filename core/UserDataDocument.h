#pragma once
#include <string>

#include "core/SerializableDictionary.h"
#include "core/UserDataList.h"

// The player document's entries: one text per field of the player record, in the record's order,
// keyed by the field's name (the kill count by "nofke"). Numbers are in the invariant form, flags
// "True" or "False".
class UserDataDocument {
public:
    using Entries = SerializableDictionary<std::string, std::string>;

    static Entries ToEntries(const UserDataList& data);
    // Sets each field whose key an entry names. A value that does not read for its field is
    // logged and leaves the field as it was; keys that name no field are passed over.
    static void Apply(const Entries& entries, UserDataList& data);
};
