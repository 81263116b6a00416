/*
 * Fetches the remote configuration and distributes its values to the game's subsystems. Start
 * requests the document and the server list, then a repeating check asks again for whichever has
 * not arrived. OnAnswer hands a readable document to Apply, which overwrites only the values the
 * document supplies, and a failed answer leaves `ready` untouched so that the check can retry.
 * Subsystems reached through Links are called only if their hook has been set.
 */
#include "services/WebReklamId.h"

#include <sstream>

#include "movement/RigidbodyFirstPersonController.h"
#include "online/Network.h"
#include "online/ServerDirectory.h"
#include "online/SocketStatsManager.h"
#include "persistence/Prefs.h"
#include "persistence/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "services/AnalyticsManager.h"
#include "session/modes/TutorialCanvas.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {

namespace {

using engine::Log;

// Stream formatting drops trailing zeros: 10.0 is logged as "10", where std::to_string would give
// "10.000000".
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string Flag(bool v) { return v ? "True" : "False"; }

std::string Joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// InvokeRepeating and CancelInvoke must use the same name, or the check would not be stopped.
constexpr const char* kCheck = "ReklamIdGetirKontrol";

}  // namespace

// Returns a reference to one shared object created on first use, so callers can assign hooks
// through it.
ConfigLinks& WebReklamId::Links() {
    static ConfigLinks links;
    return links;
}

double WebReklamId::RequestTimeout() {
    double t = engine::Settings::GetDouble("configTimeout", 3.0);
    // Zero, a negative value or NaN falls back to 3.0, so the request is not given a timeout that
    // is not positive.
    return t > 0 ? t : 3.0;
}

