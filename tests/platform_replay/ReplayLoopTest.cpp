// Recording through the engine's frame and playing back: game code sees the same input, frame
// for frame, with the same time steps.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"

namespace {
using namespace engine;

// What a game component reads in Update.
struct Seen {
    float dt;
    bool wDown, wHeld, spaceUp;
    int touches;
    float touchX, touchDx, mouseDx;
    std::string typed;
    // Compares the floats exactly, with no tolerance, so a playback that is off by one rounding
    // step fails.
    bool operator==(const Seen&) const = default;
};
// Shared by the recording and the playback, one entry per Update(), so it has to be emptied
// between the two runs.
std::vector<Seen>& Log() {
    static std::vector<Seen> v;
    return v;
}
class Watcher : public Component {
public:
    ZELTO_COMPONENT(Watcher)
    void Update() override {
        Seen s{Time::unscaledDeltaTime(),
               Input::GetKeyDown(KeyCode::W),
               Input::GetKey(KeyCode::W),
               Input::GetKeyUp(KeyCode::Space),
               Input::touchCount(),
               0,
               0,
               Input::mouseDelta().x,
               Input::inputString()};
        // Touch 0 is read only when there is one; otherwise both touch fields keep their 0.
        if (Input::touchCount()) {
            s.touchX = Input::GetTouch(0).position.x;
            s.touchDx = Input::GetTouch(0).deltaPosition.x;
        }
        Log().push_back(s);
    }
};

// Engine and Input are used through static calls, so their state outlives a test and is cleared on
// both sides of it.
class ReplayLoop : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::ClearSources();
        Log().clear();
    }
    void TearDown() override {
        Input::ClearSources();
        Engine::Reset();
    }
};

TEST_F(ReplayLoop, PlaybackShowsGameCodeWhatTheRecordingSaw) {
    auto scripted = std::make_shared<ScriptedInput>();
    Input::AddSource(scripted);
    GameObject::Create("w")->AddComponent<Watcher>();
    ReplayRecorder rec;
    rec.Start();
    // Uneven steps, so a player that used one fixed step would not match.
    const float steps[] = {1.0f / 60, 1.0f / 60, 0.0125f, 1.0f / 144, 1.0f / 60, 0.031f, 1.0f / 60};
    // Input queued before a Tick is seen in that Tick: the W press queued at i == 1 shows up in
    // original[1].
    for (int i = 0; i < 7; ++i) {
        if (i == 1) scripted->Key(KeyCode::W, true);
        if (i == 2) scripted->Key(KeyCode::Space, true);
        if (i == 3) scripted->Key(KeyCode::Space, false);
        if (i == 2) scripted->Drag(11, {900, 300}, {3.3f, 0}, 3);
        if (i == 4) scripted->Text("a");
        if (i == 5) Input::State().MouseMove({5, 5}, {2.5f, 0});  // a source-less nudge: not seen
        Engine::Tick(steps[i]);
    }
    auto frames = rec.Stop();
    ASSERT_EQ(frames.size(), 7u);
    // A copy, not a reference, because Log() is cleared before playback fills it again.
    const auto original = Log();

    Engine::Reset();
    Log().clear();
    // With the script removed, the player is the one source of input for the second run.
    Input::ClearSources();
    GameObject::Create("w")->AddComponent<Watcher>();
    auto player = std::make_shared<ReplayPlayer>(frames);
    player->Install();
    // Each Step() plays a frame, and the loop ends when it returns false.
    while (player->Step()) {
    }
    player->Uninstall();
    // Checked with ASSERT because the loop below indexes both logs by the same i.
    ASSERT_EQ(Log().size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) EXPECT_TRUE(Log()[i] == original[i]) << "frame " << i + 1;
    // The script did reach the game (a press seen once, then held).
    EXPECT_TRUE(original[1].wDown && original[2].wHeld && !original[2].wDown);
}

TEST_F(ReplayLoop, ActionsBetweenFramesBelongToTheNextFrame) {
    ReplayRecorder rec;
    rec.Start();
    Engine::Tick(0.02f);
    // Noted after the first Tick has closed its frame, so it is held for frames[1], with its
    // inTick flag still false.
    rec.Note({ReplayEvent::Kind::Click, false, "between"});  // as the UI observer marks it outside a tick
    Engine::Tick(0.02f);
    auto frames = rec.Stop();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].events.empty());
    ASSERT_EQ(frames[1].events.size(), 1u);
    EXPECT_FALSE(frames[1].events[0].inTick);
}

}  // namespace
