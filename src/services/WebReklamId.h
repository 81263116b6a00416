#pragma once
// The configuration component: one per process, kept across scene changes (a second one destroys
// itself). At start it asks for the configuration document and the server directory at once,
// checks every 15 seconds (first after 10) until both are in, and applies the document to the
// subsystems that read its values.
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "services/ResultReklamIds.h"

namespace engine {
class HttpRequest;
}

namespace zelto {

// Values of the document whose owners sit above this folder or come later; the app fills the
// entries it has. An empty entry: the owner is absent and the value stays in the document only.
struct ConfigLinks {
    std::function<void(bool)> tpsButtonDisabled;     // in-game options: hide the third-person button
    std::function<void(bool)> analyticsHttpEnabled;  // analytics manager: web requests on/off
    std::function<void()> startBoosterOffer;         // menu's booster video offer, when its manager exists
};

class WebReklamId : public engine::Component {
public:
    ZELTO_COMPONENT(WebReklamId)

    static inline engine::Handle<WebReklamId> i;
    // The document has been applied in this process (the main menu waits for it).
    static inline bool zeltoConfigFetched = false;
    // The advertising set drawn for this launch; the ad pacing takes its unit identifiers.
    static inline std::optional<ReklamIdSet> randomReklam;
    static ConfigLinks& Links();

    bool ready = false;                        // configuration applied
    bool ready2 = false;                       // server directory fetched
    std::optional<ResultReklamIds> reklamIds;  // the last document applied

    void Awake() override;
    void Start() override;

    // Starts the configuration request (unless one is under way).
    void GetReklamIds();
    // The repeating readiness check.
    void ReklamIdGetirKontrol();
    // The apply steps, in order.
    void Apply(const ResultReklamIds& r);

    // The set drawn from `ids` by weight (Random::Range over the weights' sum); nothing when no
    // set has a positive weight.
    static std::optional<ReklamIdSet> DrawReklamSet(const std::vector<ReklamIdSet>& ids);

    // Seconds a configuration request may take (setting "configTimeout", default 3).
    static double RequestTimeout();

    static void ResetForTests();

private:
    void OnAnswer(const engine::HttpRequest& req);
    std::shared_ptr<engine::HttpRequest> pending_;
};

}  // namespace zelto
