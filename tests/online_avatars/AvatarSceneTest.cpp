// Avatars in a headless scene, fed room messages through the room client, and once with the real
// game service and zelto-sio as the other player.
#include <gtest/gtest.h>

#include <memory>

#include "economy/InventoryHelpers.h"
#include "level/PlatformCatcher.h"
#include "movement/presentation/ModelRenderer.h"
#include "online/Network.h"
#include "online/NetworkPlayer.h"
#include "online/NetworkTransformUpdate.h"
#include "online/RoomScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace zelto::test {
namespace {

using engine::GameObject;
using engine::OrderedJson;
using engine::Vector3;

void Frames(int n) {
    // Fixed steps tie game time to the number of frames, not to the speed of the machine.
    for (int k = 0; k < n; ++k) engine::Engine::Tick(1.0f / 60.0f);
}
// Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the product lands
// just under a whole number.
void RunFor(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

// The cape and effect texts carry a prefix before the number, as in "cape-25"; a bare "-" stands
// for none.
OrderedJson Entry(const std::string& nick, int rank, const std::string& cape, const std::string& effect) {
    return {{"nick", nick}, {"rank_str", "Gold"}, {"rank_id", rank},
            {"score", 5},   {"cape_str", cape},   {"playereffect_str", effect}};
}
// p is the world position and l the position in the frame of the platform named by pr, where "-"
// means no platform. The rotation is fixed at ry 0 and rw 1, which is no turn.
OrderedJson Pose(const std::string& id, Vector3 p, const std::string& pr = "-", Vector3 l = {}) {
    return {{"id", id},  {"x", p.x},  {"y", p.y}, {"z", p.z}, {"lx", l.x},
            {"ly", l.y}, {"lz", l.z}, {"ry", 0},  {"rw", 1},  {"pr", pr}};
}
// Rosters and poses share this wrapper but differ inside: a roster is an object keyed by player
// id, poses are an array whose items carry their id.
OrderedJson Res(OrderedJson entries) { return {{"res", std::move(entries)}}; }

class Avatars : public GameFixture {
protected:
    Avatars() : GameFixture(EngineParts{.ui = true, .seed = 7u}) {}
    void SetUp() override {
        GameFixture::SetUp();
        fakes_ = engine::Services::InstallFakes();
        SelectHighlineRun();
        LinkRemotePlayers();
    }
    // The room client offline (no address): its handlers are driven directly.
    Network* Offline() {
        GameState::ServerURL.clear();
        // The scene objects are made in (an untitled one when the test has made none yet).
        BuildGame2Online(engine::SceneManager::CreationTarget());
        // Lets the new objects start before Network::i is read and messages are handed to it.
        Frames(1);
        Network* n = Network::i.get();
        // Gives the client an id of its own, so a roster entry for "me-1" can be recognised as
        // ourselves.
        n->thisPlayerIds = {"me-1"};
        return n;
    }
    NetworkPlayer* Avatar(Network* n, const std::string& id) {
        // Uses find because operator[] would add an entry for an unknown id and upset the tests
        // that count players. The second check covers a handle whose object has been destroyed.
        auto it = n->players.find(id);
        return it != n->players.end() && it->second ? it->second->GetComponent<NetworkPlayer>() : nullptr;
    }
    engine::FakeServices fakes_;
};

TEST_F(Avatars, ARosterEntryWaitsHiddenFarAwayAndItsFirstPoseJumpsItThere) {
    Network* n = Offline();
    n->OnPlayersInfo(Res({{"p1", Entry("Bob", 3, "cape-25", "playereffect-3")}, {"me-1", Entry("Me", 1, "-", "-")}}));
    EXPECT_EQ(n->players.count("me-1"), 0u) << "an avatar for ourselves";
    NetworkPlayer* np = Avatar(n, "p1");
    ASSERT_TRUE(np);
    EXPECT_FALSE(np->gameObject().activeSelf());
    // Parked far beyond the jump distance, so the first pose places the avatar at once instead of
    // sending it gliding across the level.
    EXPECT_EQ(np->transform().position(), (Vector3{10000, 10000, 10000}));
    EXPECT_TRUE(Logged("OnPlayersInfo yeni player ekleniyor..."));

    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {1, 2, 3})})));
    Frames(1);
    ASSERT_TRUE(np->gameObject().activeSelf());
    EXPECT_EQ(np->transform().position(), (Vector3{1, 2, 3})) << "10000 away and it glided";
    EXPECT_TRUE(np->Shown());

    // 3 away: one frame covers 5/60 of the gap, never all of it.
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {4, 2, 3})})));
    Frames(1);
    // 3 * 5/60 is 0.25, so x is expected at 1.25 after one frame.
    EXPECT_NEAR(np->transform().position().x, 1 + 3 * 5 / 60.0f, 1e-3f);
    // Each frame leaves 11/12 of the gap, so after 120 frames about 0.0001 of the 3 units remains,
    // well inside the tolerance.
    RunFor(2);
    EXPECT_NEAR(np->transform().position().x, 4, 0.01f);
}

