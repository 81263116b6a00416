// Per-level physics tuning: the configuration record, the copy onto the controller and the world
// every frame, the surf flags, and a level without configuration.
#include "MovementFixture.h"
#include "movement/LevelFizikConfig.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::Json;
using zelto::GameState;
using zelto::LevelFizikConfig;

namespace {
// Builds a scene document: a ground box with its centre at y = -0.5 and a height of 1, so its top
// is at y = 0, an object carrying the LevelFizik component, and the player one metre up.
Json Level(const Json& config) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"}, {"position", {0, -0.5, 0}}, {"shape", "box"}, {"size", {100, 1, 100}},
                       {"collider", true}});
    Json lf = {{"type", "LevelFizik"}};
    // A null config leaves the key out altogether. That differs from an empty object, which is a
    // present configuration with every value at its default.
    if (!config.is_null()) lf["levelFizik"] = config;
    objects.push_back({{"name", "LevelFizik"}, {"components", Json::array({lf})}});
    objects.push_back({{"name", "Player"}, {"prefab", "player"}, {"position", {0, 1, 0}}});
    return {{"objects", objects}};
}
}  // namespace

TEST(LevelFizikConfigRecord, DefaultsReadingAndBadFields) {
    engine::Log::StartCapture();
    // Lines captured before this point are dropped, so the Contains checks below can match only
    // what this test caused.
    engine::Log::ClearCaptured();
    auto c = LevelFizikConfig::FromJson(Json::object(), "lvl");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->SurfModeAnim);
    EXPECT_FALSE(c->SurfModeFizik);
    EXPECT_FLOAT_EQ(c->BunnyMaxHiz, 14);
    EXPECT_FLOAT_EQ(c->SurfMaxHiz, 16);
    EXPECT_FLOAT_EQ(c->BunnyMaxHizTap, 20);
    EXPECT_FLOAT_EQ(c->SurfSlideMaxSpeed, 14);
    EXPECT_FLOAT_EQ(c->BunnyArtisHizi, 80);
    EXPECT_FLOAT_EQ(c->BunnysizYavaslamaHizi, 55);
    EXPECT_FLOAT_EQ(c->HavadaGazKesme, 0.99f);
    EXPECT_FLOAT_EQ(c->JumpForce, 45);
    EXPECT_FLOAT_EQ(c->Gravity, 9.8f);
    EXPECT_FLOAT_EQ(c->YerdeMaxHiz, 8);
    EXPECT_FLOAT_EQ(c->MaxHizY, 15);
    EXPECT_FLOAT_EQ(c->SurfMaxHizDikey, 16);
    EXPECT_FLOAT_EQ(c->Don180MaxHiz, 8);
    EXPECT_FLOAT_EQ(c->YerdeHizlanma, 0.1f);
    EXPECT_FLOAT_EQ(c->YerdeYavaslama, 0.1f);

    // Four kinds of key in one record: a number written as an integer for a float field, a flag, a
    // known name with a string for a number, and a misspelled name.
    auto d = LevelFizikConfig::FromJson({{"YerdeMaxHiz", 10}, {"SurfModeFizik", true}, {"Gravity", "heavy"},
                                         {"Gravty", 3}},
                                        "lvl");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->YerdeMaxHiz, 10);
    EXPECT_TRUE(d->SurfModeFizik);
    EXPECT_FLOAT_EQ(d->Gravity, 9.8f) << "a wrong type keeps the default";
    EXPECT_TRUE(engine::Log::Contains("'Gravity' has the wrong type"));
    // The unknown key is named in the log and its 3 goes nowhere: Gravity still reads 9.8 above.
    EXPECT_TRUE(engine::Log::Contains("Gravty"));
    // A root that is not an object gives an empty result, not a record of defaults, so callers
    // have to test it before use.
    EXPECT_FALSE(LevelFizikConfig::FromJson(Json::array(), "lvl"));
    // The two values that differ from the defaults, YerdeMaxHiz 10 and SurfModeFizik true, must
    // survive being written and read again.
    EXPECT_EQ(LevelFizikConfig::FromJson(d->ToJson(), "again")->ToJson(), d->ToJson());
}

// Each of the fifteen numbers differs from the record's default, so a field still holding its
// default cannot pass for one that was copied.
TEST_F(MovementFixture, TuningIsCopiedEveryFrame) {
    BuildScene(Level({{"YerdeMaxHiz", 9}, {"BunnyMaxHiz", 13}, {"MaxHizY", 12}, {"BunnyMaxHizTap", 19},
                      {"SurfMaxHiz", 17}, {"SurfMaxHizDikey", 6}, {"Don180MaxHiz", 7}, {"YerdeHizlanma", 0.2},
                      {"YerdeYavaslama", 0.3}, {"JumpForce", 50}, {"SurfSlideMaxSpeed", 11}, {"BunnyArtisHizi", 70},
                      {"BunnysizYavaslamaHizi", 40}, {"HavadaGazKesme", 0.95}, {"Gravity", 12}}),
               "tuned");
    Frames(1);
    auto& c = player();
    EXPECT_FLOAT_EQ(c.YerdeMaxHiz, 9);
    EXPECT_FLOAT_EQ(c.BunnyMaxHiz, 13);
    EXPECT_FLOAT_EQ(c.MaxHizY, 12);
    EXPECT_FLOAT_EQ(c.BunnyMaxHizTap, 19);
    EXPECT_FLOAT_EQ(c.SurfMaxHiz, 17);
    EXPECT_FLOAT_EQ(c.SurfMaxHizDikey, 6);
    EXPECT_FLOAT_EQ(c.Don180MaxHiz, 7);
    EXPECT_FLOAT_EQ(c.YerdeHizlanma, 0.2f);
    EXPECT_FLOAT_EQ(c.YerdeYavaslama, 0.3f);
    // JumpForce ends up in the nested movementSettings, while the other controller values checked
    // here sit directly on the controller.
    EXPECT_FLOAT_EQ(c.movementSettings.JumpForce, 50);
    EXPECT_FLOAT_EQ(c.SurfSlideMaxSpeed, 11);
    EXPECT_FLOAT_EQ(c.BunnyArtisHizi, 70);
    EXPECT_FLOAT_EQ(c.BunnysizYavaslamaHizi, 40);
    EXPECT_FLOAT_EQ(c.HavadaGazKesme, 0.95f);
    // The level gives gravity as a positive size and the world wants a vector: 12 becomes y = -12.
    EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -12.0f);
    // Steering values are not part of the level.
    EXPECT_FLOAT_EQ(c.DonmeHizi, 100);
    // A value written by another part lasts until the next frame.
    c.MaxHizY = 15;
    Frames(1);
    EXPECT_FLOAT_EQ(c.MaxHizY, 12);
}

