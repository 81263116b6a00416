// Map objects of the session: score boxes, the death feed, start boxes, the wall countdown,
// moving platforms and the body-animation checks.
#include "SessionFixture.h"

#include "level/BaslangicKutu.h"
#include "level/DeathControlPanel.h"
#include "level/MpGroundCheck.h"
#include "level/PlatformCatcher.h"
#include "level/ScoreManager.h"
#include "level/ScoreCollision.h"
#include "movement/presentation/TpsGroundCheck.h"
#include "level/WallCountDown.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/KeyCode.h"
#include "platform/media/Animator.h"
#include "platform/media/AnimatorController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace sessiontest {
using namespace engine;
using zelto::GameState;

namespace {
// Each test registers a map, enters the game and only then looks up scene objects by name.
// GameState and several components keep their state in statics that outlive a scene, so a test
// that sets such a flag by hand may have to clear it again.
class LevelParts : public SessionFixture {
protected:
    // Boxes are named by their place in the list, Box0 to Box2, and tags pair with positions by
    // index. The third box is the one tagged as a sliding surface; the scoring tests leave it
    // alone.
    MapSpec TwoBoxes() {
        MapSpec m;
        m.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}, {0, 0.5f, 12}};
        m.scoreBoxTags = {"Untagged", "Untagged", "surfslide"};
        return m;
    }
    // Counts the visible lines. The inactive template is a child of the feed too, and a line
    // already marked destroyed can still be listed, so both are filtered out. The Find result is
    // used unchecked: call this only after EnterGame.
    int FeedLines() {
        int n = 0;
        for (Transform* t : GameObject::Find("DeathFeed")->transform().children())
            if (t->gameObject().activeSelf() && !t->gameObject().destroyed()) ++n;
        return n;
    }
};

// An animator with the five parameters of the body animation.
std::shared_ptr<const AnimatorController> BodyController() {
    // The single layer has one state and gets no transitions, so tests with this controller can
    // only check parameters. Changes of the played state are checked on the player's own model in
    // PlayerBodyAnimatesJumpAndLanding.
    auto c = std::make_shared<AnimatorController>();
    c->name = "body";
    for (const char* b : {"isSurfMode", "isRunning", "isIdle", "isJumping"}) c->parameters.push_back({b, AnimParamType::Bool, 0});
    c->parameters.push_back({"speed", AnimParamType::Float, 0});
    AnimLayer layer;
    layer.name = "Base";
    layer.states.push_back(AnimState{"Idle", nullptr, 1.0f});
    c->layers.push_back(layer);
    return c;
}
}  // namespace

// Scoring depends on the box touched last: a landing pays only when there is a previous box and it
// is a different one. The steps therefore build on each other and cannot be reordered.
TEST_F(LevelParts, OnlyALandingOnAnotherBoxScores) {
    RegisterMap("gameHighline", TwoBoxes());
    EnterGame();
    LandOn("Box0", {0, -10, 0});
    EXPECT_EQ(Score(), 0) << "the first box of a scene scores nothing";
    LandOn("Box0", {0, -10, 0});
    EXPECT_EQ(Score(), 0) << "nor does the same box again";
    // Box0 is the last box by now, so this is the first landing that pays: a downward speed of 10
    // gives 10 points.
    LandOn("Box1", {0, -10, 0});
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(GameState::LastPlane, "Box1");
    EXPECT_EQ(mode().Count("Olay_CarpismaSkorKutusu"), 1);
    EXPECT_EQ(GameState::ServerScore, 10) << "the room sees the run's score";
    EXPECT_EQ(gm().m_ScoreManager->UITextScore->text(), "10");

    // Anything touching a box moves the "last box", so the player's next landing there scores.
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<BoxCollider>();
    Collision c;
    c.gameObject = crate;
    // The handler is called directly with only the touching object filled in, so no physics step
    // runs and the contact itself earns nothing.
    GameObject::Find("Box0")->GetComponent<zelto::ScoreCollision>()->OnCollisionEnter(c);
    EXPECT_EQ(zelto::ScoreCollision::LastPlane, "Box0");
    EXPECT_EQ(Score(), 10);
    // Box1 was the last box landed on. Without the crate's contact in between, this would count as
    // a repeat and the score would stay at 10.
    LandOn("Box1", {0, -10, 0});
    EXPECT_EQ(Score(), 20);
}

