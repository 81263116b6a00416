/*
 * Creates the long-lived objects for analytics, logging and socket telemetry, and resets their
 * static state for tests.
 */
#include "services/ServiceTraffic.h"

#include "online/SocketStatsManager.h"
#include "platform/core/GameObject.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsSceneName.h"
#include "services/DebugHook.h"
#include "services/Logz.h"

namespace zelto {

// The two objects are guarded separately, so a call can create one while the other already exists.
void CreateAnalyticsAndTelemetry() {
    if (!AnalyticsManager::i) {
        auto* go = engine::GameObject::Create("Analytics");
        engine::GameObject::DontDestroyOnLoad(go);
        go->AddComponent<AnalyticsManager>();
        go->AddComponent<AnalyticsSceneName>();
        go->AddComponent<Logz>();
        // A DebugHook may already be registered without an AnalyticsManager, so it has its own
        // test to avoid a second one.
        if (!DebugHook::i) go->AddComponent<DebugHook>();
    }
    if (!SocketStatsManager::i) {
        auto* go = engine::GameObject::Create("SocketStats");
        engine::GameObject::DontDestroyOnLoad(go);
        go->AddComponent<SocketStatsManager>();
    }
}

void ResetAnalyticsForTests() {
    AnalyticsManager::ResetForTests();
    AnalyticsSceneName::ResetForTests();
    Logz::ResetForTests();
    DebugHook::ResetForTests();
}

}  // namespace zelto
