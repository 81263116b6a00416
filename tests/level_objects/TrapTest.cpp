// Networked traps: standing still at start, nothing offline, the send guard, and playing only
// what the room relays back.
#include "LevelObjectsFixture.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics.h"

namespace lotest {
using namespace engine;
using zelto::Trap;
using zelto::TrapManager;
using zelto::TrapTrigger;

namespace {
// One state that slides its object 10 units along z in 2 seconds.
Json Controller() {
    // The slide covers 5 units per second, so the tests can read the playing time from z: 0.5 s
    // gives 2.5, 1 s gives 5 and 1.5 s gives 7.5.
    return Json::parse(R"({
      "clips": { "swing": { "length": 2, "tracks": [ { "path": "", "property": "position",
                 "keys": [ { "t": 0, "v": [0, 0, 0] }, { "t": 2, "v": [0, 0, 10] } ] } ] } },
      "states": [ { "name": "Swing", "clip": "swing" } ], "default": "Swing" })");
}

// The trigger box is 2 units wide and the buttons are placed 20 apart, so a body put into one
// cannot touch its neighbour. The trap is named by its path in the scene.
Json Button(const std::string& name, float x, const std::string& trap) {
    return {{"name", name},
            {"position", {x, 1, 0}},
            {"collider", {{"shape", "box"}, {"size", {2, 2, 2}}, {"trigger", true}}},
            {"components", {{{"type", "Animator"}, {"controller", Controller()}}, {{"type", "TrapTrigger"}, {"trap", trap}}}}};
}

Json TrapObject(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "Animator"}, {"controller", Controller()}}, {{"type", "Trap"}}}}};
}

// One recorded sendTrapActivated call, kept in order until Relay hands it back.
struct Sent {
    std::string nick;
    int idx;
};
}  // namespace

class TrapTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        zelto::Prefs::ServerNick("Kerem");
        Json objects = Json::array();
        // The manager comes first, so its lists are read before any trigger exists in the frame.
        objects.push_back({{"name", "TrapManager"},
                           {"components",
                            {{{"type", "TrapManager"},
                              {"ListTraps", {"Traps/Saw", "Traps/Hammer"}},
                              {"ListTrapsTriggers", {"Triggers/SawButton", "Triggers/HammerButton"}}}}}});
        objects.push_back({{"name", "Traps"}, {"children", {TrapObject("Saw"), TrapObject("Hammer"), TrapObject("Loose")}}});
        // LooseButton points at a trap that exists in the scene but is missing from ListTraps. Its
        // number therefore stays -1, while the other two get their position in the lists.
        objects.push_back({{"name", "Triggers"},
                           {"children", {Button("SawButton", 0, "Traps/Saw"), Button("HammerButton", 20, "Traps/Hammer"),
                                         Button("LooseButton", 40, "Traps/Loose")}}});
        BuildScene({{"objects", objects}}, "traps");
        // Runs the start-up code, so the tests begin with stopped animators and numbered triggers.
        Step();
        saw = Find<Trap>("Saw");
        hammer = Find<Trap>("Hammer");
        sawButton = Find<TrapTrigger>("SawButton");
        hammerButton = Find<TrapTrigger>("HammerButton");
        looseButton = Find<TrapTrigger>("LooseButton");
    }

    // Gives null when the object or the component is missing. The first test asserts all five
    // pointers; the others use them as they are.
    template <class T>
    static T* Find(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Sends are only recorded, not delivered, so no trap plays until a test calls Relay or
    // OnNetworkTrap itself.
    void Online() {
        zelto::LevelLinks().roomConnected = [] { return true; };
        zelto::LevelLinks().sendTrapActivated = [this](const std::string& nick, int idx) { sent.push_back({nick, idx}); };
    }
    // The room server echoes every "trap" event to every member, the sender included.
    void Relay() {
        // Each recorded number must be accepted by the manager. Clearing the list afterwards keeps
        // a second Relay from playing the same events again.
        for (const Sent& s : sent) EXPECT_TRUE(TrapManager::i->OnNetworkTrap(s.idx));
        sent.clear();
    }
    // The player walks into a button (and out again at once, a body away).
    GameObject* Touch(TrapTrigger* button) {
        // Created on the first touch and reused later. Without gravity it stays parked at y 50,
        // clear of the buttons at y 1.
        if (!player) {
            player = PlayerBody({0, 50, 0});
            BodyOf(player)->useGravity(false);
        }
        player->transform().position(button->transform().position());
        // One step inside and one step away: leaving makes the next Touch a new entry instead of a
        // continued overlap.
        Step();
        player->transform().position({0, 50, 0});
        Step();
        return player;
    }

    // Standing still means a disabled animator here; a missing animator counts as not playing too.
    static bool Playing(Trap* t) { return t->anim && t->anim->enabled(); }
    static bool Playing(TrapTrigger* t) { return t->anim && t->anim->enabled(); }

    Trap *saw = nullptr, *hammer = nullptr;
    TrapTrigger *sawButton = nullptr, *hammerButton = nullptr, *looseButton = nullptr;
    GameObject* player = nullptr;
    std::vector<Sent> sent;
};

