/*
 * Sends statistics records as JSON to a log listener by HTTP PUT. Start and SendStat first run
 * Configure, which reads the settings and builds the request address, and Usable then decides
 * whether a record goes out. The answer arrives later in a lambda that writes to the log and calls
 * the optional callback. The listener address, the record and the reply have the token masked
 * before they are logged.
 */
#include "services/Logz.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "shared/ConfigApi.h"
#include "shared/TextUtils.h"

namespace zelto {
namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. An empty `what` would match at every position and the loop would never end,
// hence the early return.
std::string Replace(std::string text, const std::string& what, const std::string& by) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

}  // namespace

void Logz::Awake() { i = engine::Handle<Logz>(this); }

void Logz::OnDestroy() {
    // A later instance may have taken over the handle; destroying an older one must not clear it.
    if (i.get() == this) i.reset();
}

void Logz::Configure() {
    // Settings and `type` are read once per instance, so changing `type` after the first call does
    // not alter the address.
    if (configured_) return;
    configured_ = true;
    urlListener = engine::Settings::GetString("logService.url");
    token_ = engine::Settings::GetString("logService.token");
    encodedToken_ = ConfigApi::PathSegment(token_);
    // A listener address that already ends in a query such as ?a=1 is continued with &token=,
    // otherwise the query starts here.
    urlLogzApi_ = urlListener + (urlListener.find('?') == std::string::npos ? "?" : "&") + "token=" + encodedToken_ +
                  "&type=" + ConfigApi::PathSegment(type);
}

bool Logz::Usable() {
    Configure();
    const char* why = nullptr;
    if (urlListener.empty()) why = "Logz: no log service address (setting logService.url); no records are sent";
    else if (!StartsWith(urlListener, "http://") && !StartsWith(urlListener, "https://"))
        why = "Logz: the log service address is not http:// or https://; no records are sent";
    else if (token_.empty()) why = "Logz: no log service token (setting logService.token); no records are sent";
    if (why && !told_) {
        told_ = true;
        // No address is the local default (no log service): worth a line, not a warning.
        if (urlListener.empty()) engine::Log::Info(why);
        else engine::Log::Warning(why);
    }
    return why == nullptr;
}

std::string Logz::Redact(std::string text) const {
    text = Replace(std::move(text), token_, "***");
    return Replace(std::move(text), encodedToken_, "***");
}

void Logz::Start() {
    Configure();
    engine::Log::Info("Logz started url: " + Redact(urlListener));
    // The static flag is set before sending, so a failed or skipped start record is not tried
    // again.
    if (startedSent) return;
    startedSent = true;
    SendStat("game-started", engine::Json{{"testdata", 100}, {"message", "logz io game started!"}});
}

void Logz::SendStat(const std::string& statname, engine::Json data, Callback callback) {
    Configure();
    engine::Log::Info("urlLogzApi: " + Redact(urlListener));
    // Here the callback runs before SendStat returns, unlike on the request path.
    if (!Usable()) {
        if (callback) callback("no log service");
        return;
    }
    if (i.get() == this) engine::Log::Warning("routineHttpPostStats");
    if (!data.is_object()) data = engine::Json::object();
    data["statname"] = statname;
    if (!data.contains("message")) data["message"] = statname;
    // Invalid UTF-8 in the data is replaced instead of making dump throw.
    std::string json = data.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    engine::Log::Info("logz json: " + Redact(json));
    // The reply and the transport's error may echo the address: every logged or handed-on text
    // goes through Redact.
    auto redact = [token = token_, enc = encodedToken_](std::string t) {
        // The lambda owns copies of both token forms, so it does not depend on this component
        // still existing when the reply comes.
        t = Replace(std::move(t), token, "***");
        t = Replace(std::move(t), enc, "***");
        // Cutting comes last: cut first, a token at the boundary could leave a fragment that no
        // longer matches.
        return CutToCharacters(t, kMaxLoggedReply);
    };
    engine::Http::Put(urlLogzApi_, std::move(json), {{"Content-Type", "application/json; charset=utf-8"}})
        ->Then([statname, callback, redact](const engine::HttpRequest& r) {
            if (r.IsError()) {
                std::string err = redact(r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error());
                engine::Log::Error(statname + " ERROR send http stats error...");
                engine::Log::Error(err);
                engine::Log::Error(redact(r.body()));
                if (callback) callback(err);
                return;
            }
            std::string body = redact(r.body());
            engine::Log::Info(statname + " OK - stat sent!");
            engine::Log::Info(body);
            if (callback) callback(body);
        });
}

void Logz::ResetForTests() {
    i.reset();
    startedSent = false;
}

}  // namespace zelto