TEST_F(MovementFixture, SurfFlags) {
    struct Case {
        bool anim, fizik;
        zelto::OyunMode mode;
        bool wantAnim, wantFizik;
    };
    // The first three modes leave the level's flags as they are. In the last row both flags are
    // off and the mode alone turns them on.
    const Case cases[] = {
        {false, false, zelto::OyunMode::Casual, false, false},
        {true, false, zelto::OyunMode::Casual, true, false},
        {false, true, zelto::OyunMode::Parkour, false, true},
        {false, false, zelto::OyunMode::Surf, true, true},  // Surf mode forces both
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.anim << k.fizik << zelto::EnumToString(k.mode));
        GameState::OyunMode = k.mode;
        BuildScene(Level({{"SurfModeAnim", k.anim}, {"SurfModeFizik", k.fizik}}), "surf");
        // The flags reach GameState during a frame, so one has to run between building the scene
        // and the checks.
        Frames(1);
        // The stored b_ flags keep the level's own values; only the functions below take the mode
        // into account. In the Surf row the stored flag is false while the function answers true.
        EXPECT_EQ(GameState::b_SurfModeAnim, k.anim);
        EXPECT_EQ(GameState::b_SurfModeFizik, k.fizik);
        EXPECT_EQ(GameState::SurfModeAnim(), k.wantAnim);
        EXPECT_EQ(GameState::SurfModeFizik(), k.wantFizik);
    }
}

TEST_F(MovementFixture, GravityZeroFloatsThePlayer) {
    BuildScene(Level({{"Gravity", 0}}), "float");
    // The level's zero has to reach the world before the player is lifted, or the first steps
    // would still pull it down.
    Frames(2);
    body().position({0, 10, 0});
    // Lifting does not clear the speed, so it is zeroed here; any later change of height would
    // then come from gravity.
    body().velocity({});
    // 50 frames of 0.02 s make one second. At the default 9.8 the player would drop nearly 5 m,
    // far outside the tolerance of a millimetre.
    Frames(50);
    EXPECT_NEAR(player().transform().position().y, 10.0f, 1e-3f);
    EXPECT_FALSE(player().Grounded());
}

TEST_F(MovementFixture, ALevelWithoutConfigurationLogsEveryFrameAndKeepsTheTuning) {
    // Both flags are raised beforehand so that the last two checks can see them lowered although
    // the level configures nothing.
    GameState::b_SurfModeFizik = true;
    GameState::b_SurfModeAnim = true;
    BuildScene(Level(nullptr), "bare");
    // Set after the scene is built, to a value that is not the default 9.8, so that an overwrite
    // during the frames would show.
    engine::Physics::gravity({0, -3, 0});
    // Messages logged while the scene was loading must not enter the count, which expects exactly
    // one per frame.
    engine::Log::ClearCaptured();
    Frames(3);
    int errors = 0;
    for (auto& e : engine::Log::Captured())
        if (e.level == engine::LogLevel::Error && e.text == "levelFizik == null bare") ++errors;
    EXPECT_EQ(errors, 3);
    // 0 here and 25 below differ from the record's defaults of 80 and 16, which shows that no
    // default record was copied in place of the missing one.
    EXPECT_FLOAT_EQ(player().BunnyArtisHizi, 0) << "the controller's own value";
    EXPECT_FLOAT_EQ(player().SurfMaxHiz, 25);
    EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -3.0f);
    EXPECT_FALSE(GameState::b_SurfModeFizik);
    EXPECT_FALSE(GameState::b_SurfModeAnim);
}

TEST_F(MovementFixture, LiftedVerticalCapLetsAPadLaunchHigher) {
    BuildScene(Level(Json::object()), "pad");
    Frames(2);
    // Five metres up the player is clear of the ground, so the vertical speed is not altered by a
    // contact.
    body().position({0, 5, 0});
    body().velocity({0, 25, 0});
    Frames(1);
    // An empty configuration still brings the default MaxHizY of 15, which cuts the 25 within one
    // frame.
    EXPECT_LE(body().velocity().y, 15.0f);
    zelto::LevelFizik::MaxHizYDisabled = true;
    // The speed is set again because the previous frame capped it. With the cap lifted only
    // gravity acts: 25 - 9.8 x 0.02 is about 24.8, hence the bound of 24.
    body().velocity({0, 25, 0});
    Frames(1);
    EXPECT_GT(body().velocity().y, 24.0f);
}