TEST_F(TrapTest, AtStartEveryTrapStandsStillAndTriggersKnowTheirNumber) {
    ASSERT_TRUE(saw && hammer && sawButton && hammerButton && looseButton);
    ASSERT_TRUE(TrapManager::i);
    for (Trap* t : {saw, hammer}) EXPECT_FALSE(Playing(t));
    for (TrapTrigger* t : {sawButton, hammerButton, looseButton}) EXPECT_FALSE(Playing(t));
    EXPECT_EQ(sawButton->TrapIdx, 0);
    EXPECT_EQ(hammerButton->TrapIdx, 1);
    EXPECT_EQ(looseButton->TrapIdx, -1);
    Frames60(60);
    // A running clip would have reached z 5 after this second.
    EXPECT_EQ(saw->transform().localPosition(), Vector3{});
}

TEST_F(TrapTest, OfflineATriggerWarnsAndNothingFires) {
    Touch(sawButton);
    EXPECT_EQ(LogCount("TrapTrigger OnTriggerEnter"), 1);
    EXPECT_EQ(LogCount("TrapTrigger ActivateTrapTrigger"), 1);
    bool warned = false;
    for (const auto& e : Log::Captured())
        warned |= e.level == LogLevel::Warning && e.text == "TrapTrigger Network Sorunu, Trap aktifleştirilmiyor";
    EXPECT_TRUE(warned);
    Frames60(60);
    EXPECT_FALSE(Playing(saw));
    EXPECT_FALSE(Playing(sawButton));
    EXPECT_EQ(saw->transform().localPosition(), Vector3{});
    // Offline the guard still holds for its 10 seconds.
    EXPECT_TRUE(sawButton->aktiflesetirmeKoruma);
}

// The room client present but its connection down: still nothing is sent.
TEST_F(TrapTest, DisconnectedRoomSendsNothing) {
    Online();
    // Only the connection answer is replaced. The recording send link stays in place, so an empty
    // list means the trigger never called it.
    zelto::LevelLinks().roomConnected = [] { return false; };
    Touch(sawButton);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(LogCount("TrapTrigger Network Sorunu, Trap aktifleştirilmiyor"), 1);
}

TEST_F(TrapTest, OnlineTheTrapPlaysWhenTheRoomRelaysIt) {
    Online();
    Touch(sawButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].nick, "Kerem");
    EXPECT_EQ(sent[0].idx, 0);
    EXPECT_FALSE(Playing(saw));  // not before the room says so
    Relay();
    EXPECT_TRUE(Playing(saw));
    // One relayed number starts both the trap and the trigger with that number, and leaves the
    // other pair alone.
    EXPECT_TRUE(Playing(sawButton));
    EXPECT_FALSE(Playing(hammer));
    EXPECT_FALSE(Playing(hammerButton));
    Frames60(60);  // one second of a two-second slide
    EXPECT_NEAR(saw->transform().localPosition().z, 5.0f, 0.3f);
    EXPECT_EQ(hammer->transform().localPosition(), Vector3{});
}