TEST_F(Avatars, ThePlateCapeAndEffectFollowTheRoster) {
    Network* n = Offline();
    // The two players cover opposite outcomes: Bob has a rank, a cape and an effect, while Ann's
    // rank 0, unreadable cape number and effect 0 must each show nothing.
    n->OnPlayersInfo(Res(
        {{"p1", Entry("Bob", 3, "cape-1", "playereffect-2")}, {"p2", Entry("Ann", 0, "cape-abc", "playereffect-0")}}));
    Frames(1);
    NetworkPlayer* bob = Avatar(n, "p1");
    NetworkPlayer* ann = Avatar(n, "p2");
    ASSERT_TRUE(bob && ann);
    EXPECT_EQ(bob->txtNick->text(), "Bob");
    EXPECT_TRUE(bob->imgRank->gameObject().activeSelf());
    EXPECT_FALSE(ann->imgRank->gameObject().activeSelf()) << "rank 0 shows an emblem";
    EXPECT_EQ(ann->txtNick->text(), "Ann");
    const auto& mats = InventoryHelpers::Katalog();
    (void)mats;
    EXPECT_TRUE(bob->goCape->activeSelf());
    EXPECT_FALSE(ann->goCape->activeSelf()) << "a cape text that is no number";
    const auto& bobFx = bob->goPlayerEffect->transform().children();
    ASSERT_GE(bobFx.size(), 2u);
    // Effect 2 lights the child at index 1 and no other.
    for (size_t k = 0; k < bobFx.size(); ++k) EXPECT_EQ(bobFx[k]->gameObject().activeSelf(), k == 1) << k;
    for (auto* ch : ann->goPlayerEffect->transform().children()) EXPECT_FALSE(ch->gameObject().activeSelf());

    // The cape is applied once: a later roster with another cape does not change it.
    n->OnPlayersInfo(Res({{"p1", Entry("Bobby", 3, "cape-abc", "playereffect-2")}}));
    // "cape-abc" names no material, so applying it again would have hidden the cape. The nick,
    // unlike the cape, is renewed by each roster.
    EXPECT_TRUE(bob->goCape->activeSelf());
    EXPECT_EQ(bob->txtNick->text(), "Bobby");

    // The session's death feed asks the avatar for its nick.
    std::string nick;
    ASSERT_TRUE(SessionHooks().remotePlayerNick);
    EXPECT_TRUE(SessionHooks().remotePlayerNick(bob->gameObject(), nick));
    EXPECT_EQ(nick, "Bobby");
    // An object without an avatar must be turned down, so the caller can tell players from
    // scenery.
    GameObject* other = GameObject::Create("Crate");
    EXPECT_FALSE(SessionHooks().remotePlayerNick(*other, nick));
}