TEST_F(LevelParts, SlidingSurfaceAndVerticalCapFlags) {
    RegisterMap("gameHighline", TwoBoxes());
    EnterGame();
    // Set by hand so the first landing has something to clear. That landing scores nothing, which
    // shows that the clearing does not depend on a reward.
    zelto::LevelFizik::MaxHizYDisabled = true;
    LandOn("Box0", {0, -10, 0});
    EXPECT_FALSE(zelto::LevelFizik::MaxHizYDisabled) << "every box contact clears it";
    // Box2 carries the surfslide tag and switches the sliding flag on; the next landing, on an
    // untagged box, switches it off again.
    LandOn("Box2", {0, -10, 0});
    EXPECT_TRUE(GameState::SurfSliding);
    EXPECT_TRUE(Logged("++ +surfslide"));
    LandOn("Box1", {0, -10, 0});
    EXPECT_FALSE(GameState::SurfSliding);
    GameState::playerRigidBody->active180 = true;
    LandOn("Box0", {0, -10, 0});
    EXPECT_FALSE(GameState::playerRigidBody->active180);
}

TEST_F(LevelParts, BoosterMultipliesPointsNotCoins) {
    int coins[2] = {0, 0};
    int points[2] = {0, 0};
    const float boosts[2] = {1.0f, 3.0f};
    // Two full sessions, differing only in the boost, so that their points and coins can be
    // compared afterwards.
    for (int k = 0; k < 2; ++k) {
        SetUp();
        GameState::ActiveBoost = boosts[k];
        RegisterMap("gameHighline", TwoBoxes());
        EnterGame();
        LandOn("Box0", {0, -9.99f, 0});
        // Coins carry a random factor, which can turn the same landing into 2 or 3 coins. Seeding
        // just before the paying landing gives both rounds the same draw; without it the coin
        // comparison could fail by chance.
        Random::Seed(99);
        LandOn("Box1", {0, -9.99f, 0});
        points[k] = Score();
        coins[k] = gm().say_coin;
        TearDown();
    }
    // The speed is cut to a whole number before the boost applies: 9.99 becomes 9, and 9 x 3 = 27.
    // Multiplying first would give 29.
    EXPECT_EQ(points[0], 9);
    EXPECT_EQ(points[1], 27);
    EXPECT_EQ(coins[0], coins[1]);
}

TEST_F(LevelParts, CasualEasyMultipliersLowerPointsAndCoins) {
    RegisterMap("gameHighline", TwoBoxes());
    EnterGame();
    // The two multipliers are set on the running manager, after EnterGame and before the paying
    // landing.
    gm().SkorCarpan = 0.35f;
    gm().ZpCarpan = 0.5f;
    LandOn("Box0", {0, -20, 0});
    LandOn("Box1", {0, -20, 0});
    // 20 x 0.35 = 7 points. The coins fit a third of that times the coin multiplier, 7 x 0.5 / 3,
    // about 1.17. A random factor of 0.95 or 1.05 still leaves 1, so this test needs no seed.
    EXPECT_EQ(Score(), 7);
    EXPECT_EQ(gm().say_coin, 1);
    // The coin shows up in the run's own count, in the saved preference and in the manager's
    // total, so the three have to be kept in step when a reward is paid.
    EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::coin), 1);
    EXPECT_EQ(gm().totalcoin, 1);
}

TEST_F(LevelParts, AnUnsetBoosterStillScores) {
    GameState::ActiveBoost = 0.0f;  // the menu never ran
    RegisterMap("gameHighline", TwoBoxes());
    EnterGame();
    LandOn("Box0", {0, -10, 0});
    LandOn("Box1", {0, -10, 0});
    // Multiplying by the unset value 0 would wipe out the points. The result is the same as with a
    // boost of 1, and the log line tells that the value was missing.
    EXPECT_EQ(Score(), 10);
    EXPECT_TRUE(Logged("ActiveBoost not set by the menu"));
}

