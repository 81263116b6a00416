/*
 * Carries out the developer actions: erasing the save, refreshing the economy screens and jumping
 * to a scene. Keys are polled every frame, while the two button components register a named
 * handler when they wake. Both ways of erasing go through EraseAllPrefs.
 */
#include "frontend/DebugTools.h"

#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace zelto {
using engine::KeyCode;

void EraseAllPrefs() {
    engine::Preferences::Store().DeleteAll();
    // Without this, reads through CachedPrefs could still return values from before the erase.
    CachedPrefs::ResetPrefCache();
}

void DebugKeys::Update() {
    if (engine::Input::GetKeyDown(KeyCode::R)) {
        EraseAllPrefs();
        engine::Log::Info("player prefs deleteall");
    }
    // GetKeyDown reports the press once, so holding the key does not repeat the refresh.
    if (engine::Input::GetKeyDown(KeyCode::Alpha1) && refreshInventory) refreshInventory();
    if (engine::Input::GetKeyDown(KeyCode::Alpha2) && refreshOffer) refreshOffer();
    if (engine::Input::GetKeyDown(KeyCode::Alpha3))
        engine::Log::Info(std::string("NubrelInstalled22: ") + (GameState::NubrelInstalled22() ? "True" : "False"));
}

void DebugSceneLoader::Awake() {
    engine::UI::RegisterHandler(
        "On_DebugSceneLoaderClick", [this] { On_DebugSceneLoaderClick(); }, this);
}

void DebugSceneLoader::On_DebugSceneLoaderClick() {
    ++count;
    // With hedef_say at 5, clicks 1 to 4 only log their progress; the fifth resets the count and
    // loads hedef_sahne.
    if (count >= hedef_say) {
        count = 0;
        engine::SceneManager::LoadScene(hedef_sahne);
        return;
    }
    engine::Log::Info("On_DebugSceneLoaderClick: " + std::to_string(count) + "/" + std::to_string(hedef_say) + " " +
                      hedef_sahne + " ");
}

void DebugSceneScript::Awake() {
    engine::UI::RegisterHandler(
        "OnDeleteAllPrefs", [this] { OnDeleteAllPrefs(); }, this);
}

void DebugSceneScript::OnDeleteAllPrefs() {
    EraseAllPrefs();
    engine::Log::Info("deleted all prefs");
}

}  // namespace zelto
