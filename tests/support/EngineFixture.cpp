/*
 * Brings the engine to a known state around each test. SetUp clears what an earlier test left,
 * resets the suite's statics, registers the engine parts the suite asked for and then the suite's
 * own content. TearDown resets the engine first and the statics last.
 */
#include "support/EngineFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"

namespace zelto::test {
using namespace engine;

void EngineFixture::SetUp() {
    Engine::Reset();
    SceneManager::ClearRegistry();
    Log::Console(false);
    Log::StartCapture();
    Log::ClearCaptured();
    Log::Enabled(true);
    Preferences::Use(nullptr);  // a fresh in-memory store
    Time::timeScale(1.0f);
    if (parts_.seed) Random::Seed(*parts_.seed);
    ResetStatics();

    if (parts_.physics) {
        Physics::Install();
        Physics::RegisterContent();
    }
    if (parts_.ui) UI::RegisterContent();
    if (parts_.media) RegisterMediaComponents();
    // scriptedInput alone is enough to install input; the source added below needs it.
    if (parts_.input || parts_.scriptedInput) {
        Input::Install();
        Input::ClearSources();
        Input::IsMobilePlatform(false);
        Input::IsEditor(false);
        Screen::Set(1280, 720, 96.0f);
    }
    if (parts_.scriptedInput) {
        input_ = std::make_shared<ScriptedInput>();
        Input::AddSource(input_);
    }
    RegisterContent();
    if (parts_.contentScenes) {
        // Asked for scene names without a registration; an empty builder means there is no file
        // for the name either. The returned builder copies name, because it runs after this call
        // has returned.
        SceneManager::SetFallback([](const std::string& name) -> SceneManager::Builder {
            if (!SceneLoader::HasSceneFile(name)) return {};
            return [name](Scene& s) { SceneLoader::LoadFile(s, SceneLoader::ContentPath("scenes/" + name + ".json")); };
        });
    }
}

void EngineFixture::TearDown() {
    Engine::Reset();
    SceneManager::ClearRegistry();
    if (parts_.contentScenes) SceneManager::SetFallback({});
    if (parts_.input || parts_.scriptedInput) Input::ClearSources();
    // Drops the fixture's own reference once the input system has cleared its sources.
    input_.reset();
    Log::Enabled(true);
    Time::timeScale(1.0f);
    ResetStatics();
}

int EngineFixture::LogCount(std::string_view text) {
    int n = 0;
    // Counts entries, not occurrences: a line holding the text twice adds 1.
    for (const auto& e : Log::Captured())
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace zelto::test
