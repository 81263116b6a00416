#pragma once
// The offer wall: partner apps from "/zelto-offers.json". Offers of the device's language and the
// "global" ones; one random offer for the menu ("Install X to Unlock"); any partner app installed
// unlocks the partner knife.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class HttpRequest;
}

namespace zelto {

struct WebOffer {
    std::string region, appname, android_package, fullurl, zelto_knife;
};

class WebOfferWall : public engine::Component {
public:
    ZELTO_COMPONENT(WebOfferWall)
    static inline engine::Handle<WebOfferWall> i;

    std::vector<WebOffer> offers, regionOffers, globalOffers;
    static inline std::vector<std::string> offersAndroidPackageNames;
    static inline std::optional<WebOffer> randomOffer;
    static inline bool ready = false;

    void Awake() override;
    void OnDestroy() override;

    // Starts the load (one at a time).
    void getOfferWall();
    // Applies an answer's body: the lists, the "_installed" marks, the random offer. False (and
    // logged) when the body is not an offer document.
    bool OfferWallJson(const std::string& body, const std::string& region);
    // Any listed partner package installed on the device.
    static bool appinstalled();

    static void ResetForTests();

private:
    std::shared_ptr<engine::HttpRequest> pending_;
};

}  // namespace zelto
