#include "level/objects/LevelObjectContent.h"

#include "level/BaslangicKutu.h"
#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/PlatformCatcher.h"
#include "level/ScoreCollision.h"
#include "level/TimeManager.h"
#include "level/objects/Billboard.h"
#include "level/objects/HideMeshRenderer.h"
#include "level/objects/HideThis.h"
#include "level/objects/JumpForce.h"
#include "level/objects/LevelManagerColumns.h"
#include "level/objects/LevelManagerColumnsAdvanced.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/PlayeraTasi.h"
#include "level/objects/Portal.h"
#include "level/objects/PortalManager.h"
#include "level/objects/RandomSkybox.h"
#include "level/objects/RotateItems.h"
#include "level/objects/SkyPresets.h"
#include "level/objects/Teleporter.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;

namespace {
template <class T>
Component* Plain(GameObject& go, Fields&) {
    return go.AddComponent<T>();
}

template <class T>
Component* MakeColumns(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<T>();
    f.get("template", c->templatePath);
    f.get("templatePrefab", c->templatePrefab);
    f.get("bosluk", c->bosluk);
    f.get("maxColumns", c->maxColumns);
    f.get("rastgeleOfset", c->rastgeleOfset);
    if (c->maxColumns < 0) {
        engine::Log::Error(f.what() + ": maxColumns must be 0 (unbounded) or more; 0 is used");
        c->maxColumns = 0;
    }
    if (c->templatePath.empty() && c->templatePrefab.empty())
        engine::Log::Error(f.what() + ": no 'template' or 'templatePrefab'; no columns will be added");
    return c;
}

Component* MakeRandomSkybox(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<RandomSkybox>();
    f.get("HaritaSkybox", c->HaritaSkybox);
    f.get("HaritaSkyboxCubemap", c->HaritaSkyboxCubemap);
    f.get("SkyboxAmbientIntensity", c->SkyboxAmbientIntensity);
    for (const std::string& s : c->HaritaSkybox)
        if (!FindSkyPreset(s)) engine::Log::Error(f.what() + ": HaritaSkybox '" + s + "' is not a known sky");
    return c;
}
}  // namespace

void RegisterLevelObjectContent() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register("JumpForce", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<JumpForce>();
        f.get("JumpForcePower", c->JumpForcePower);
        f.get("disableMaxHizY", c->disableMaxHizY);
        return c;
    });
    ComponentRegistry::Register("Teleporter", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<Teleporter>();
        f.get("TeleportTarget", c->teleportTargetPath);
        f.get("DieOnLevelComplete", c->DieOnLevelComplete);
        f.get("SendKing", c->SendKing);
        return c;
    });
    ComponentRegistry::Register("Portal", Plain<Portal>);
    ComponentRegistry::Register("PortalManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<PortalManager>();
        f.get("TestPortal", c->TestPortal);
        f.get("gameManagerSurf", c->gameManagerSurfPath);
        f.get("PortalHarita", c->PortalHarita);
        f.get("PortalCikis", c->portalCikisPaths);
        return c;
    });
    ComponentRegistry::Register("Trap", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<Trap>();
        f.get("anim", c->animPath);
        return c;
    });
    ComponentRegistry::Register("TrapTrigger", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TrapTrigger>();
        f.get("anim", c->animPath);
        f.get("trap", c->trapPath);
        return c;
    });
    ComponentRegistry::Register("TrapManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TrapManager>();
        f.get("ListTraps", c->listTrapsPaths);
        f.get("ListTrapsTriggers", c->listTrapsTriggersPaths);
        return c;
    });
    ComponentRegistry::Register("LevelManagerColumns", MakeColumns<LevelManagerColumns>);
    ComponentRegistry::Register("LevelManagerColumnsAdvanced", MakeColumns<LevelManagerColumnsAdvanced>);
    ComponentRegistry::Register("RandomSkybox", MakeRandomSkybox);
    ComponentRegistry::Register("Billboard", Plain<Billboard>);
    ComponentRegistry::Register("HideMeshRenderer", Plain<HideMeshRenderer>);
    ComponentRegistry::Register("HideThis", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<HideThis>();
        f.get("thisTime", c->thisTime);
        f.get("controlStart", c->controlStart);
        return c;
    });
    ComponentRegistry::Register("RotateItems", Plain<RotateItems>);
    ComponentRegistry::Register("PlayeraTasi", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<PlayeraTasi>();
        f.get("offset", c->offset);
        return c;
    });
}

void ResetLevelForTests() {
    BaslangicKutu::i.reset();
    DeathControlPanel::i.reset();
    DeathControlPanel::last_DeathTimes.clear();
    LevelSonu::KaydedilenPuan = 0;
    PlatformCatcher::i.reset();
    ScoreCollision::LastPlane.clear();
    ScoreCollision::LastTrigger.reset();
    TimeManager::hudTime.clear();
    TimeManager::hudTimeFloat = 0.0f;
    TrapManager::i.reset();
    LevelLinks() = {};
}

}  // namespace zelto
