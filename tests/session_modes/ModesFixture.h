#pragma once
// The real base game scene "game2" with the real physics, interface, media, movement, level and
// mode content, an in-memory preference store and the global state at known values. Map scenes
// are JSON documents registered by name, as the map generator writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/input/ScriptedInput.h"
#include "support/GameFixture.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace zelto {
class GameManager;
class IGameManager;
}  // namespace zelto

namespace modestest {

// One JSON object of a map: name, position, optional tag and extra fields.
engine::Json Obj(const std::string& name, engine::Vector3 pos, engine::Json extra = engine::Json::object());
// A start point ("spawn" marker) and a flat platform under it.
engine::Json StartPoint(const std::string& name, engine::Vector3 pos, float yawDegrees = 0);
// A solid ground slab centred at `pos`.
engine::Json Slab(const std::string& name, engine::Vector3 pos, engine::Vector3 size);
engine::Json Component(const std::string& type, engine::Json fields = engine::Json::object());

class ModesFixture : public zelto::test::GameFixture {
protected:
    ModesFixture();
    void SetUp() override;
    void RegisterContent() override;

    // Registers a map scene built from {"environment": ..., "objects": [...]}.
    void RegisterMap(const std::string& name, engine::Json doc);
    // Loads "game2" and runs frames until a run has started (or `limit` frames passed).
    void EnterGame(int limit = 10);
    // Loads "game2" and runs `frames` frames whatever happens.
    void EnterFrames(int frames);
    void Frames(int n, float dt = 0.02f);

    zelto::GameManager& gm();
    zelto::IGameManager* mode();
    engine::GameObject& player();
    engine::Rigidbody& body();
    engine::GameObject* Find(const std::string& name);  // inactive ones too
    engine::Vector3 PosOf(const std::string& name);
    // The player stands within the start-point jitter (1.5 sideways, 0.5 along) of `name`.
    ::testing::AssertionResult NearStart(const std::string& name);

    void Fall();      // the fall detection reports a fall to the active mode manager
    void Complete();  // the level end reports a completion to the active mode manager
    void TryAgain();  // the scoreboard's try-again button
};

}  // namespace modestest
