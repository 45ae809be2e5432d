#include "core/StoredDigest.h"

// Made at build time from the shipped files.
#include "ExpectedDigests.generated.h"

std::optional<std::string> StoredDigest::Expected(std::string_view assetName) {
    for (const ExpectedDigestEntry& entry : kExpectedDigests)
        if (assetName == entry.assetName) return std::string(entry.digest);
    return std::nullopt;
}
