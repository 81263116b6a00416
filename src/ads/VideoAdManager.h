#pragma once
#include <functional>
// The house video ad: a document of the maker's games and, per publishing game, how often each is
// advertised. This game's publisher entry picks one ad by weight; its title and store address go
// into the video box and its video file is kept in the app's folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Text.h"

namespace engine {
class HttpRequest;
}

namespace zelto {

struct VideoAd {
    std::string id, title, android_url, ios_url, video_url;
};
struct VideoAdRate {
    std::string gameid;
    int rate = 0;
    int rateTopLimit = 0;  // running sum of the rates up to and including this one
};
struct VideoAdPublisher {
    std::string pubid;
    bool active_ios = false, active_android = false;
    std::vector<VideoAdRate> rates;
};
struct VideoAdDocument {
    std::vector<VideoAd> ads;
    std::vector<VideoAdPublisher> publishers;
    // Nothing (and `why`) when the text is not such a document.
    static std::optional<VideoAdDocument> Parse(const std::string& body, std::string& why);
};

class VideoAdManager : public engine::Component {
public:
    ZELTO_COMPONENT(VideoAdManager)

    // Where the document is (setting "ads.videoDocument"); empty: no house video.
    std::string documentUrl;
    // This game as a publisher: general Android store, Huawei store, iOS.
    std::string pubidAndroid = "zelto_android", pubidHuawei = "zelto_huawei", pubidIos = "zelto_ios";
    std::string videoFolder;           // the app's persistent folder; empty: `Folder`
    static inline std::string Folder;  // the data folder, set by the app
    engine::Handle<engine::GameObject> videoBox;
    engine::Handle<engine::Text> txtTitle;
    engine::Handle<engine::Text> txtTime;  // seconds left of the video
    engine::Handle<engine::VideoPlayer> vp;
    // The desktop decodes no video: the box plays the clip's timeline over a still for this long.
    static constexpr double kSeconds = 15;
    // True while something else lies over the box (a popup opened above it): the clip waits, so
    // the countdown never runs out unseen. Empty: never covered.
    std::function<bool()> covered;

    static inline std::optional<VideoAdDocument> loaded;  // kept for the process
    // The document or the video failed this launch: logged once, no house ad until a restart.
    static inline bool absent = false;
    // The box opened this launch: the menu is built again after every run, and a player would see
    // the same house video at each return.
    static inline bool shownThisLaunch = false;

    std::optional<VideoAd> shown;  // the ad in the box
    std::string storeUrl;
    std::string videoPath;

    void Start() override;
    void PlayRandomAd();
    void On_VideoAdClicked();
    void On_VideoAdClose();  // the box's close button, and the end of the video
    void Update() override;
    static void ResetForTests();

    std::string PublisherId() const;
    // Fills each rate's rateTopLimit and returns the entry chosen by r in [0, total): the first
    // with r < its limit. Nothing when the rates sum to 0.
    static std::optional<VideoAdRate> Pick(std::vector<VideoAdRate>& rates, int r);
    static int Total(const std::vector<VideoAdRate>& rates);
    // The last path segment of a video address.
    static std::string FileName(const std::string& url);

private:
    void Fetch();
    void ShowVideo();
    void OpenBox();
    void Fail(const std::string& why);
    std::shared_ptr<engine::HttpRequest> pending_;
};

}  // namespace zelto
