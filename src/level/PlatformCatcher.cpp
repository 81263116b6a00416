/*
 * Parents the local player to a platform while he is inside its trigger, and resolves platform
 * names for other code. Start publishes the instance in i and fills that instance's own map, so
 * Platform answers from the last one started and returns nullptr before any has. The trigger hooks
 * depend on playerGet, which Start looks up by tag.
 */
#include "level/PlatformCatcher.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace zelto {

void PlatformCatcher::Start() {
    i = this;
    playerGet = engine::GameObject::FindWithTag("Player");
    if (platformsBuilt) return;
    platformsBuilt = true;
    for (PlatformCatcher* p : engine::GameObject::FindObjectsOfType<PlatformCatcher>(true)) {
        // A later platform of the same name replaces the earlier one.
        platforms[p->name()] = &p->gameObject();
        // Both lists are refilled from the map on each pass, so they end in its key order and the
        // same index in both means the same platform.
        platforms_keys.clear();
        platforms_vals.clear();
        for (auto& [key, value] : platforms) {
            platforms_keys.push_back(key);
            platforms_vals.push_back(value);
        }
    }
}

engine::GameObject* PlatformCatcher::Platform(const std::string& name) {
    PlatformCatcher* p = i.get();
    if (!p || name == "-") return nullptr;
    auto it = p->platforms.find(name);
    return it != p->platforms.end() ? it->second.get() : nullptr;
}

// Accepts the player object itself or a collider whose attached body sits on it. An empty
// playerGet gives false, which is why the hooks may dereference it after this test.
bool PlatformCatcher::IsLocalPlayer(engine::Collider& other) const {
    engine::GameObject* player = playerGet.get();
    if (!player) return false;
    if (&other.gameObject() == player) return true;
    engine::Rigidbody* rb = other.attachedRigidbody();
    return rb && &rb->gameObject() == player;
}

void PlatformCatcher::OnTriggerEnter(engine::Collider& other) {
    if (IsLocalPlayer(other)) playerGet->transform().SetParent(&transform());
}

void PlatformCatcher::OnTriggerExit(engine::Collider& other) {
    // Only a player still riding this platform is let go (he may have entered another one).
    if (IsLocalPlayer(other) && playerGet->transform().parent() == &transform())
        playerGet->transform().SetParent(nullptr);
}

}  // namespace zelto
