/*
 * Asks the web service for the code of a room (GetCode) or the room behind a code (GetRoom). Both
 * fill an address pattern, send the request and pass the body to ReadCode or ReadRoom, which check
 * it field by field and either return a full result or nothing plus a reason in why. An accepted
 * result is stored in a static before the callback runs, so the callback can read it from either
 * place.
 */
#include "online/RoomCodeApi.h"

#include "online/InfoBody.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "shared/ConfigApi.h"

namespace zelto {

using engine::Json;
using engine::Log;

namespace {

// "{0}", "{1}" of an endpoint pattern replaced by the values, each one path segment.
std::string Fill(std::string pattern, const std::string& a, const std::string& b = {}) {
    // Replaces the first occurrence of each mark; 3 is the length of a mark. A pattern without a
    // mark stays as it is, and with b left out a "{1}" would turn into an empty segment.
    for (auto [mark, value] : {std::pair{"{0}", &a}, {"{1}", &b}})
        if (auto at = pattern.find(mark); at != std::string::npos)
            pattern.replace(at, 3, ConfigApi::PathSegment(*value));
    return pattern;
}

// Keeps long bodies out of the log: over n bytes, the first n remain and "..." follows.
std::string Cut(const std::string& s, size_t n = 300) { return s.size() > n ? s.substr(0, n) + "..." : s; }

// A text field: missing or null reads as empty; any other type is refused.
bool TextField(const Json& obj, const char* key, std::string& out, std::string& why, const std::string& at = {}) {
    // On a missing or null field out is not written, so it keeps the empty text it was created
    // with.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) {
        why = at + "\"" + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A text the game uses: present, printable, 1..maxLen characters.
bool NeededText(const Json& obj, const char* key, size_t maxLen, std::string& out, std::string& why) {
    // Stricter than TextField: here a missing or null field fails as well. out is written only on
    // success.
    auto it = obj.find(key);
    if (it == obj.end() || !IsShortText(*it, maxLen)) {
        why = std::string("doc.\"") + key + "\" missing or not a printable text of 1-" + std::to_string(maxLen);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// What the service said when it refused: its "error" when the body has one.
std::string Refusal(const engine::HttpRequest& r) {
    // The transport's own error text comes first, else the status. A 404 whose body holds "error":
    // "full" reads "HTTP 404 full"; a body that can't be read adds nothing.
    std::string what = r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error();
    std::string why;
    if (auto doc = ReadInfoObject(r.body(), InviteApiManager::kMaxBodyBytes, why))
        if (auto e = doc->find("error"); e != doc->end() && IsShortText(*e, 64)) what += " " + e->get<std::string>();
    return what;
}

}  // namespace

// The text fields may be absent, but doc and its number are required. The first field that fails
// ends the reading, so why names that one.
std::optional<GetCodeResult> InviteApiManager::ReadCode(const std::string& body, std::string& why) {
    auto j = ReadInfoObject(body, kMaxBodyBytes, why);
    if (!j) return std::nullopt;
    GetCodeResult r;
    for (auto [key, out] :
         {std::pair{"ip", &r.ip}, {"res", &r.res}, {"room", &r.room}, {"server", &r.server}, {"error", &r.error}})
        if (!TextField(*j, key, *out, why)) return std::nullopt;
    auto doc = j->find("doc");
    if (doc == j->end() || !doc->is_object()) {
        why = "\"doc\" missing or not an object";
        return std::nullopt;
    }
    auto id = doc->find("_id");
    // A missing id, one that is no 32-bit whole number and a negative one all end in the same
    // refusal; 0 is accepted.
    std::optional<int> code = id == doc->end() ? std::nullopt : ReadInt32(*id);
    if (!code || *code < 0) {
        why = "doc.\"_id\" missing or not a whole number 0 or above";
        return std::nullopt;
    }
    r.doc._id = *code;
    // The "doc." prefix keeps these apart in the reason text from the top-level fields with the
    // same names, such as "ip" or "room".
    for (auto [key, out] : {std::pair{"ip", &r.doc.ip},
                            {"status", &r.doc.status},
                            {"room", &r.doc.room},
                            {"server", &r.doc.server},
                            {"ipport", &r.doc.ipport},
                            {"dt", &r.doc.dt}})
        if (!TextField(*doc, key, *out, why, "doc.")) return std::nullopt;
    return r;
}

std::optional<GetRoomResult> InviteApiManager::ReadRoom(const std::string& body, std::string& why) {
    auto j = ReadInfoObject(body, kMaxBodyBytes, why);
    if (!j) return std::nullopt;
    GetRoomResult r;
    for (auto [key, out] : {std::pair{"error", &r.error}, {"ip", &r.ip}, {"res", &r.res}})
        if (!TextField(*j, key, *out, why)) return std::nullopt;
    // Optional: a code that is there but unreadable becomes 0 and does not refuse the answer.
    if (auto c = j->find("code"); c != j->end()) r.code = ReadInt32(*c).value_or(0);
    // Checked before doc, because an answer that carries an error is accepted without one. The
    // text is cut to 64 bytes.
    if (!r.error.empty()) {
        if (r.error.size() > 64) r.error = r.error.substr(0, 64);
        return r;  // the room fields do not matter
    }
    auto doc = j->find("doc");
    if (doc == j->end() || !doc->is_object()) {
        why = "\"doc\" missing or not an object";
        return std::nullopt;
    }
    // These three are what a join needs, so each must be present and printable. The || stops at
    // the first bad one, which is the one why describes.
    if (!NeededText(*doc, "room", 64, r.doc.room, why) || !NeededText(*doc, "server", 64, r.doc.server, why) ||
        !NeededText(*doc, "ipport", 255, r.doc.ipport, why))
        return std::nullopt;
    // Kept and logged only: any scalar is taken as its text.
    for (auto [key, out] : {std::pair{"mapid", &r.doc.mapid}, {"mapver", &r.doc.mapver}})
        if (auto it = doc->find(key); it != doc->end() && !it->is_null() && !it->is_structured())
            *out = Cut(it->is_string() ? it->get<std::string>() : it->dump(), 64);
    return r;
}

void InviteApiManager::GetCode(const std::string& server, const std::string& room, GetCodeComplete callback) {
    // The configured address must begin with the API base. The base is cut off and put back so
    // that Fill works on the path alone; an address shorter than the base would make substr throw.
    std::string url =
        ConfigApi::apiBase() + Fill(ConfigApi::urlGetCode().substr(ConfigApi::apiBase().size()), server, room);
    Log::Info("GetCode url " + url);
    // The callback is moved into the handler, which keeps it alive until the answer comes. It runs
    // only for an accepted answer; failures go to the log.
    Util::InfoGet(url, kTimeout)->Then([callback = std::move(callback)](const engine::HttpRequest& r) {
        if (r.IsError()) {
            Log::Error("routimeGetCode error: " + Refusal(r));
            return;
        }
        std::string why;
        auto result = ReadCode(r.body(), why);
        if (!result) {
            Log::Error("routimeGetCode answer refused: " + why);
            return;
        }
        resGetCode = *result;
        Log::Info("routimeGetCode complete!");
        Log::Info(Cut(r.body()));
        if (callback) callback(*result);
    });
}

void InviteApiManager::GetRoom(const std::string& code, GetRoomComplete callback) {
    Log::Info("code: " + code);
    std::string url = ConfigApi::apiBase() + Fill(ConfigApi::urlJoinCode().substr(ConfigApi::apiBase().size()), code);
    Log::Info("GetRoom url " + url);
    Util::InfoGet(url, kTimeout)->Then([callback = std::move(callback)](const engine::HttpRequest& r) {
        if (r.IsError()) {
            Log::Error("routimeGetRoom error: " + Refusal(r));
            return;
        }
        std::string why;
        auto result = ReadRoom(r.body(), why);
        if (!result) {
            Log::Error("routimeGetRoom answer refused: " + why);
            // The player is waiting on the pad: say so instead of "CONNECTING..." for ever.
            GetRoomResult refused;
            // This result goes to the callback only. resGetRoom is not overwritten and keeps the
            // last accepted answer.
            refused.error = kInvalidAnswer;
            if (callback) callback(refused);
            return;
        }
        resGetRoom = *result;
        Log::Info("routimeGetRoom complete!");
        Log::Info(Cut(r.body()));
        // Accepted does not mean found: the result may carry the service's error and empty room
        // fields, so the callback has to look at error first.
        if (callback) callback(*result);
    });
}

void InviteApiManager::ResetForTests() {
    resGetCode = {};
    resGetRoom = {};
}

}  // namespace zelto