TEST_F(LevelParts, RealLandingsScore) {
    RegisterMap("gameHighline", TwoBoxes());
    EnterGame();
    // Forward held, as in play: a player standing still without input is put to rest by the
    // controller before it touches the box.
    input_->Key(KeyCode::W, true);
    // Above Box0, which is centred at z = 5. Starting at z = 4.2 leaves room for the forward drift
    // while the player falls.
    playerObject().transform().position({5, 2.0f, 4.2f});
    Seconds(0.6f);
    EXPECT_EQ(zelto::ScoreCollision::LastPlane, "Box0");
    playerObject().transform().position({-5, 4.0f, 4.2f});
    // Clears the speed left from the first landing and the walk, so the second drop starts from
    // rest.
    body().velocity({0, 0, 0});
    Seconds(0.8f);
    input_->Key(KeyCode::W, false);
    // Two boxes are touched but only one event is expected, because the first box of the scene
    // pays nothing. The score is checked only as positive, since the impact speed comes out of the
    // simulation.
    EXPECT_EQ(mode().Count("Olay_CarpismaSkorKutusu"), 1);
    EXPECT_GT(Score(), 0);
}

TEST_F(LevelParts, DeathFeedListsANickOncePerSecond) {
    RegisterMap("gameHighline");
    EnterGame();
    // Both calls fall in the same frame: the first makes a line, the second is held back by the
    // guard and leaves the log entry counted below.
    zelto::DeathControlPanel::AddDeath("abc");
    zelto::DeathControlPanel::AddDeath("abc");
    Frames(1);
    EXPECT_EQ(FeedLines(), 1);
    EXPECT_EQ(LogCount("last_DeathTimes koruma -- abc"), 1);
    zelto::DeathControlPanel::AddDeath("xyz");
    Frames(1);
    EXPECT_EQ(FeedLines(), 2) << "the guard is per nickname";
    // A second later the guard lets the same nick through again, while the two older lines are
    // still within their 3 s. That makes three.
    Seconds(1.0f);
    zelto::DeathControlPanel::AddDeath("abc");
    Frames(1);
    EXPECT_EQ(FeedLines(), 3);
    // The first two lines are now about 3.5 s old and gone, the third is 2.5 s old and stays. One
    // more second takes it past 3 s too.
    Seconds(2.5f);
    EXPECT_EQ(FeedLines(), 1) << "lines go after 3 s";
    Seconds(1.0f);
    EXPECT_EQ(FeedLines(), 0);
    EXPECT_FALSE(GameObject::Find("DeathFeed")->transform().Find("DeathItem")->gameObject().activeSelf())
        << "the template stays";
}

TEST_F(LevelParts, DeathFeedLineShowsTheNick) {
    RegisterMap("gameHighline");
    EnterGame();
    zelto::DeathControlPanel::AddDeath("Remote7");
    Frames(1);
    std::string shown;
    // Only one death was added, so the one active child is its line; the template is inactive and
    // skipped.
    for (Transform* t : GameObject::Find("DeathFeed")->transform().children())
        if (t->gameObject().activeSelf())
            shown = t->gameObject().GetComponentInChildren<engine::Text>(true)->text();
    EXPECT_EQ(shown, "Remote7");
}

