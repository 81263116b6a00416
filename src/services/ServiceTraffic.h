#pragma once
// The persistent objects of the analytics, the log service, the log panel and the telemetry
// socket, for the start-up to create once.
namespace engine {
class GameObject;
}

namespace zelto {

// Creates (once per process) "Analytics" (AnalyticsManager, AnalyticsSceneName, Logz, DebugHook)
// and "SocketStats" (SocketStatsManager), both kept across scene loads. The telemetry stays off
// until the configuration switches it on and calls ReloadConnection.
void CreateAnalyticsAndTelemetry();

// The statics of the analytics, the log service and the log panel back at process start.
void ResetAnalyticsForTests();

}  // namespace zelto
