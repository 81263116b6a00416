#pragma once
// A clean engine with the real physics, the interface and the movement content registered, an
// in-memory preference store, and the global flags the controller reads back at their defaults.
// Scenes are built from small JSON documents or loaded from content/scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "movement/InputData.h"
#include "movement/InputManager.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Json.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/ScriptedInput.h"
#include "support/GameFixture.h"

namespace engine {
class Rigidbody;
class Scene;
}  // namespace engine

namespace movetest {

class MovementFixture : public zelto::test::GameFixture {
protected:
    MovementFixture();
    void SetUp() override;
    void RegisterContent() override;

    // A scene named `name` built from `doc` ({"objects": [...]}) and made active.
    engine::Scene* BuildScene(const engine::Json& doc, const std::string& name = "test");
    // A flat ground (top at y = 0) and the player prefab standing at (x, 1, z).
    void FlatWithPlayer(engine::Vector3 at = {0, 1, 0}, bool withLevelFizik = true);
    // A scene from content/scenes.
    engine::Scene* LoadContentScene(const std::string& name);

    // Frames of `dt` seconds (default: one fixed step per frame).
    void Frames(int n, float dt = 0.02f);
    // Frames until the player stands on the ground (at most `limit`).
    void Settle(int limit = 200);

    zelto::RigidbodyFirstPersonController& player();
    engine::Rigidbody& body();
    zelto::InputData& record();
    engine::ScriptedInput& input() { return *input_; }

    // Horizontal velocity in the player's frame (x right, z forward).
    engine::Vector3 LocalVelocity();

};

}  // namespace movetest
