/*
 * Sends a "scene" event with the active scene's name and a running minute count, the first one a
 * full period after Start.
 */
#include "services/AnalyticsSceneName.h"

#include "platform/core/Json.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace zelto {

void AnalyticsSceneName::Start() {
    InvokeRepeating([this] { Minute(); }, kPeriod, kPeriod, "AnalyticsSceneMinute");
}

void AnalyticsSceneName::Minute() {
    say_dk += 1;
    // With no scene provider set, the event still goes out with an empty name.
    std::string scene = GameState::ActiveSceneName ? GameState::ActiveSceneName() : std::string();
    engine::Services::Analytics().CustomEvent("scene", engine::Json{{"scene", scene}, {"say_dk", say_dk}});
}

}  // namespace zelto
