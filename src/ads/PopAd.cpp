/*
 * Counts app seconds and, from the target second on, raises a static event on each tick. Enabled
 * show components answer it by opening their popup once and recording that in the cached
 * preferences. Because the event repeats, a component enabled after the target still hears the
 * next tick. Opening the store runs apart from this and only turns the installer's package name
 * into an address.
 */
#include "ads/PopAd.h"

#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"

namespace zelto {
using engine::Log;

void PopAdCounter::Awake() {
    if (i && i.get() != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
    InvokeRepeating([this] { Tick(); }, 1.0f, 1.0f, "PopAdCounter");
}

void PopAdCounter::OnDestroy() {
    if (i.get() == this) i.reset();
}

void PopAdCounter::Tick() {
    ++counter;
    if (counter >= target) PopAdReady.Invoke();
}

void PopAdShow::OnEnable() {
    // Below zero means not subscribed, so a repeated enable adds no second listener.
    if (listener_ < 0) listener_ = PopAdCounter::PopAdReady.Add([this] { OnReady(); });
}

void PopAdShow::OnDisable() {
    if (listener_ >= 0) PopAdCounter::PopAdReady.Remove(listener_);
    listener_ = -1;
}

void PopAdShow::OnReady() {
    // The event keeps firing, so this instance's flag and the stored answer both have to stop
    // repeats.
    if (adshown || CachedPrefs::GetStringDyna(prefName, "") == "True") return;
    adshown = true;
    if (auto* p = popup.get()) p->SetActive(true);
    CachedPrefs::SetStringDyna(prefName, "True");
    Log::Info("PopAdShow: pop-up shown");
}

void PopAdCanvas::Awake() {
    urlAndroid = engine::Settings::GetString("ads.popStoreAndroid", urlAndroid);
    urlApple = engine::Settings::GetString("ads.popStoreApple", urlApple);
    urlHuawei = engine::Settings::GetString("ads.popStoreHuawei", urlHuawei);
}

std::string PopAdCanvas::StoreUrl(const std::string& installer) const {
    return installer == "com.huawei.appmarket" ? urlHuawei : urlAndroid;
}

void PopAdCanvas::On_OpenStoreUrl() {
    engine::Services::UrlOpener().OpenURL(StoreUrl(engine::Services::DeviceInfo().InstallerName()));
}

}  // namespace zelto