// The check runs every 90 s and compares with the position at the previous check, so the time
// until a silent player is hidden depends on when in a period its last pose came.
TEST_F(Avatars, APlayerSilentForAWholeIdlePeriodVanishesUntilItsNextPose) {
    Network* n = Offline();
    n->OnPlayersInfo(Res({{"p1", Entry("Bob", 3, "-", "-")}}));
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {1, 2, 3})})));
    NetworkPlayer* np = Avatar(n, "p1");
    ASSERT_TRUE(np);
    // The first check (90 s) saw a new position since the start: still shown.
    RunFor(91);
    EXPECT_TRUE(np->Shown());
    EXPECT_TRUE(np->playerCanvas->activeSelf());
    // Nothing for the whole second period: hidden.
    RunFor(88);
    // 91 + 88 is 179 s, one second before the second check at 180 s; the next two seconds cross
    // it.
    EXPECT_TRUE(np->Shown()) << "hidden before the check";
    RunFor(2);
    EXPECT_FALSE(np->Shown());
    EXPECT_FALSE(np->playerCanvas->activeSelf());
    // The next pose shows it again.
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {2, 2, 3})})));
    Frames(1);
    EXPECT_TRUE(np->Shown());
    EXPECT_TRUE(np->playerCanvas->activeSelf());
}

TEST_F(Avatars, LeavingOrMissingFromTheRosterDestroysTheAvatar) {
    Network* n = Offline();
    n->OnPlayersInfo(Res({{"p1", Entry("Bob", 3, "-", "-")}, {"p2", Entry("Ann", 1, "-", "-")}}));
    // Handles turn null when their object is destroyed, where plain pointers would dangle in the
    // checks below.
    engine::Handle<GameObject> bob = n->players["p1"], ann = n->players["p2"];
    n->OnLeaveRoom({{"id", "p1"}});
    // Arrives before any frame has run since p1 left. The new entry must get a fresh avatar and
    // not be matched to the one that is going away.
    n->OnPlayersInfo(Res({{"p1", Entry("Bob", 3, "-", "-")}}));  // p2 omitted
    Frames(1);
    EXPECT_FALSE(bob.get()) << "the leaver's avatar stayed";
    EXPECT_FALSE(ann.get()) << "an avatar missing from the roster stayed";
    ASSERT_TRUE(Avatar(n, "p1")) << "a listed player got no new avatar";
    EXPECT_EQ(n->players.count("p2"), 0u);
}

TEST_F(Avatars, APoseOnAKnownPlatformRidesItAndAnUnknownOneRetries) {
    GameObject* lift = GameObject::Create("Lift");
    lift->transform().position({100, 0, 0});
    auto* catcher = lift->AddComponent<PlatformCatcher>();
    Network* n = Offline();  // the frame starts the catcher, which fills the registry
    ASSERT_EQ(PlatformCatcher::Platform("Lift"), lift);
    n->OnPlayersInfo(Res({{"p1", Entry("Bob", 3, "-", "-")}}));
    NetworkPlayer* np = Avatar(n, "p1");
    // The parent name must stay "-" here. Storing "Nope" would make later messages look unchanged
    // and stop the lookup from being tried again.
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {5, 1, 0}, "Nope")})));
    EXPECT_EQ(np->str_parent, "-") << "an unknown platform was taken";
    EXPECT_EQ(np->transform().parent(), nullptr);
    // The lift stands at x = 100, so world x 101 and local x 1 are the same place.
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {101, 1, 0}, "Lift", {1, 1, 0})})));
    EXPECT_EQ(np->str_parent, "Lift");
    EXPECT_EQ(np->transform().parent(), &lift->transform());
    // A platform glide covers a fifth of the open-ground share per frame, hence the longer run.
    RunFor(6);  // on a platform the glide works in the platform's frame
    EXPECT_NEAR(np->transform().localPosition().x, 1, 0.05f);
    // The platform moves between messages: the avatar goes with it.
    lift->transform().position({120, 0, 0});
    // No frame has run since the lift moved: 120 + 1 comes from the parent link alone, not from a
    // glide.
    EXPECT_NEAR(np->transform().position().x, 121, 0.05f);
    n->OnPlayersPos(Res(OrderedJson::array({Pose("p1", {121, 1, 0}, "-")})));
    EXPECT_EQ(np->transform().parent(), nullptr);
    // Also read without a frame in between, so detaching itself has to keep the world position;
    // keeping the local one would put the avatar at x = 1.
    EXPECT_NEAR(np->transform().position().x, 121, 0.05f) << "detaching moved the avatar";
    (void)catcher;
}

