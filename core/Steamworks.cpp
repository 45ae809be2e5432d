/*
 * Accepts each call, drops its arguments and answers a load with an empty text.
 */
#include "core/Steamworks.h"

void Steamworks::DM_SubmitScore(const std::string&, std::int64_t) {}

void Steamworks::DM_UnlockAchivements(const std::string&) {}

void Steamworks::SaveCloud(const std::string&, const std::string&) {}

std::string Steamworks::LoadCloud(const std::string&) {
    return {};
}
