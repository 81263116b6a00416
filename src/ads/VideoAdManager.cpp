#include "ads/VideoAdManager.h"

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Json;
using engine::Log;

namespace {
std::string Str(const Json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool Flag(const Json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}
int Int(const Json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_number_integer() ? it->get<int>() : 0;
}
}  // namespace

std::optional<VideoAdDocument> VideoAdDocument::Parse(const std::string& body, std::string& why) {
    Json doc = Json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    VideoAdDocument out;
    if (auto it = doc.find("ads"); it != doc.end() && it->is_array())
        for (const auto& a : *it)
            if (a.is_object())
                out.ads.push_back(
                    {Str(a, "id"), Str(a, "title"), Str(a, "android_url"), Str(a, "ios_url"), Str(a, "video_url")});
    if (auto it = doc.find("publishers"); it != doc.end() && it->is_array())
        for (const auto& p : *it) {
            if (!p.is_object()) continue;
            VideoAdPublisher pub{Str(p, "pubid"), Flag(p, "active_ios"), Flag(p, "active_android"), {}};
            if (auto r = p.find("rates"); r != p.end() && r->is_array())
                for (const auto& e : *r)
                    if (e.is_object()) pub.rates.push_back({Str(e, "gameid"), Int(e, "rate"), 0});
            out.publishers.push_back(std::move(pub));
        }
    return out;
}

int VideoAdManager::Total(const std::vector<VideoAdRate>& rates) {
    int sum = 0;
    for (const auto& r : rates) sum += std::max(0, r.rate);
    return sum;
}

std::optional<VideoAdRate> VideoAdManager::Pick(std::vector<VideoAdRate>& rates, int r) {
    int sum = 0;
    for (auto& e : rates) {
        sum += std::max(0, e.rate);
        e.rateTopLimit = sum;
    }
    for (const auto& e : rates)
        if (r < e.rateTopLimit) return e;
    return std::nullopt;
}

std::string VideoAdManager::FileName(const std::string& url) {
    auto q = url.find_first_of("?#");
    std::string path = url.substr(0, q);
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string VideoAdManager::PublisherId() const {
    if (GameState::iOS()) return pubidIos;
    return engine::Services::DeviceInfo().InstallerName() == "com.huawei.appmarket" ? pubidHuawei : pubidAndroid;
}

void VideoAdManager::Start() {
    if (documentUrl.empty()) documentUrl = engine::Settings::GetString("ads.videoDocument", "");
    if (loaded) {
        PlayRandomAd();
        return;
    }
    if (documentUrl.empty()) return;
    Invoke([this] { Fetch(); }, 0.0f, "VideoAdFetch");  // one frame later
}

void VideoAdManager::Fetch() {
    pending_ = engine::Http::Get(documentUrl);
    engine::Handle<VideoAdManager> self(this);
    pending_->Then([self](const engine::HttpRequest& req) {
        VideoAdManager* me = self.get();
        if (!me) return;
        if (req.IsError()) {
            Log::Error("VideoAdManager: " +
                       (req.error().empty() ? "HTTP " + std::to_string(req.status()) : req.error()));
            return;
        }
        std::string why;
        auto doc = VideoAdDocument::Parse(req.body(), why);
        if (!doc) {
            Log::Error("VideoAdManager: " + why);
            return;
        }
        loaded = std::move(doc);
        me->PlayRandomAd();
    });
}

void VideoAdManager::PlayRandomAd() {
    if (!loaded) return;
    const std::string pubid = PublisherId();
    VideoAdPublisher* pub = nullptr;
    for (auto& p : loaded->publishers)
        if (p.pubid == pubid) {
            pub = &p;
            break;
        }
    if (!pub) {
        Log::Warning("VideoAdManager: no publisher " + pubid);
        return;
    }
    const bool ios = GameState::iOS();
    if (!ios && !pub->active_android) {
        Log::Warning(pubid + " icin active_android false");
        return;
    }
    if (ios && !pub->active_ios) {
        Log::Warning(pubid + " icin active_ios false");
        return;
    }
    int total = Total(pub->rates);
    if (total <= 0) return;
    auto pick = Pick(pub->rates, engine::Random::Range(0, total));
    if (!pick) return;
    for (const auto& ad : loaded->ads)
        if (ad.id == pick->gameid) {
            shown = ad;
            storeUrl = ad.android_url;
            if (auto* t = txtTitle.get()) t->text(ad.title);
            ShowVideo();
            return;
        }
    Log::Warning("VideoAdManager: no ad " + pick->gameid);
}

void VideoAdManager::ShowVideo() {
    if (!shown) return;
    namespace fs = std::filesystem;
    videoPath = (fs::path(videoFolder.empty() ? "." : videoFolder) / FileName(shown->video_url)).string();
    std::error_code ec;
    if (fs::exists(videoPath, ec)) {
        if (auto* box = videoBox.get()) box->SetActive(true);
        return;
    }
    engine::Handle<VideoAdManager> self(this);
    engine::Http::Get(shown->video_url)->Then([self](const engine::HttpRequest& req) {
        VideoAdManager* me = self.get();
        if (!me) return;
        if (req.IsError()) {
            Log::Error("VideoAdManager video: " + req.error());
            return;
        }
        std::ofstream(me->videoPath, std::ios::binary) << req.body();
        if (auto* box = me->videoBox.get()) box->SetActive(true);
    });
}

void VideoAdManager::On_VideoAdClicked() {
    if (!storeUrl.empty()) engine::Services::UrlOpener().OpenURL(storeUrl);
}

}  // namespace zelto