// The own run's end in the feed: a fall is the nickname in the template's red, a finish (the fall
// path after a completed level) reads "<nick> finished" in green.
TEST_F(LevelParts, DeathFeedTellsAFinishFromAFall) {
    struct Case {
        bool finish;
        std::string text;
    };
    for (const Case& k : {Case{false, "Tester"}, Case{true, "Tester finished"}}) {
        SCOPED_TRACE(k.text);
        RegisterMap("gameHighline", MapSpec{.levelEnd = true, .levelEndAt = {0, 1, 20}});
        EnterGame();
        Seconds(1.1f);
        // A kinematic body is not pulled down by gravity, so the player stays exactly where the
        // next line puts it.
        body().isKinematic(true);
        // A finish is reached by standing on the level end, a fall by being 20 below the origin.
        playerObject().transform().position(k.finish ? Vector3{0, 1, 20} : Vector3{0, -20, 0});
        Seconds(1.1f);
        ASSERT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
        // Both endings raise the same fall event once, so only this flag tells them apart. It is
        // asserted before the text, so that a wrong ending is not mistaken for a wrong feed line.
        ASSERT_EQ(GameState::b_levelTamamlandi, k.finish);
        ASSERT_EQ(FeedLines(), 1);
        const Text* line = nullptr;
        for (Transform* t : GameObject::Find("DeathFeed")->transform().children())
            if (t->gameObject().activeSelf() && !t->gameObject().destroyed())
                line = t->gameObject().GetComponentInChildren<Text>(true);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), k.text);
        // The expected fall colour is read from the template, not written here, so restyling the
        // feed does not break the test.
        const Color fallColor =
            GameObject::Find("DeathFeed")->transform().Find("DeathItem")->gameObject().GetComponentInChildren<Text>(true)->color();
        EXPECT_EQ(line->color(), k.finish ? zelto::DeathControlPanel::FinishColor : fallColor);
        // If the two colours were equal, the check above would pass for either ending and prove
        // nothing.
        EXPECT_FALSE(zelto::DeathControlPanel::FinishColor == fallColor);
        // Gives the next case a fresh session. The order matters: ending on SetUp leaves a live
        // session for the TearDown that the test framework runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(LevelParts, StartBoxesPickTheNearestAndReportRemoteRespawns) {
    MapSpec m;
    // Three trigger boxes in a row, 20 apart along x, with the middle one close to the origin. The
    // player is therefore nearest to Start1 when the game begins.
    m.extra = [] {
        const Vector3 at[] = {{20, 0.5f, 0}, {0, 0.5f, 0.5f}, {-20, 0.5f, 0}};
        for (int k = 0; k < 3; ++k) {
            GameObject* box = GameObject::Create("Start" + std::to_string(k));
            box->transform().position(at[k]);
            auto* c = box->AddComponent<BoxCollider>();
            c->size({4, 2, 4});
            c->isTrigger(true);
            box->AddComponent<zelto::BaslangicKutu>();
        }
    };
    RegisterMap("gameHighline", m);
    // The session asks this hook whether an object is a remote player. False means it is not,
    // which keeps the local player and the scenery out; otherwise the nick is handed back through
    // the reference.
    zelto::GameManager::Links().remotePlayerNick = [](GameObject& go, std::string& nick) {
        if (go.name.rfind("Remote", 0) != 0) return false;
        nick = go.name == "RemoteUnnamed" ? "nickname" : go.name;
        return true;
    };
    EnterGame();
    Frames(2);
    // The list of boxes and the nearest one can be read from any of the boxes, so picking Start0
    // here has no influence on the result.
    auto* any = GameObject::Find("Start0")->GetComponent<zelto::BaslangicKutu>();
    ASSERT_TRUE(any->mesafekontrolyapildi);
    EXPECT_EQ(any->baslangicKutu->name(), "Start1");
    EXPECT_EQ(any->baslangiclar.size(), 3u);
    // Three boxes each measure three distances, 3 x 3 = 9 lines.
    EXPECT_EQ(LogCount("BaslangicKutu: Start"), 9) << "every box logs every distance";

    // Start0 and Start2 lie at exactly the same distance from here (Start1 farther): the first wins.
    playerObject().transform().position({0, 0.5f, -1000});
    any->EnYakiniSec();
    EXPECT_EQ(any->baslangicKutu->name(), "Start0") << "the first of equal distances";
    // Makes Start1 the nearest again. The remote checks below depend on it, as only an arrival in
    // the nearest box counts as a respawn.
    playerObject().transform().position({0, 0.5f, 0.5f});
    any->EnYakiniSec();
    ASSERT_EQ(any->baslangicKutu->name(), "Start1");

    // A collider makes the object touch the trigger, and the kinematic body lets it take part in
    // physics without falling out of the box.
    auto remote = [](const std::string& name, Vector3 at) {
        GameObject* r = GameObject::Create(name);
        r->transform().position(at);
        r->AddComponent<SphereCollider>();
        r->AddComponent<Rigidbody>()->isKinematic(true);
        return r;
    };
    remote("RemoteA", {0, 0.5f, 0.5f});
    remote("RemoteB", {20, 0.5f, 0});      // not the nearest box
    remote("RemoteUnnamed", {0, 0.5f, 0.5f});  // name not arrived yet
    Frames(3);
    // The feed's guard table is keyed by nick, so an entry shows that a death was reported.
    // RemoteA stands in the nearest box; RemoteB is in Start0, and the third has no real name to
    // list.
    EXPECT_EQ(zelto::DeathControlPanel::last_DeathTimes.count("RemoteA"), 1u);
    EXPECT_EQ(zelto::DeathControlPanel::last_DeathTimes.count("RemoteB"), 0u);
    EXPECT_EQ(zelto::DeathControlPanel::last_DeathTimes.count("nickname"), 0u);
}

