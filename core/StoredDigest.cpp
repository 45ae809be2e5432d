#include "core/StoredDigest.h"

#include "engine/Md5.h"
#include "engine/Random.h"

#if !defined(TD_DIGEST_SALT1) || !defined(TD_DIGEST_SALT2) || !defined(TD_DIGEST_SEED) || !defined(TD_DIGEST_BOUND)
#error "the digest's salts, seed and bound come from the build settings"
#endif

namespace {

constexpr std::string_view SALT_STRING1_FOR_HASH = TD_DIGEST_SALT1;
constexpr std::string_view SALT_STRING2_FOR_HASH = TD_DIGEST_SALT2;
constexpr int SALT_SEED_FOR_HASH = TD_DIGEST_SEED;
constexpr int SALT_BOUND_FOR_HASH = TD_DIGEST_BOUND;

static_assert(SALT_STRING1_FOR_HASH.size() == 21 && SALT_STRING2_FOR_HASH.size() == 21);
static_assert(SALT_SEED_FOR_HASH >= 100000000 && SALT_BOUND_FOR_HASH > 0);

}  // namespace

std::string StoredDigest::Compute(std::string_view text) {
    // Seeded afresh every time, so the drawn number is the same on every call; the saved state
    // goes back so that gameplay and replays draw as if nothing had happened.
    Random::State saved = Random::GetState();
    Random::InitState(SALT_SEED_FOR_HASH);
    int drawn = Random::Range(0, SALT_BOUND_FOR_HASH);
    Random::SetState(saved);

    std::string number = std::to_string(drawn);
    std::string joined;
    joined.reserve(SALT_STRING1_FOR_HASH.size() + number.size() + text.size() + SALT_STRING2_FOR_HASH.size());
    joined.append(SALT_STRING1_FOR_HASH).append(number).append(text).append(SALT_STRING2_FOR_HASH);
    return Md5::HashText(joined);
}
