// Teleporters: where the player comes out, his speed, the level-end flag and the king report.
#include "LevelObjectsFixture.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/Teleporter.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;
using zelto::GameState;
using zelto::Teleporter;

namespace {
// Brings a body into contact with a box that carries a Teleporter, steps until the contact's log
// line appears, and then checks the body, the GameState flag and the log. Each test waits on that
// line first, because the outcome is only worth reading once contact has happened. For the king
// report the room and sending links are replaced by lambdas that fill a KingReport. Its score and
// seconds start at -1, so an untouched report cannot pass for the reported zeros.
struct KingReport {
    int calls = 0;
    std::string nick;
    int score = -1;
    float seconds = -1;
};

// The box is centred at y -0.5 and is 1 high, so its top lies at y 0, just under the bodies the
// tests place at y 0.6. A null target is allowed and is used by the missing-target test.
Teleporter* MakeTeleporter(GameObject* target, bool die = false, bool king = false) {
    auto* t = LevelObjectsTest::Box("Teleporter", {0, -0.5f, 0}, {6, 1, 6});
    auto* tp = t->AddComponent<Teleporter>();
    tp->TeleportTarget = target;
    tp->DieOnLevelComplete = die;
    tp->SendKing = king;
    return tp;
}

GameObject* Target() {
    auto* target = GameObject::Create("Target");
    // Far away, 10 units up and turned by 90 degrees, so a change of position and of rotation both
    // show. The height lets other tests use y < 1 as proof that a body was not moved here.
    target->transform().SetPositionAndRotation({40, 10, -7}, Quaternion::Euler(0, 90, 0));
    return target;
}

// Looks at the log after every step and stops at the first match, so the caller sees the state
// right after the contact. The limit of 40 steps is 0.8 s. A line captured earlier would match at
// once, so a test with several rounds has to clear the log between them.
bool StepUntil(const char* line, int limit = 40) {
    for (int k = 0; k < limit; ++k) {
        LevelObjectsTest::Step();
        if (Log::Contains(line)) return true;
    }
    return false;
}
}  // namespace

class TeleporterTest : public LevelObjectsTest {};

TEST_F(TeleporterTest, PlayerArrivesAtTheTargetStandingStill) {
    GameObject* target = Target();
    MakeTeleporter(target);
    GameObject* player = PlayerBody({0, 0.6f, 0});
    RegisterController(player);
    BodyOf(player)->velocity({6, -12, 3});
    ASSERT_TRUE(StepUntil("Teleporter OnCollisionEnter"));
    EXPECT_EQ(player->transform().position(), Vector3(40, 10, -7));
    EXPECT_LT(Quaternion::Angle(player->transform().rotation(), target->transform().rotation()), 0.01f);
    // Read in the same step as the contact, before gravity adds to it, hence the exact zero.
    EXPECT_EQ(BodyOf(player)->velocity(), Vector3{});
    EXPECT_FALSE(GameState::DieOnLevelComplete);
    // The body goes on from there: one step of gravity, no leftover speed.
    Step();
    // A leftover x speed of 6 would have moved the body 0.12 in this one step.
    EXPECT_NEAR(player->transform().position().x, 40.0f, 1e-3f);
    EXPECT_NEAR(BodyOf(player)->velocity().y, -9.81f * 0.02f, 1e-3f);
}

TEST_F(TeleporterTest, OtherObjectsOnlyLogTheContact) {
    MakeTeleporter(Target(), true);
    // The teleporter is set to end the level, so a flag that stays false shows that an untagged
    // body does not reach that part.
    GameObject* crate = PlayerBody({0, 0.6f, 0}, "Untagged");
    ASSERT_TRUE(StepUntil("Teleporter OnCollisionEnter"));
    EXPECT_LT(crate->transform().position().y, 1.0f);
    EXPECT_FALSE(GameState::DieOnLevelComplete);
    // The assertion above guarantees at least one such line, so this loop does check something.
    for (const auto& e : Log::Captured()) {
        if (e.text == "Teleporter OnCollisionEnter") {
            EXPECT_EQ(e.level, LogLevel::Warning);
        }
    }
}

TEST_F(TeleporterTest, LevelEndingTeleporterSetsTheFlag) {
    MakeTeleporter(Target(), true);
    PlayerBody({0, 0.6f, 0});
    ASSERT_TRUE(StepUntil("Teleporter OnCollisionEnter"));
    EXPECT_TRUE(GameState::DieOnLevelComplete);
}

TEST_F(TeleporterTest, KingIsReportedOnlyWithAConnectedRoom) {
    zelto::Prefs::ServerNick("Zeynep");
    struct Case {
        bool sendKing, roomPresent, connected;
        int reports;
    };
    // Only the first case meets every condition. The second has a room link that answers false,
    // the third leaves the link empty, and the fourth has SendKing off.
    for (const Case& c : {Case{true, true, true, 1}, Case{true, true, false, 0}, Case{true, false, false, 0},
                          Case{false, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.sendKing << c.roomPresent << c.connected);
        // Without this, StepUntil would find the previous round's contact line after its first
        // step.
        Log::ClearCaptured();
        KingReport report;
        zelto::LevelLinks() = {};
        if (c.roomPresent) zelto::LevelLinks().roomConnected = [&] { return c.connected; };
        zelto::GameManager::Links().sendLevelComplete = [&](const std::string& nick, int score, float seconds) {
            ++report.calls;
            report.nick = nick;
            report.score = score;
            report.seconds = seconds;
        };
        Teleporter* tp = MakeTeleporter(Target(), false, c.sendKing);
        GameObject* player = PlayerBody({0, 0.6f, 0});
        ASSERT_TRUE(StepUntil("Teleporter OnCollisionEnter"));
        EXPECT_EQ(report.calls, c.reports);
        EXPECT_EQ(Log::Contains("Teleporter SendKing"), c.reports == 1);
        if (c.reports == 1) {
            EXPECT_EQ(report.nick, "Zeynep");
            EXPECT_EQ(report.score, 0);  // no session manager in this scene
            EXPECT_EQ(report.seconds, 0.0f);
        }
        // The step after the two calls lets the removal take effect, so the next round does not
        // build its teleporter and player on top of these.
        GameObject::Destroy(&tp->gameObject());
        GameObject::Destroy(player);
        Step();
    }
}

TEST_F(TeleporterTest, MissingTargetLeavesThePlayerAndSaysSo) {
    MakeTeleporter(nullptr, true);
    GameObject* player = PlayerBody({0, 0.6f, 0});
    ASSERT_TRUE(StepUntil("Teleporter OnCollisionEnter"));
    EXPECT_LT(player->transform().position().y, 1.0f);
    EXPECT_TRUE(Log::Contains("no TeleportTarget"));
    // The level-end flag does not depend on the target: it is set although the player stayed where
    // he was.
    EXPECT_TRUE(GameState::DieOnLevelComplete);
}

}  // namespace lotest