TEST_F(LevelParts, WallOpensAfterItsCountdown) {
    MapSpec m;
    m.extra = [] {
        GameObject* wall = GameObject::Create("Wall");
        auto* anim = wall->AddComponent<Animator>();
        // The animator is off at first, because enabling it is how the wall opens when the count
        // ends.
        anim->enabled(false);
        GameObject* label = GameObject::Create("Label", &wall->transform());
        label->AddComponent<engine::Text>();
        wall->AddComponent<zelto::WallCountDown>()->CountDown = 3;
    };
    RegisterMap("gameHighline", m);
    EnterGame();
    auto* wall = GameObject::Find("Wall")->GetComponent<zelto::WallCountDown>();
    ASSERT_TRUE(wall->txtWallCountDown);
    EXPECT_EQ(wall->txtWallCountDown->text(), "3");
    // The extra 0.05 s puts each later check just after a tick: at 1.05 s the count is 2, at 2.05
    // s it is 1 and at 3.05 s it is 0.
    Seconds(1.05f);
    EXPECT_EQ(wall->txtWallCountDown->text(), "2");
    // Were the count restarted from 3 here, two more seconds would bring it only to 1, and the
    // check for 0 would fail.
    mode().StartGame();  // a new run does not restart it
    Seconds(1.0f);
    EXPECT_FALSE(wall->anim->enabled());
    Seconds(1.0f);
    EXPECT_EQ(wall->CountDown, 0);
    EXPECT_EQ(wall->txtWallCountDown->text(), "0");
    EXPECT_TRUE(wall->anim->enabled());
    Seconds(2.0f);
    EXPECT_EQ(wall->CountDown, 0) << "counting stops at 0";
}

