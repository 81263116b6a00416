#pragma once
// The cross-promotion pop-up: a process-wide counter of app seconds raises PopAdReady every
// second from `target` on; an enabled PopAdShow then shows its pop-up once per device
// ("tarnix_pop_shown"); PopAdCanvas opens the store that installed the game.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class PopAdCounter : public engine::Component {
public:
    ZELTO_COMPONENT(PopAdCounter)
    static inline engine::Handle<PopAdCounter> i;
    static inline engine::Event<> PopAdReady;
    int counter = 0;   // seconds of app time
    int target = 300;  // first second that raises PopAdReady

    void Awake() override;
    void OnDestroy() override;
    void Tick();  // one second
};

class PopAdShow : public engine::Component {
public:
    ZELTO_COMPONENT(PopAdShow)
    static constexpr const char* prefName = "tarnix_pop_shown";
    engine::Handle<engine::GameObject> popup;
    bool adshown = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnReady();

private:
    int listener_ = -1;
};

class PopAdCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(PopAdCanvas)
    // Settings "ads.popStoreAndroid", "ads.popStoreApple", "ads.popStoreHuawei".
    std::string urlAndroid, urlApple, urlHuawei;
    void Awake() override;
    void On_OpenStoreUrl();
    // The store address for the installing store's package name.
    std::string StoreUrl(const std::string& installer) const;
};

}  // namespace zelto
