/*
 * Loads a JSON list of partner apps and draws one random offer from it. getOfferWall sends the
 * request and hands the answer to OfferWallJson, with the device's language as the region. The
 * drawn offer, the package names and `ready` are static, so the menu and appinstalled read them
 * without holding the component.
 */
#include "ads/WebOfferWall.h"

#include "persistence/Prefs.h"
#include "persistence/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/net/Http.h"
#include "platform/services/Services.h"
#include "shared/ConfigApi.h"

namespace zelto {
using engine::Log;

void WebOfferWall::Awake() {
    if (i && i.get() != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void WebOfferWall::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the handle of the one
    // that stays.
    if (i.get() == this) i.reset();
}

void WebOfferWall::getOfferWall() {
    if (pending_ && !pending_->done()) return;
    pending_ = Util::InfoGet(ConfigApi::urlOffers());
    // The answer may come after this component is destroyed; the handle then yields null and the
    // answer is dropped.
    engine::Handle<WebOfferWall> self(this);
    pending_->Then([self](const engine::HttpRequest& req) {
        WebOfferWall* me = self.get();
        if (!me) return;
        if (req.IsError()) {
            Log::Error("OfferWall: " + (req.error().empty() ? "HTTP " + std::to_string(req.status()) : req.error()));
            return;
        }
        me->OfferWallJson(req.body(), engine::Services::DeviceInfo().SystemLanguage());
    });
}

namespace {
std::string Text(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

bool WebOfferWall::OfferWallJson(const std::string& body, const std::string& region) {
    // Parsing without exceptions yields a discarded value on bad text. The checks come before the
    // lists are cleared, so a bad body leaves the previous offers in place.
    engine::Json doc = engine::Json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("offers") || !doc["offers"].is_array()) {
        Log::Error("OfferWall: not an offer document");
        return false;
    }
    offers.clear();
    regionOffers.clear();
    globalOffers.clear();
    offersAndroidPackageNames.clear();
    for (const auto& o : doc["offers"]) {
        if (!o.is_object()) continue;
        WebOffer w{Text(o, "region"), Text(o, "appname"), Text(o, "android_package"), Text(o, "fullurl"),
                   Text(o, "zelto_knife")};
        offers.push_back(w);
        if (w.region == region) regionOffers.push_back(w);
        if (w.region == "global") globalOffers.push_back(w);
        offersAndroidPackageNames.push_back(w.android_package);
        Prefs::SetAppInstalled(w.android_package, 1);
        bool installed = engine::Services::DeviceInfo().IsAppInstalled(w.android_package);
        Log::Info("++ " + w.android_package + " installed: " + (installed ? "True" : "False"));
    }
    // The region's own offers win; the global ones are the fallback. With three in the pool the
    // index must be 0 to 2, so this relies on Range excluding its upper bound.
    const auto& pool = !regionOffers.empty() ? regionOffers : globalOffers;
    if (pool.empty()) randomOffer.reset();
    else randomOffer = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
    Log::Info(randomOffer ? "randomOffer: " + region + " " + randomOffer->appname : std::string("randomOffer: null"));
    // Set even when no offer was drawn: it says that a document was applied, not that randomOffer
    // has a value.
    ready = true;
    return true;
}

bool WebOfferWall::appinstalled() {
    for (const auto& p : offersAndroidPackageNames)
        if (engine::Services::DeviceInfo().IsAppInstalled(p)) return true;
    return false;
}

void WebOfferWall::ResetForTests() {
    i.reset();
    offersAndroidPackageNames.clear();
    randomOffer.reset();
    ready = false;
}

}  // namespace zelto