// The first living instance wins; a later one destroys its whole game object, including its other
// components.
void WebReklamId::Awake() {
    if (WebReklamId* other = i.get(); other && other != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = engine::Handle<WebReklamId>(this);
    // Only a root object is marked as persistent here; under a parent, its lifetime follows the
    // parent.
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void WebReklamId::Start() {
    if (i.get() != this) return;  // the copy that is going away
    GetReklamIds();
    ServerDirectory::Fetch();
    // The first check comes after 10 seconds and then one every 15, which leaves the two requests
    // above time to finish.
    InvokeRepeating([this] { ReklamIdGetirKontrol(); }, 10.0f, 15.0f, kCheck);
}

void WebReklamId::GetReklamIds() {
    // At most one configuration request runs at a time; a call during a pending one does nothing.
    if (pending_ && !pending_->done()) return;
    pending_ = Util::InfoGet(ConfigApi::urlMainConfig(), RequestTimeout());
    // The handle turns null if the component is destroyed before the answer, which is then
    // ignored.
    engine::Handle<WebReklamId> self(this);
    pending_->Then([self](const engine::HttpRequest& req) {
        if (WebReklamId* me = self.get()) me->OnAnswer(req);
    });
}

void WebReklamId::OnAnswer(const engine::HttpRequest& req) {
    if (req.IsError()) {
        Log::Error("WebReklamId: configuration request failed (" + req.error() + "); every default kept");
        return;
    }
    std::string why;
    std::optional<ResultReklamIds> doc = ReadResultReklamIds(req.body(), why);
    if (!doc) {
        Log::Error("WebReklamId: configuration document refused (" + why + "); every default kept");
        return;
    }
    Apply(*doc);
    // The document is moved only after Apply has read it, since Apply works on a reference to the
    // same object.
    reklamIds = std::move(doc);
}

void WebReklamId::ReklamIdGetirKontrol() {
    if (!ready) {
        Log::Warning("ReklamIdGetirKontrol id yeniden cekiliyor - ready degil");
        GetReklamIds();
    } else {
        Log::Warning("ReklamIdGetirKontrol zaten ready");
    }
    // Read before a new fetch is started, so a list that arrives later is noticed at the next
    // check.
    ready2 = ServerDirectory::Fetched();
    if (!ready2) {
        Log::Warning("getServers cekiliyor - ready degil");
        ServerDirectory::Fetch();
    } else {
        Log::Warning("getServers zaten ready");
    }
    // The repetition ends only when both the configuration and the server list are there.
    if (ready && ready2) CancelInvoke(kCheck);
}

// Picks a set with a chance proportional to its weight, using running totals. Weights 3, 0 and 2
// give totals 3, 3 and 5: a draw of 2 picks the first set, a draw of 3 the third, and the set of
// weight 0 is passed over.
std::optional<ReklamIdSet> WebReklamId::DrawReklamSet(const std::vector<ReklamIdSet>& ids) {
    std::vector<int64_t> running;
    int64_t sum = 0;
    for (const auto& s : ids) {
        sum += s.freq;
        running.push_back(sum);
        Log::Info(s.alias + " freq: " + std::to_string(s.freq));
    }
    // An empty list or weights that are all 0 leave nothing to draw from.
    if (sum <= 0) return std::nullopt;
    // Weights are at most 10^6 each and the body is bounded, so the sum fits an int.
    int r = engine::Random::Range(0, static_cast<int>(sum));
    for (size_t n = 0; n < ids.size(); ++n)
        if (running[n] > r) return ids[n];
    return std::nullopt;
}

// An empty optional leaves the current value alone. The order matters: stored values must be in
// place before the restarts in step 6.
void WebReklamId::Apply(const ResultReklamIds& r) {
    using G = GameState;
    // 1.
    zeltoConfigFetched = true;
    Log::Info("------");
    // 2. Advertising set of this launch.
    if (r.ids) {
        // Assigned even when the draw gives nothing, so an earlier choice is cleared.
        randomReklam = DrawReklamSet(*r.ids);
        if (randomReklam) Log::Info("randomReklam: " + randomReklam->alias);
    }
    // 3. Interstitial pacing, tutorial, room client.
    if (r.wait) {
        G::ReklamWait = *r.wait;
        // A wait of 0 is stored, but the counter keeps its present value.
        if (*r.wait > 0) G::reklam_sayac = *r.wait;
    }
    Log::Info("++++ WAIT: " + std::to_string(G::ReklamWait));
    if (r.waitfirst) {
        G::ReklamWaitFirst = *r.waitfirst;
        // Runs after `wait` so that it has the last word on a first start: with wait 60 and
        // waitfirst 120 the counter becomes 120 then, and 60 otherwise.
        if (*r.waitfirst > 0 && Prefs::FirstStart()) G::reklam_sayac = *r.waitfirst;
    }
    if (r.adnet3_inters_factor) G::AdNet3IntersFactor = *r.adnet3_inters_factor;
    if (r.adnet3_inters_factor_android) G::AdNet3IntersFactorAndroid = *r.adnet3_inters_factor_android;
    if (r.adnet3_inters_factor_ios) G::AdNet3IntersFactorIos = *r.adnet3_inters_factor_ios;
    if (r.tutorial_enabled) TutorialCanvas::tutorial_enabled = *r.tutorial_enabled;
    if (r.reset_playerinfosent) Network::reset_playerinfosent = *r.reset_playerinfosent;
    if (r.failtime) Network::failtime = *r.failtime;
    Log::Info("Network.failtime: " + Num(Network::failtime));
    Log::Info("Network.reset_playerinfosent: " + Flag(Network::reset_playerinfosent));
    if (r.ads_max_prob) G::AdsMaxProb = *r.ads_max_prob;
    Log::Info("ads_max_prob: " + std::to_string(G::AdsMaxProb));
    // From here on the repeating check no longer requests the configuration again.
    ready = true;
    // 4. Booster, extra case, telemetry, options, analytics, movement.
    if (r.boost) G::BoostEnabled = *r.boost;
    if (r.boosttime) G::BoostTime = *r.boosttime;
    if (r.boostfactor) G::BoostFactor = *r.boostfactor;
    if (r.extracase) G::ExtraCaseEnabled = *r.extracase;
    if (r.extracasecount) G::ExtraCaseCount = *r.extracasecount;
    if (r.extracasetime) G::ExtraCaseTime = *r.extracasetime;
    if (r.SocketStatsEnabled) G::SocketStatsEnabled = *r.SocketStatsEnabled;
    if (r.SocketStatsUrl) G::SocketStatsUrl = *r.SocketStatsUrl;
    if (r.tps_button_disabled && Links().tpsButtonDisabled) Links().tpsButtonDisabled(*r.tps_button_disabled);
    if (r.url_stats_api) ConfigApi::urlStatsApi(*r.url_stats_api);
    if (r.analytics_http_enabled && Links().analyticsHttpEnabled)
        Links().analyticsHttpEnabled(*r.analytics_http_enabled);
    if (r.analog_bunny_mult) RigidbodyFirstPersonController::analog_bunny_mult = *r.analog_bunny_mult;
    AnalyticsManager::jsonFetched = true;
    // 5. Only values above 0 replace the defaults.
    if (r.SocketStatsFreq && *r.SocketStatsFreq > 0) G::SocketStatsFreq = *r.SocketStatsFreq;
    if (r.ScoreboardReklamBekle && *r.ScoreboardReklamBekle > 0) G::ScoreboardReklamBekle = *r.ScoreboardReklamBekle;
    // 6. Restart what runs with the old values.
    if (SocketStatsManager* stats = SocketStatsManager::i.get()) stats->ReloadConnection();
    if (Links().startBoosterOffer) Links().startBoosterOffer();
    // 7.
    if (r.maxplayer) G::maxplayer = *r.maxplayer;
    Log::Warning("reklamIds.controlid: " + (r.controlid ? std::to_string(*r.controlid) : std::string("-")));
    Log::Warning("reklamIds.forcecontrol: " + (r.forcecontrol ? Flag(*r.forcecontrol) : std::string("-")));
    // 8. Beginner jump-force assist, only with a threshold above 0.
    if (r.JumpForceKolaylastirPuan && *r.JumpForceKolaylastirPuan > 0) {
        G::JumpForceKolaylastirPuan = *r.JumpForceKolaylastirPuan;
        if (r.JumpForceKolaylastir) G::JumpForceKolaylastir = *r.JumpForceKolaylastir;
        Log::Info("GameState.JumpForceKolaylastirPuan: " + std::to_string(G::JumpForceKolaylastirPuan));
        Log::Info("GameState.JumpForceKolaylastir: " + Num(G::JumpForceKolaylastir));
    }
    if (!r.kept.empty())
        Log::Warning("WebReklamId: configuration keys missing or invalid, defaults kept: " + Joined(r.kept));
}

// Assigning an empty ConfigLinks also removes the registered hooks, so a test that needs them must
// set them again.
void WebReklamId::ResetForTests() {
    i.reset();
    zeltoConfigFetched = false;
    randomReklam.reset();
    Links() = {};
}

}  // namespace zelto
