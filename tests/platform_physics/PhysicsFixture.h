/*
 * Gives the physics tests a running engine with an empty scene, a fixed time step and a recorder
 * for contact events. A test places objects with the static builders, advances the world through
 * Step, and then reads transforms, queries or a ContactLog. The builders return plain pointers to
 * objects that live in the scene, so tests do not delete them.
 */
#pragma once
// A scene with the physics system installed, and small builders for bodies and colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace ptest {

// Writes every contact event it receives: "CE:<other>", "CX:<other>", "TE:<other>", "TX:<other>".
class ContactLog : public engine::Component {
public:
    std::vector<std::string> events;
    // Filled by collision enters only, so entry i belongs to the i-th "CE:" event and not to
    // events[i].
    std::vector<engine::Collision> collisions;
    void OnCollisionEnter(const engine::Collision& c) override {
        // The name is copied as text during the event, so the log stays readable after the other
        // object is destroyed.
        events.push_back("CE:" + c.gameObject->name);
        collisions.push_back(c);
    }
    void OnCollisionExit(const engine::Collision& c) override { events.push_back("CX:" + c.gameObject->name); }
    void OnTriggerEnter(engine::Collider& c) override { events.push_back("TE:" + c.gameObject().name); }
    void OnTriggerExit(engine::Collider& c) override { events.push_back("TX:" + c.gameObject().name); }
    int Count(const std::string& e) const {
        int n = 0;
        // Whole strings are compared and each match adds 1, so "CE:Crate" does not count
        // "CE:Crate0".
        for (auto& x : events) n += x == e;
        return n;
    }
};

class PhysicsTest : public zelto::test::EngineFixture {
protected:
    PhysicsTest() : EngineFixture({.physics = true}) {}
    void RegisterContent() override {
        // The scene's callback adds nothing, so the objects a test finds in this scene are its
        // own.
        engine::SceneManager::Register("phys", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneImmediate("phys");
    }

public:
    static void Step(int n = 1) {
        // 50 ticks make one second. Tests and components that work out distances per step rely on
        // this 0.02.
        for (int i = 0; i < n; ++i) engine::Engine::Tick(0.02f);
    }

    static engine::GameObject* Box(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                                   bool dynamic = false, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        // The position is set before the collider and body are added, so they start in the right
        // place and not at the origin.
        go->transform().position(pos);
        go->AddComponent<engine::BoxCollider>()->size(size);
        if (dynamic) go->AddComponent<engine::Rigidbody>();
        return go;
    }
    static engine::GameObject* Sphere(const std::string& name, const engine::Vector3& pos, float radius,
                                      bool dynamic = false) {
        auto* go = engine::GameObject::Create(name);
        go->transform().position(pos);
        go->AddComponent<engine::SphereCollider>()->radius(radius);
        if (dynamic) go->AddComponent<engine::Rigidbody>();
        return go;
    }
    // A 20 x 1 x 20 floor whose top face is at y = 0.
    static engine::GameObject* Floor(const std::string& name = "Floor") {
        return Box(name, {0, -0.5f, 0}, {20, 1, 20});
    }
};

}  // namespace ptest
