// Every level object as map content: the types exist, their fields are read and references resolve.
#include "LevelObjectsFixture.h"
#include "level/objects/HideThis.h"
#include "level/objects/JumpForce.h"
#include "level/objects/LevelManagerColumns.h"
#include "level/objects/LevelManagerColumnsAdvanced.h"
#include "level/objects/LevelObjectContent.h"
#include "level/objects/PlayeraTasi.h"
#include "level/objects/Portal.h"
#include "level/objects/PortalManager.h"
#include "level/objects/RandomSkybox.h"
#include "level/objects/Teleporter.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;

namespace {
// Gives null both when no object has that name and when the object lacks a T, so callers check the
// result with ASSERT_NE before reading fields from it.
template <class T>
T* On(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}

// Makes one entry for a scene's "objects" array. The keys of `extra` are copied in last, so a
// "name" or "components" key there would replace the one set from the arguments.
Json Obj(const std::string& name, Json components, Json extra = Json::object()) {
    Json o = {{"name", name}, {"components", std::move(components)}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}
}  // namespace

class ContentTest : public LevelObjectsTest {};

TEST_F(ContentTest, EveryTypeIsRegistered) {
    // The streamed name tells which type is missing, since the loop carries on after a failed
    // EXPECT.
    for (const char* t : {"JumpForce", "Teleporter", "Portal", "PortalManager", "Trap", "TrapTrigger", "TrapManager",
                          "LevelManagerColumns", "LevelManagerColumnsAdvanced", "RandomSkybox", "Billboard",
                          "HideMeshRenderer", "HideThis", "RotateItems", "PlayeraTasi"})
        EXPECT_TRUE(ComponentRegistry::Has(t)) << t;
}

TEST_F(ContentTest, FieldsAndReferencesAreRead) {
    // The surf manager here is a test class, so it has to be registered by hand under a type name
    // before BuildScene, which loads the scene at once and looks the name up.
    ComponentRegistry::Register("TestSurfManager", [](GameObject& go, Fields&) -> Component* {
        return go.AddComponent<FakeSurfManager>();
    });
    // References are written as names or, for children, as paths such as "Exits/B". The order of
    // the entries matters to the test: "Kolon" stands after the spawner that names it, so a
    // reference must also resolve to an object listed later.
    Json objects = Json::array({
        Obj("Pad", {{{"type", "JumpForce"}, {"JumpForcePower", 44.5}, {"disableMaxHizY", true}}}),
        Obj("Target", Json::array()),
        Obj("Tele", {{{"type", "Teleporter"}, {"TeleportTarget", "Target"}, {"DieOnLevelComplete", true},
                      {"SendKing", true}}}),
        Obj("Surf", {{{"type", "TestSurfManager"}}}),
        Obj("Exits", Json::array(), {{"children", {Obj("A", Json::array()), Obj("B", Json::array())}}}),
        Obj("Portals", {{{"type", "PortalManager"}, {"TestPortal", 1}, {"gameManagerSurf", "Surf"},
                         {"PortalHarita", {"Ski", "Toon"}}, {"PortalCikis", {"Exits/A", "Exits/B"}}}}),
        Obj("Portal", {{{"type", "Portal"}}}),
        Obj("Spawner", {{{"type", "LevelManagerColumns"}, {"template", "Kolon"}, {"bosluk", {0, 0, 12}},
                         {"maxColumns", 40}, {"rastgeleOfset", {1, 0, 0}}}}),
        Obj("Spawner2", {{{"type", "LevelManagerColumnsAdvanced"}, {"templatePrefab", "player"}}}),
        Obj("Kolon", Json::array(), {{"active", false}}),
        Obj("Sky", {{{"type", "RandomSkybox"}, {"HaritaSkybox", {"day", "aurora"}},
                     {"HaritaSkyboxCubemap", {"d", "a"}}, {"SkyboxAmbientIntensity", {1.0, 0.8}}}}),
        Obj("Hint", {{{"type", "HideThis"}, {"thisTime", 4}, {"controlStart", false}}}),
        Obj("Glow", {{{"type", "PlayeraTasi"}, {"offset", {0, 2, 0}}}, {{"type", "Billboard"}},
                     {{"type", "RotateItems"}}, {{"type", "HideMeshRenderer"}}}),
    });
    BuildScene({{"objects", objects}}, "content");
    // A captured line at any level but Info fails the test and prints its text, so a complaint
    // from the loader shows up even when the field it concerns isn't compared below.
    for (const auto& e : Log::Captured()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;

    auto* pad = On<zelto::JumpForce>("Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->JumpForcePower, 44.5f);
    EXPECT_TRUE(pad->disableMaxHizY);

    auto* tele = On<zelto::Teleporter>("Tele");
    ASSERT_NE(tele, nullptr);
    // The reference is compared by identity: the handle must hold the very object that a lookup by
    // name finds.
    EXPECT_EQ(tele->TeleportTarget.get(), GameObject::Find("Target"));
    EXPECT_TRUE(tele->DieOnLevelComplete);
    EXPECT_TRUE(tele->SendKing);

    auto* pm = On<zelto::PortalManager>("Portals");
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->TestPortal, 1);
    EXPECT_EQ(pm->PortalHarita, (std::vector<std::string>{"Ski", "Toon"}));
    // The size is asserted first because the next line indexes element 1.
    ASSERT_EQ(pm->PortalCikis.size(), 2u);
    EXPECT_EQ(pm->PortalCikis[1].get(), GameObject::Find("Exits/B"));
    // FakeSurfManager has two bases, Component and ISurfHaritalar. The cast turns the component
    // pointer into the interface pointer that the handle holds, so both sides have the same type.
    EXPECT_EQ(pm->gameManagerSurf.get(), static_cast<zelto::ISurfHaritalar*>(On<FakeSurfManager>("Surf")));
    EXPECT_NE(On<zelto::Portal>("Portal"), nullptr);

    auto* cols = On<zelto::LevelManagerColumns>("Spawner");
    ASSERT_NE(cols, nullptr);
    ASSERT_TRUE(cols->columnTemplate);  // an inactive object, found all the same
    EXPECT_EQ(cols->columnTemplate->name, "Kolon");
    EXPECT_EQ(cols->bosluk, Vector3(0, 0, 12));
    EXPECT_EQ(cols->maxColumns, 40);
    EXPECT_EQ(cols->rastgeleOfset, Vector3(1, 0, 0));
    auto* cols2 = On<zelto::LevelManagerColumnsAdvanced>("Spawner2");
    ASSERT_NE(cols2, nullptr);
    // This field keeps the prefab's name as text, unlike `columnTemplate` above, which holds a
    // reference to an object.
    EXPECT_EQ(cols2->templatePrefab, "player");

    auto* sky = On<zelto::RandomSkybox>("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->HaritaSkybox, (std::vector<std::string>{"day", "aurora"}));
    EXPECT_EQ(sky->HaritaSkyboxCubemap, (std::vector<std::string>{"d", "a"}));
    // The vectors are compared exactly, so 0.8 in the document must become the same float as the
    // literal 0.8f.
    EXPECT_EQ(sky->SkyboxAmbientIntensity, (std::vector<float>{1.0f, 0.8f}));

    auto* hide = On<zelto::HideThis>("Hint");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->thisTime, 4);
    EXPECT_FALSE(hide->controlStart);
    auto* follow = On<zelto::PlayeraTasi>("Glow");
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->offset, Vector3(0, 2, 0));
}

// Mistakes of different kinds share one scene: a value of the wrong type, an unknown field, an
// unknown sky, a number out of range, a missing template and references to objects that don't
// exist. Each has to be logged, and none may stop the other objects from being built.
TEST_F(ContentTest, MistakesAreReportedAndTheRestIsBuilt) {
    // "Pad" has two mistakes: text where a number belongs, and `jumpPower`, which is no field of
    // the component. "Spawner" also has two: a negative count, and neither kind of template.
    Json objects = Json::array({
        Obj("Pad", {{{"type", "JumpForce"}, {"JumpForcePower", "high"}, {"jumpPower", 3}}}),
        Obj("Sky", {{{"type", "RandomSkybox"}, {"HaritaSkybox", {"day", "plaid"}}}}),
        Obj("Spawner", {{{"type", "LevelManagerColumns"}, {"maxColumns", -3}}}),
        Obj("Tele", {{{"type", "Teleporter"}, {"TeleportTarget", "Nowhere"}}}),
        Obj("Traps", {{{"type", "TrapManager"}, {"ListTraps", {"Missing"}}, {"ListTrapsTriggers", Json::array()}}}),
    });
    BuildScene({{"objects", objects}}, "broken");
    EXPECT_TRUE(Log::Contains("'JumpForcePower' has the wrong type"));
    EXPECT_TRUE(Log::Contains("jumpPower"));
    EXPECT_TRUE(Log::Contains("'plaid' is not a known sky"));
    EXPECT_TRUE(Log::Contains("maxColumns must be 0"));
    EXPECT_TRUE(Log::Contains("no 'template' or 'templatePrefab'"));
    EXPECT_TRUE(Log::Contains("TeleportTarget 'Nowhere' not found"));
    EXPECT_TRUE(Log::Contains("ListTraps entry 'Missing' not found"));
    auto* pad = On<zelto::JumpForce>("Pad");
    ASSERT_NE(pad, nullptr);
    // The unreadable "high" leaves the field at its default of 30.
    EXPECT_EQ(pad->JumpForcePower, 30.0f);
    // The count of -3 is reported and ends up as 0, and the component is still there to be read.
    EXPECT_EQ(On<zelto::LevelManagerColumns>("Spawner")->maxColumns, 0);
    // The manager has made itself reachable through `i` although its one trap reference failed.
    // The assertion guards the two lines that go through it.
    ASSERT_NE(zelto::TrapManager::i.get(), nullptr);
    EXPECT_EQ(zelto::TrapManager::i->ListTraps.size(), 1u);  // keeps its place
    // Index 0 lies inside the list, but its slot refers to no trap, so the call must answer false
    // instead of using an empty reference.
    EXPECT_FALSE(zelto::TrapManager::i->OnNetworkTrap(0));
    Step(3);  // and the scene runs
}

}  // namespace lotest
