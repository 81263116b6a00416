#pragma once
// A clean engine with the real physics, the interface, media and the movement and presentation
// content registered, an in-memory preference store and the null audio backend. The game scene
// is "game2" with a flat ground and the player prefab carrying the presentation rig.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/input/ScriptedInput.h"
#include "platform/media/AudioBackend.h"
#include "support/GameFixture.h"

namespace engine {
class Scene;
}

namespace prestest {

class PresentationFixture : public zelto::test::GameFixture {
protected:
    PresentationFixture();
    void SetUp() override;
    void RegisterContent() override;

    // A scene named `name` built from `doc` ({"objects": [...]}) and made active.
    engine::Scene* BuildScene(const engine::Json& doc, const std::string& name = "test");
    // "game2": ground and the player with the presentation, after its first frame.
    void GameScene(const std::string& name = "game2");
    void Frames(int n, float dt = 0.02f);

    engine::GameObject& playerObject();
    zelto::RigidbodyFirstPersonController& controller();
    engine::GameObject& child(const std::string& path);  // below the player
    engine::NullAudioBackend& audio();
};

}  // namespace prestest