TEST_F(TrapTest, ATriggerSendsAtMostOncePerTenSeconds) {
    Online();
    Touch(sawButton);
    ASSERT_EQ(sent.size(), 1u);
    // 540 frames are 9 s, so the second touch still falls within the ten seconds of the first.
    Frames60(60 * 9);
    Touch(sawButton);
    EXPECT_EQ(sent.size(), 1u);
    // The count stays at 1 because the guard refuses before this line would be logged again.
    EXPECT_EQ(LogCount("TrapTrigger ActivateTrapTrigger"), 1);
    // The guard is per trigger.
    Touch(hammerButton);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].idx, 1);
    Frames60(60 * 2);  // past ten seconds since the first
    Touch(sawButton);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].idx, 0);
}

TEST_F(TrapTest, EachRelayedEventRestartsTheTrap) {
    // Called directly and without Online: playing depends on the relayed event, not on this side's
    // connection.
    ASSERT_TRUE(TrapManager::i->OnNetworkTrap(1));
    Frames60(90);
    EXPECT_NEAR(hammer->transform().localPosition().z, 7.5f, 0.3f);
    ASSERT_TRUE(TrapManager::i->OnNetworkTrap(1));
    // Read before another frame runs, so the restart has to happen inside the call.
    EXPECT_NEAR(hammer->anim->GetCurrentStateInfo(0).normalizedTime, 0.0f, 1e-4f);
    Frames60(30);
    // Half a second after the restart. Without it the clip would have played for 2 s and stood
    // near z 10.
    EXPECT_NEAR(hammer->transform().localPosition().z, 2.5f, 0.3f);
}

TEST_F(TrapTest, ANumberWithoutATrapPlaysNothing) {
    // -1 is the number of an unlisted trigger, and 2 is the first index past the two entries.
    for (int k : {-1, 2, 99}) EXPECT_FALSE(TrapManager::i->OnNetworkTrap(k)) << k;
    for (Trap* t : {saw, hammer}) EXPECT_FALSE(Playing(t));
    // Entry k of the traps exists but not of the triggers: the trap plays, handling stops there.
    TrapManager::i->ListTrapsTriggers.pop_back();
    // False although the trap has started, so a false result does not mean that nothing played.
    EXPECT_FALSE(TrapManager::i->OnNetworkTrap(1));
    EXPECT_TRUE(Playing(hammer));
    EXPECT_FALSE(Playing(hammerButton));
}

TEST_F(TrapTest, ATriggerWhoseTrapIsNotListedSendsNothing) {
    Online();
    // The room is connected here, so the missing list entry is the only thing that can stop the
    // send.
    Touch(looseButton);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Log::Contains("its trap is not in the TrapManager's list"));
}

TEST_F(TrapTest, ASolidTriggerFiresOnContact) {
    Online();
    // As a solid collider the button reports the contact through OnCollisionEnter instead of
    // OnTriggerEnter.
    sawButton->GetComponent<Collider>()->isTrigger(false);
    // Starts above the button, whose top is at y 2, and falls onto it: gravity stays on here,
    // unlike in Touch.
    GameObject* body = PlayerBody({0, 3, 0}, "Untagged");  // anything sets a trap off
    // Ends at the first send, or after 60 steps (1.2 s) if none comes.
    for (int k = 0; k < 60 && sent.empty(); ++k) Step();
    EXPECT_GE(LogCount("TrapTrigger OnCollisionEnter"), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].idx, 0);
    (void)body;
}

}  // namespace lotest
