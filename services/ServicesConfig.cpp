/*
 * Lays answers from a JSON document over the values the config already holds. ReadAnswersFile
 * loads the document and passes it to ReadAnswers, which handles it member by member: a value of
 * the wrong type or range is logged and its field keeps what it had, while the other members still
 * count. ReadEnvironment takes the push signing key from an environment variable. Both ways write
 * the same key field, so the later call wins when each brings a usable key.
 */
#include "services/ServicesConfig.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"

#include <cstdlib>

using json = nlohmann::ordered_json;

namespace {

// Checks one value at a time and writes to out only when it fits. It keeps a reference to where,
// so that text must outlive the reader.
struct Reader {
    const std::string& where;
    void Bad(const std::string& key, const char* expected) const {
        Log::Error("services answers " + where + ": \"" + key + "\" should be " + expected + "; ignored");
    }
    void Bool(const std::string& key, const json& v, bool& out) const {
        if (v.is_boolean()) out = v.get<bool>();
        else Bad(key, "true or false");
    }
    void Text(const std::string& key, const json& v, std::string& out) const {
        if (v.is_string()) out = v.get<std::string>();
        else Bad(key, "a text");
    }
    void Int(const std::string& key, const json& v, int& out, int min, int max) const {
        // Compared as long long before narrowing, so 5000000000 is refused rather than cut down to
        // an int. A number written as 2.0 is a float and is refused too.
        if (v.is_number_integer() && v.get<long long>() >= min && v.get<long long>() <= max) out = v.get<int>();
        else Bad(key, ("an integer from " + std::to_string(min) + " to " + std::to_string(max)).c_str());
    }
};

}  // namespace

// True says that the document was an object, even when some or all of its members were ignored.
bool ServicesConfig::ReadAnswers(const json& answers, const std::string& where) {
    if (!answers.is_object()) {
        Log::Error("services answers " + where + ": not a JSON object; ignored");
        return false;
    }
    Reader r{where};
    for (auto& [key, v] : answers.items()) {
        if (key == "signIn") {
            std::string s = v.is_string() ? v.get<std::string>() : "";
            // The words match exactly: "Accept" is reported and the earlier setting stays.
            if (s == "accept") games.signIn = SignInAnswer::Accept;
            else if (s == "refuse") games.signIn = SignInAnswer::Refuse;
            else if (s == "never") games.signIn = SignInAnswer::Never;
            else r.Bad(key, "\"accept\", \"refuse\" or \"never\"");
        } else if (key == "playerName") {
            r.Text(key, v, games.playerName);
        } else if (key == "gamesServiceUser") {
            r.Bool(key, v, games.hasLocalUser);
        } else if (key == "adResult") {
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "finished") ads.result = AdResult::Finished;
            else if (s == "skipped") ads.result = AdResult::Skipped;
            else if (s == "failed") ads.result = AdResult::Failed;
            else r.Bad(key, "\"finished\", \"skipped\" or \"failed\"");
        } else if (key == "adsSupported") {
            r.Bool(key, v, ads.supported);
        } else if (key == "adsReady") {
            r.Bool(key, v, ads.ready);
        } else if (key == "adSeconds") {
            r.Int(key, v, ads.seconds, 1, 120);
        } else if (key == "adPlacements") {
            bool texts = v.is_array();
            // Each entry is checked first because converting a list that holds a number would
            // throw. One wrong entry refuses the whole list. An empty list passes, and the local
            // ad client takes it to mean that every placement has an ad.
            for (const json& p : v) texts = texts && p.is_string();
            if (texts) ads.placements = v.get<std::vector<std::string>>();
            else r.Bad(key, "a list of texts");
        } else if (key == "pushPermission") {
            r.Bool(key, v, push.permission);
        } else if (key == "helpDeskStarts") {
            r.Bool(key, v, helpDesk.starts);
        } else if (key == "supportMessage") {
            // Null removes a message set before, whereas leaving the member out keeps it.
            if (v.is_null()) helpDesk.message.reset();
            else if (v.is_string()) helpDesk.message = v.get<std::string>();
            else r.Bad(key, "a text or null");
        } else if (key == "answerDelayFrames") {
            r.Int(key, v, answerDelayFrames, 1, 600);
        } else if (key == "pushSigningKey") {
            // The key is a secret: neither it nor its length goes to the log.
            if (v.is_string() && v.get<std::string>().size() >= MinSigningKeyLength) push.signingKey = v.get<std::string>();
            else r.Bad(key, ("a text of at least " + std::to_string(MinSigningKeyLength) + " characters").c_str());
        } else if (key == "remoteSettingsUrl") {
            // An empty text is accepted; the local remote settings then work from cache and
            // defaults alone.
            r.Text(key, v, remoteSettingsUrl);
        } else {
            // Only a warning, and the loop goes on with the next member.
            Log::Warning("services answers " + where + ": unknown member \"" + key + "\"; ignored");
        }
    }
    return true;
}

bool ServicesConfig::ReadAnswersFile(const std::filesystem::path& file) {
    std::error_code ec;
    // ReadJson passes over a missing file in silence, so it is reported here.
    if (!std::filesystem::exists(file, ec)) {
        Log::Error("services answers \"" + file.string() + "\": missing; the default answers hold");
        return false;
    }
    std::optional<json> doc = ProfileFiles::ReadJson(file, "services answers");
    // Quoted for the messages of ReadAnswers; ReadJson puts its own quotes around the path.
    std::string where = file.string();
    where.insert(where.begin(), '"');
    where.push_back('"');
    // When there is no document, ReadJson has already logged why.
    return doc && ReadAnswers(*doc, where);
}

void ServicesConfig::ReadEnvironment() {
    const char* key = std::getenv(SigningKeyVariable);
    // An unset or empty variable leaves the present key alone and logs nothing.
    if (!key || !*key) return;
    // The message names the variable and the minimum, not the key. A key read from the answers
    // stays in use.
    if (std::string(key).size() < MinSigningKeyLength) {
        Log::Error(std::string("push signing key in ") + SigningKeyVariable + ": shorter than " +
                   std::to_string(MinSigningKeyLength) + " characters; not used");
        return;
    }
    push.signingKey = key;
}
