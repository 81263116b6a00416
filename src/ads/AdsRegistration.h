#pragma once
// The advertising objects of the process and their hooks into the session, the menu connection
// and the partner-app flag.
#include <string>

namespace zelto {

// Settings the advertising reads (fallback units, pop-up stores, house video document).
void DeclareAdsSettings();
// Fills the hooks (every call: a test's reset empties them).
void LinkAds();
// The persistent objects, once: pacing with the second network's loader and the pop-up counter,
// the offer wall, the consent panel. Offline there are no identifiers to wait for: advertising
// starts through the consent step at once.
void CreateAdsComponents(bool online);
// With each scene: the offer wall loads in the menu (online), the consent button follows it.
void OnAdsSceneLoaded(const std::string& scene, bool online);
void ResetAdsForTests();

}  // namespace zelto
