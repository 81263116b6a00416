/*
 * Shows one promotional video per launch, chosen from a downloaded JSON document. Start either
 * reuses the document already loaded or fetches it; the document is checked as a whole, then the
 * publisher entry for this store leads to a weighted draw, the draw to an ad, and the ad to a
 * video file that is downloaded unless it is already on disk. Only then does the box open and
 * play, with Update driving the countdown. Download, parse and write failures all end in Fail,
 * which hides the box and marks the ad absent, so a later Start stops early.
 */
#include "ads/VideoAdManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "platform/services/Services.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Json;
using engine::Log;

namespace {
// A missing key and a wrong type both read as empty, so these readers don't report bad data; Typed
// has to run first where the difference matters.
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

namespace {
// A field that is there must have its type: a document that gives an address as a number is
// broken, not an ad without an address.
bool Typed(const Json& o, const char* k, bool (Json::*is)() const, const std::string& where, std::string& why) {
    // The type test comes in as a member pointer, so one function serves strings, booleans,
    // integers and arrays. A missing key passes.
    auto it = o.find(k);
    if (it == o.end() || ((*it).*is)()) return true;
    why = where + ": \"" + k + "\" has the wrong type";
    return false;
}
}  // namespace

// All or nothing: the first bad entry rejects the whole document, and why names the place, for
// example: ads entry 0: "id" has the wrong type.
std::optional<VideoAdDocument> VideoAdDocument::Parse(const std::string& body, std::string& why) {
    // The last argument turns exceptions off; malformed text gives a discarded value, tested next.
    Json doc = Json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    for (const char* k : {"ads", "publishers"})
        if (!doc.contains(k) || !doc[k].is_array()) {
            why = std::string("\"") + k + "\" is not an array";
            return std::nullopt;
        }
    VideoAdDocument out;
    int n = 0;
    for (const auto& a : doc["ads"]) {
        const std::string where = "ads entry " + std::to_string(n++);
        if (!a.is_object()) {
            why = where + " is not an object";
            return std::nullopt;
        }
        for (const char* k : {"id", "title", "android_url", "ios_url", "video_url"})
            if (!Typed(a, k, &Json::is_string, where, why)) return std::nullopt;
        out.ads.push_back(
            {Str(a, "id"), Str(a, "title"), Str(a, "android_url"), Str(a, "ios_url"), Str(a, "video_url")});
    }
    n = 0;
    for (const auto& p : doc["publishers"]) {
        const std::string where = "publishers entry " + std::to_string(n++);
        if (!p.is_object()) {
            why = where + " is not an object";
            return std::nullopt;
        }
        if (!Typed(p, "pubid", &Json::is_string, where, why) ||
            !Typed(p, "active_ios", &Json::is_boolean, where, why) ||
            !Typed(p, "active_android", &Json::is_boolean, where, why) ||
            !Typed(p, "rates", &Json::is_array, where, why))
            return std::nullopt;
        VideoAdPublisher pub{Str(p, "pubid"), Flag(p, "active_ios"), Flag(p, "active_android"), {}};
        if (auto r = p.find("rates"); r != p.end())
            for (const auto& e : *r) {
                // The size of the list so far is the index of the rate being read.
                const std::string at = where + " rate " + std::to_string(pub.rates.size());
                if (!e.is_object()) {
                    why = at + " is not an object";
                    return std::nullopt;
                }
                if (!Typed(e, "gameid", &Json::is_string, at, why) ||
                    !Typed(e, "rate", &Json::is_number_integer, at, why))
                    return std::nullopt;
                // The trailing 0 is the upper limit of the draw, which Pick fills in.
                pub.rates.push_back({Str(e, "gameid"), Int(e, "rate"), 0});
            }
        out.publishers.push_back(std::move(pub));
    }
    return out;
}

int VideoAdManager::Total(const std::vector<VideoAdRate>& rates) {
    int sum = 0;
    // Negative rates count as zero here and in Pick. The two sums must stay equal, or a draw below
    // the total could miss every entry.
    for (const auto& r : rates) sum += std::max(0, r.rate);
    return sum;
}

// Turns the rates into running upper limits and returns a copy of the first entry whose limit lies
// above r. Rates 50, 0 and 30 give limits 50, 50 and 80: r = 49 takes the first, r = 50 the third,
// and the zero rate can't be drawn because its limit equals the one before. r must not be
// negative; at or above the sum, or with an empty list, nothing is returned.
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
    // The query is cut off first, since it may hold slashes of its own: clips/a.mp4?v=a/b gives
    // a.mp4. Without a query, q is npos and the whole text stays.
    auto q = url.find_first_of("?#");
    std::string path = url.substr(0, q);
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string VideoAdManager::PublisherId() const {
    if (GameState::iOS()) return pubidIos;
    return engine::Services::DeviceInfo().InstallerName() == "com.huawei.appmarket" ? pubidHuawei : pubidAndroid;
}

void VideoAdManager::ResetForTests() {
    loaded.reset();
    absent = false;
    shownThisLaunch = false;
}

void VideoAdManager::Fail(const std::string& why) {
    // Logs only the first failure; later ones find absent already set.
    if (!absent) Log::Error("VideoAdManager: " + why);
    absent = true;
    shown.reset();
    if (auto* box = videoBox.get()) box->SetActive(false);
}

void VideoAdManager::Start() {
    if (auto* box = videoBox.get()) box->SetActive(false);
    if (videoFolder.empty()) videoFolder = Folder;
    if (documentUrl.empty()) documentUrl = engine::Settings::GetString("ads.videoDocument", "");
    if (auto* v = vp.get()) {
        // The player's listener may outlive this component, so it goes through a handle.
        engine::Handle<VideoAdManager> self(this);
        v->loopPointReached.Add([self](engine::VideoPlayer&) {
            if (auto* me = self.get()) me->On_VideoAdClose();
        });
    }
    // The box is hidden and the player hooked up before this point, so both happen even when no ad
    // is going to be shown.
    if (absent || shownThisLaunch) return;
    // A document fetched earlier is used again without a new request.
    if (loaded) {
        PlayRandomAd();
        return;
    }
    // Offline there is no service to ask (the headless default).
    if (documentUrl.empty() || !ConfigApi::Online()) return;
    Invoke([this] { Fetch(); }, 0.0f, "VideoAdFetch");  // one frame later
}

void VideoAdManager::Fetch() {
    pending_ = engine::Http::Get(documentUrl);
    engine::Handle<VideoAdManager> self(this);
    pending_->Then([self](const engine::HttpRequest& req) {
        VideoAdManager* me = self.get();
        if (!me) return;
        if (req.IsError()) {
            me->Fail(me->documentUrl + ": " +
                     (req.error().empty() ? "HTTP " + std::to_string(req.status()) : req.error()));
            return;
        }
        std::string why;
        auto doc = VideoAdDocument::Parse(req.body(), why);
        if (!doc) {
            me->Fail(me->documentUrl + ": " + why);
            return;
        }
        // Kept outside the instance, so a manager started later can draw from it.
        loaded = std::move(doc);
        me->PlayRandomAd();
    });
}

void VideoAdManager::PlayRandomAd() {
    if (!loaded) return;
    const std::string pubid = PublisherId();
    VideoAdPublisher* pub = nullptr;
    // The first entry with this id wins; a duplicate further down is ignored.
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
    // With no positive rate there is no range to draw from.
    if (total <= 0) return;
    auto pick = Pick(pub->rates, engine::Random::Range(0, total));
    if (!pick) return;
    for (const auto& ad : loaded->ads)
        if (ad.id == pick->gameid) {
            // A copy, so the download callback can still read the ad without pointing into the
            // document.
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
    // The file name alone identifies a video on disk, so a changed clip is downloaded only if its
    // name changes too. videoPath is set before the request because the callback writes to it.
    videoPath = (fs::path(videoFolder.empty() ? "." : videoFolder) / FileName(shown->video_url)).string();
    std::error_code ec;
    // An empty file is a download that broke off: fetched again.
    if (fs::is_regular_file(videoPath, ec) && fs::file_size(videoPath, ec) > 0 && !ec) {
        OpenBox();
        return;
    }
    engine::Handle<VideoAdManager> self(this);
    engine::Http::Get(shown->video_url)->Then([self](const engine::HttpRequest& req) {
        VideoAdManager* me = self.get();
        if (!me) return;
        if (req.IsError() || req.body().empty()) {
            // The message is put together before Fail runs, and Fail clears the ad it is read
            // from.
            me->Fail("video " + me->shown->video_url + ": " +
                     (!req.error().empty() ? req.error()
                      : req.IsError()      ? "HTTP " + std::to_string(req.status())
                                           : "empty file"));
            return;
        }
        // Written under a temporary name, so a kill mid-write leaves no half video to play later.
        std::string part = me->videoPath + ".part";
        {
            // The inner block closes the stream before the rename. The flush is tested so that a
            // write error, such as a full disk, ends here and the partial file never gets the
            // final name.
            std::ofstream out(part, std::ios::binary);
            out << req.body();
            if (!out.flush()) {
                me->Fail("video " + me->videoPath + " could not be written");
                return;
            }
        }
        std::error_code rc;
        // The overload with an error code reports failure through rc instead of throwing.
        std::filesystem::rename(part, me->videoPath, rc);
        if (rc) {
            me->Fail("video " + me->videoPath + " could not be written: " + rc.message());
            return;
        }
        me->OpenBox();
    });
}

void VideoAdManager::OpenBox() {
    auto* box = videoBox.get();
    // Tested again because a download can finish long after Start made the same check.
    if (!box || shownThisLaunch) return;
    shownThisLaunch = true;
    box->SetActive(true);
    if (auto* v = vp.get()) {
        v->url(videoPath);
        v->length(kSeconds);
        v->isLooping = false;
        v->Play();
    }
}

void VideoAdManager::Update() {
    auto* v = vp.get();
    auto* t = txtTime.get();
    if (!v || !videoBox.get() || !videoBox->activeSelf()) return;
    // An empty hook counts as not covered, so the video simply plays.
    const bool under = covered && covered();
    // Acts only when the state has to change. A player paused for another reason is also resumed
    // on the next frame while nothing covers the box.
    if (under && v->isPlaying() && !v->isPaused()) v->Pause();
    else if (!under && v->isPaused()) v->Play();
    if (!t) return;
    // Rounded up, so a started second still counts: length 10 at time 3.2 leaves 6.8 and shows 7.
    // The lower bound keeps the text at 0 if the time runs past the length.
    int left = static_cast<int>(std::ceil(v->length() - v->time()));
    t->text(std::to_string(std::max(0, left)));
}

// Also runs when the clip reaches its end. shownThisLaunch stays set, so closing doesn't make room
// for another ad.
void VideoAdManager::On_VideoAdClose() {
    if (auto* v = vp.get()) v->Stop();
    if (auto* box = videoBox.get()) box->SetActive(false);
}

void VideoAdManager::On_VideoAdClicked() {
    // Empty until an ad has been drawn, or when that ad carries no address; the click then does
    // nothing.
    if (!storeUrl.empty()) engine::Services::UrlOpener().OpenURL(storeUrl);
}

}  // namespace zelto