// The other room member is zelto-sio; its "move" must move our avatar of it.
TEST_F(Avatars, ARealPeersMovesMoveItsAvatar) {
#ifndef ZELTO_SIO_PATH
    GTEST_SKIP() << "zelto-sio is not part of this build";
#else
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    // Set before the scene is built, because the room client reads its address from here.
    GameState::ServerURL = svc.SocketUrl() + "/socket.io/?EIO=4&transport=websocket";
    GameObject* player = GameObject::Create("Player");
    BuildGame2Online(*engine::SceneManager::GetActiveScene());
    Network* n = Network::i.get();
    NetworkTransformUpdate::i->player = player;
    // Waits until we are in the room with a known id, so that the one player counted below is the
    // peer and not ourselves.
    ASSERT_TRUE(e2e::Pump([n] { return n->inRoom && !n->thisPlayerId.empty(); }, 10));
    e2e::ChildProcess peer(ZELTO_SIO_PATH, {svc.SocketUrl()});
    // The peer takes one JSON object per line, holding the event name and its data.
    auto emit = [&](const std::string& name, const OrderedJson& d) {
        peer.WriteLine(OrderedJson{{"emit", name}, {"data", d}}.dump());
    };
    // Has to be the room our client joins, which follows from the Highline run selected in SetUp.
    emit("joinroom", {{"room", "Parkour-Highline"}});
    emit("playerinfo", {{"nick", "Peer"}, {"rank_str", "Silver"}, {"rank_id", 2}, {"score", 5}});
    ASSERT_TRUE(e2e::Pump([n] { return n->players.size() == 1; }, 10)) << "no avatar for the peer";
    NetworkPlayer* np = n->players.begin()->second->GetComponent<NetworkPlayer>();
    ASSERT_TRUE(np);
    EXPECT_EQ(np->nick, "Peer");
    emit("move", {{"x", 7.5}, {"y", 1}, {"z", -2}, {"lx", 0}, {"ly", 0}, {"lz", 0}, {"ry", 0}, {"rw", 1}, {"pr", "-"}});
    // Exact equality works because the first pose jumps straight to the target and 7.5 has an
    // exact float value.
    ASSERT_TRUE(e2e::Pump([np] { return np->transform().position() == Vector3{7.5f, 1, -2}; }, 5));
    EXPECT_TRUE(np->Shown());
    emit("move", {{"x", 9.5}, {"y", 1}, {"z", -2}, {"lx", 0}, {"ly", 0}, {"lz", 0}, {"ry", 0}, {"rw", 1}, {"pr", "-"}});
    // Waits for the target and not for the position, so x is read early in the glide. Waiting for
    // arrival would hide a jump.
    ASSERT_TRUE(e2e::Pump([np] { return np->targetPos.x == 9.5f; }, 5));
    const float x = np->transform().position().x;
    EXPECT_LT(x, 9.5f) << "2 units were jumped, not glided";
    ASSERT_TRUE(e2e::Pump([np] { return std::abs(np->transform().position().x - 9.5f) < 0.01f; }, 5));
#endif
}

}  // namespace
}  // namespace zelto::test