TEST_F(LevelParts, PlatformsCarryThePlayerAndKnowEachOtherByName) {
    MapSpec m;
    m.extra = [] {
        // Chosen for the awkward names: two platforms share one, and another is called by the name
        // that means no platform.
        const std::pair<const char*, Vector3> platforms[] = {
            {"Lift", {10, 1, 10}}, {"Other", {-10, 1, 10}}, {"Lift", {10, 1, 30}}, {"-", {30, 1, 30}}};
        for (auto [name, at] : platforms) {
            GameObject* p = GameObject::Create(name);
            p->transform().position(at);
            auto* c = p->AddComponent<BoxCollider>();
            c->size({4, 2, 4});
            c->isTrigger(true);
            p->AddComponent<zelto::PlatformCatcher>();
        }
    };
    RegisterMap("gameHighline", m);
    EnterGame();
    ASSERT_TRUE(zelto::PlatformCatcher::i);
    // Four platforms leave three keys, as the two Lifts share an entry. The keys are in sorted
    // order, and \"-\" is listed even though looking it up gives nothing.
    EXPECT_EQ(zelto::PlatformCatcher::i->platforms_keys, (std::vector<std::string>{"-", "Lift", "Other"}));
    GameObject* lift = zelto::PlatformCatcher::Platform("Lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_FLOAT_EQ(lift->transform().position().z, 30.0f) << "the later of two same-named platforms";
    EXPECT_EQ(zelto::PlatformCatcher::Platform("-"), nullptr) << "\"-\" names no platform, even one called so";
    EXPECT_EQ(zelto::PlatformCatcher::Platform("Nope"), nullptr);

    // Without gravity the player stays inside the trigger of the second Lift, so the parenting
    // seen below comes from the overlap alone.
    body().isKinematic(true);
    playerObject().transform().position({10, 1, 30});
    Frames(2);
    EXPECT_EQ(playerObject().transform().parent(), &lift->transform());
    // The player is now a child of the platform, so moving the platform by 2 takes its world x
    // from 10 to 12 without touching the player.
    lift->transform().position({12, 1, 30});
    EXPECT_FLOAT_EQ(playerObject().transform().position().x, 12.0f) << "carried";
    // Outside all four triggers; leaving the platform has to detach the player, or it would go on
    // moving with it.
    playerObject().transform().position({-30, 1, 0});
    Frames(2);
    EXPECT_EQ(playerObject().transform().parent(), nullptr);
}

TEST_F(LevelParts, RemoteBodyAnimation) {
    RegisterMap("gameHighline", MapSpec{.extra = [] {
        GameObject* model = GameObject::Create("RemoteModel");
        model->transform().position({20, 0.5f, 20});
        model->AddComponent<Animator>()->controller(BodyController());
        model->AddComponent<zelto::MpGroundCheck>();
    }});
    EnterGame();
    auto* mp = GameObject::Find("RemoteModel")->GetComponent<zelto::MpGroundCheck>();
    auto* anim = mp->anim.get();
    ASSERT_NE(anim, nullptr);

    // Movement is the difference between two successive reports, given both in world and in local
    // coordinates. The first pair sets the starting point, the second moves by 0.005, which is
    // below the 0.01 needed to run.
    mp->SetPosition(20, 0.5f, 20);
    mp->SetLocalPosition(20, 0.5f, 20);
    mp->SetPosition(20, 0.5f, 20.005f);
    mp->SetLocalPosition(20, 0.5f, 20.005f);
    Frames(1);
    EXPECT_TRUE(anim->GetBool("isIdle")) << "standing still";
    EXPECT_FALSE(anim->GetBool("isRunning"));
    EXPECT_NEAR(anim->GetFloat("speed"), 0.0f, 0.05f);

    // From 20.005 to 19.8 is a step of -0.205; at 7.5 per unit that gives a speed of about -1.5.
    mp->SetPosition(20, 0.5f, 19.8f);  // backwards (the model faces +z)
    mp->SetLocalPosition(20, 0.5f, 19.8f);
    Frames(1);
    EXPECT_TRUE(anim->GetBool("isRunning"));
    EXPECT_LT(anim->GetFloat("speed"), -1.0f);

    // The last reported movement is still a running one, so being in the air has to overrule it.
    mp->transform().position({20, 5, 20});  // in the air
    Frames(1);
    EXPECT_TRUE(anim->GetBool("isJumping"));
    EXPECT_FALSE(anim->GetBool("isRunning"));
}

TEST_F(LevelParts, LocalBodyAnimationPrefersTheGroundRay) {
    RegisterMap("gameHighline", MapSpec{.extra = [] {
        GameObject* model = GameObject::Create("MapTpsModel");
        model->transform().position({20, 0.5f, 20});
        model->AddComponent<Animator>()->controller(BodyController());
        model->AddComponent<zelto::TpsGroundCheck>();
    }});
    EnterGame();
    auto* tps = GameObject::Find("MapTpsModel")->GetComponent<zelto::TpsGroundCheck>();
    zelto::RigidbodyFirstPersonController& c = *GameState::playerRigidBody;
    // The controller claims to be in mid-jump while the model stands near the ground. The two
    // sources disagree on purpose, to show which one wins.
    c.m_IsGrounded = false;
    c.m_Jumping = true;
    c.mag = 8.0f;
    c.mag2 = 0.0f;
    c.input_y = 1.0f;
    // Called directly, not by running frames, so the controller gets no frame in which to replace
    // the values set above.
    tps->Update();
    EXPECT_TRUE(tps->anim->GetBool("isRunning")) << "ground within 1.1 below the model";
    EXPECT_FALSE(tps->anim->GetBool("isJumping"));
    EXPECT_FLOAT_EQ(tps->anim->GetFloat("speed"), 8.0f * 0.15f);

    GameState::b_SurfModeAnim = true;
    tps->Update();
    EXPECT_TRUE(tps->anim->GetBool("isSurfMode"));
    EXPECT_TRUE(tps->anim->GetBool("isJumping")) << "surfing follows the controller's ground flag";
    GameState::b_SurfModeAnim = false;

    c.input_y = -1.0f;
    tps->Update();
    EXPECT_LT(tps->anim->GetFloat("speed"), 0.0f) << "backwards";
    // With mag2 already 0, no movement is left from either source and the body goes idle, although
    // back is still held.
    c.mag = 0.0f;
    tps->Update();
    EXPECT_TRUE(tps->anim->GetBool("isIdle"));
}

TEST_F(LevelParts, LocalBodyAnimationRuleTable) {
    // The model stands 0.5 above the ground (the ray finds it within 1.1) or 3 above (it does not).
    RegisterMap("gameHighline", MapSpec{.extra = [] {
        GameObject* model = GameObject::Create("MapTpsModel");
        model->transform().position({20, 0.5f, 20});
        model->AddComponent<Animator>()->controller(BodyController());
        model->AddComponent<zelto::TpsGroundCheck>();
    }});
    EnterGame();
    auto* tps = GameObject::Find("MapTpsModel")->GetComponent<zelto::TpsGroundCheck>();
    zelto::RigidbodyFirstPersonController& c = *GameState::playerRigidBody;
    // The first group is the input: model height, the controller's flags and the surf mode, then
    // its two movement values and the forward axis. The last three fields are the expected output.
    // Idle has no field, since it is expected to be the opposite of running.
    struct Case {
        const char* name;
        float height;
        bool grounded, jumping, jumpRequested, surf;
        float mag, mag2, inputY;
        bool running, jumpingOut;
        float speed;
    };
    // Plain movement gives 8 x 0.15 = 1.2. Ground is known from the ray or, failing that, from the
    // controller, and running needs one of them outside surf mode. The surf row with the ground
    // flag off is the only one that expects running and jumping together: there the ray still
    // allows the run, but the jump follows the flag.
    const Case cases[] = {
        {"ray, grounded, running", 0.5f, true, false, false, false, 8, 0, 1, true, false, 1.2f},
        {"ray, standing: not running", 0.5f, true, false, false, false, 0, 0, 1, false, false, 0.0f},
        {"no ray, a jump requested", 3.0f, true, false, true, false, 8, 0, 1, false, true, 1.2f},
        {"no ray, airborne", 3.0f, false, false, false, false, 8, 0, 1, false, true, 1.2f},
        {"ray beats the controller's jump", 0.5f, false, true, false, false, 8, 0, 1, true, false, 1.2f},
        {"no ray, grounded, nudging: runs at the nudge's speed", 3.0f, true, false, false, false, 0, 0.1f, 1, true, false, 1.0f},
        {"no ray, airborne, nudging: no run", 3.0f, false, false, false, false, 0, 0.1f, 1, false, true, 1.0f},
        {"no forward input: speed stays positive", 0.5f, true, false, false, false, 8, 0, 0, true, false, 1.2f},
        {"back held: negative speed", 0.5f, true, false, false, false, 8, 0, -1, true, false, -1.2f},
        {"surf: jumping follows the ground flag", 0.5f, false, true, false, true, 8, 0, 1, true, true, 1.2f},
        {"surf, grounded: not jumping", 0.5f, true, true, false, true, 8, 0, 1, true, false, 1.2f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Every input is written again in each round, so no row inherits a value from the one
        // before and rows can be added or moved freely.
        tps->transform().position({20, k.height, 20});
        c.m_IsGrounded = k.grounded;
        c.m_Jumping = k.jumping;
        c.m_Jump = k.jumpRequested;
        c.mag = k.mag;
        c.mag2 = k.mag2;
        c.input_y = k.inputY;
        GameState::b_SurfModeAnim = k.surf;
        tps->Update();
        EXPECT_EQ(tps->anim->GetBool("isSurfMode"), k.surf);
        EXPECT_EQ(tps->anim->GetBool("isRunning"), k.running);
        EXPECT_EQ(tps->anim->GetBool("isIdle"), !k.running);
        EXPECT_EQ(tps->anim->GetBool("isJumping"), k.jumpingOut);
        EXPECT_NEAR(tps->anim->GetFloat("speed"), k.speed, 1e-4f);
    }
    // The flag is global, so it is cleared here before anything else can read it.
    GameState::b_SurfModeAnim = false;
}

TEST_F(LevelParts, RemoteBodyAnimationRuleTable) {
    RegisterMap("gameHighline", MapSpec{.extra = [] {
        GameObject* model = GameObject::Create("RemoteModel");
        model->transform().position({20, 0.5f, 20});
        model->AddComponent<Animator>()->controller(BodyController());
        model->AddComponent<zelto::MpGroundCheck>();
    }});
    EnterGame();
    auto* mp = GameObject::Find("RemoteModel")->GetComponent<zelto::MpGroundCheck>();
    auto* anim = mp->anim.get();
    ASSERT_NE(anim, nullptr);
    // One update's movement in world (position) and in the parent's frame (local position); the
    // model faces +z. On a platform the two differ.
    struct Case {
        const char* name;
        float dWorldZ, dLocalZ;
        bool idle, running;
        float speed;
    };
    // The smaller of the two movements counts, times 7.5, with the sign of the local one. World
    // 0.02 and local 0.3 give 0.02 x 7.5 = 0.15; world -0.3 and local 0.2 give +1.5. A rider
    // standing on a platform has no local movement and so stays idle.
    const Case cases[] = {
        {"creeping below 0.01: idle", 0.005f, 0.005f, true, false, 0.005f * 7.5f},
        {"forward", 0.2f, 0.2f, false, true, 1.5f},
        {"backwards: negative", -0.2f, -0.2f, false, true, -1.5f},
        {"carried by a platform, standing on it: idle", 0.3f, 0.0f, true, false, 0.0f},
        {"the smaller movement counts", 0.02f, 0.3f, false, true, 0.15f},
        {"the sign follows the local movement", -0.3f, 0.2f, false, true, 1.5f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The first pair of reports is the starting point and the second the movement. Starting
        // afresh in each round keeps the jump back from the previous row out of the result. World
        // and local start at different places, so mixing them up would show as a huge step.
        mp->SetPosition(20, 0.5f, 20);
        mp->SetLocalPosition(1, 0.5f, 1);
        mp->SetPosition(20, 0.5f, 20 + k.dWorldZ);
        mp->SetLocalPosition(1, 0.5f, 1 + k.dLocalZ);
        mp->Update();
        EXPECT_EQ(anim->GetBool("isIdle"), k.idle);
        EXPECT_EQ(anim->GetBool("isRunning"), k.running);
        EXPECT_FALSE(anim->GetBool("isJumping"));
        EXPECT_NEAR(anim->GetFloat("speed"), k.speed, 1e-3f);
    }
    // 3 above the ground: the ray (10 long) hits, but beyond 1.1: airborne.
    mp->transform().position({20, 3.0f, 20});
    // The last row left a running movement behind, so isRunning turning false here is due to the
    // height alone.
    mp->Update();
    EXPECT_TRUE(anim->GetBool("isJumping"));
    EXPECT_FALSE(anim->GetBool("isRunning"));
}

}  // namespace sessiontest

namespace sessiontest {

// The player's own body: a ground check on the third-person model drives its animator while the
// player runs, jumps and lands.
TEST_F(LevelParts, PlayerBodyAnimatesJumpAndLanding) {
    RegisterMap("gameHighline");
    EnterGame();
    // This test adds no model of its own but uses the one under the player, with its real
    // controller, so played states can be checked as well as parameters.
    Transform* model = playerObject().transform().Find("TpsModel");
    ASSERT_NE(model, nullptr);
    auto* check = model->gameObject().GetComponent<zelto::TpsGroundCheck>();
    ASSERT_NE(check, nullptr);
    Animator* anim = check->anim.get();
    ASSERT_NE(anim, nullptr);
    // The check has to drive the animator on the visible model; another one would take the
    // parameters without moving the body.
    ASSERT_EQ(anim, model->gameObject().GetComponent<Animator>());
    Seconds(0.5f);
    EXPECT_FALSE(anim->GetBool("isJumping")) << "standing on the ground";
    EXPECT_TRUE(anim->GetBool("isIdle"));
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle");

    input_->Key(KeyCode::W, true);
    Seconds(0.6f);
    EXPECT_TRUE(anim->GetBool("isRunning"));
    EXPECT_GT(anim->GetFloat("speed"), 0.0f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Run");

    // The key is held for two frames and then released, so the jump is a single press and not
    // repeated after landing.
    input_->Key(KeyCode::Space, true);
    Frames(2);
    input_->Key(KeyCode::Space, false);
    bool airborne = false, landed = false, jumpPose = false;
    float lean = 0;
    // Waits for isJumping to go on and then off again. Landing counts only after the airborne
    // phase, because the jump may not show in the first frame. The limit of 150 frames ends the
    // loop if it never lands, and the checks below then fail.
    for (int f = 0; f < 150 && !landed; ++f) {
        Frames(1);
        if (anim->GetBool("isJumping")) {
            airborne = true;
            EXPECT_FALSE(anim->GetBool("isRunning"));
            // The animator takes the parameters at its next update.
            jumpPose = jumpPose || anim->GetCurrentStateInfo().name == "Jump";
            // The largest lean of the whole jump is kept, since the pose changes from frame to
            // frame.
            lean = std::max(lean, model->localEulerAngles().x);
        } else if (airborne) {
            landed = true;
        }
    }
    EXPECT_TRUE(airborne) << "the jump shows as jumping";
    EXPECT_TRUE(jumpPose) << "and plays the jump";
    EXPECT_GT(lean, 5.0f) << "which leans the body";
    EXPECT_TRUE(landed) << "and the landing ends it";
    // Forward is still held, so after some frames for the animator to catch up the body should be
    // running again.
    Frames(10);
    EXPECT_TRUE(anim->GetBool("isRunning"));
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Run");
    input_->Key(KeyCode::W, false);
}

}  // namespace sessiontest
