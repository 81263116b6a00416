/*
 * Covers engine services that need little or no scene: transform parenting, rotation maths, random
 * draws, the main-thread queue, the log and the JSON depth check. There is no fixture, so tests
 * that use objects or ticks call Engine::Reset themselves. The random seed, the log switch and the
 * captured lines are global too, and a test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

using namespace engine;

TEST(Transforms, ParentingKeepsTheWorldPose) {
    Engine::Reset();
    auto* p = GameObject::Create("p");
    p->transform().position({10, 0, 0});
    p->transform().rotation(Quaternion::Euler(0, 90, 0));
    p->transform().localScale({2, 2, 2});
    auto* c = GameObject::Create("c");
    c->transform().position({10, 0, 5});
    // The child stays at (10, 0, 5) in the world, so its local position is derived: the offset (0,
    // 0, 5) turned back by 90 degrees of yaw is (-5, 0, 0), and dividing by the parent's scale of
    // 2 gives (-2.5, 0, 0).
    c->transform().SetParent(&p->transform());
    EXPECT_NEAR(c->transform().position().z, 5.0f, 1e-4);
    EXPECT_NEAR(c->transform().position().x, 10.0f, 1e-4);
    // local is expressed in the parent's rotated, scaled frame
    EXPECT_NEAR(c->transform().localPosition().x, -2.5f, 1e-4);
    p->transform().position({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0.0f, 1e-4) << "children follow the parent";
    // The parent's scale of 2 was balanced by a local scale of 0.5; leaving it must put the world
    // scale of 1 back into the local one.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().z, 5.0f, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 1.0f, 1e-4) << "scale is kept in world terms";
    // A cycle is refused.
    p->transform().SetParent(&c->transform());
    // p already hangs below c, so this request would close a loop; c keeps its null parent.
    c->transform().SetParent(&p->transform());
    EXPECT_EQ(c->transform().parent(), nullptr);
    Engine::Reset();
}

TEST(MathTest, EulerRoundTripAndDirections) {
    struct Case {
        Vector3 e;
    };
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 45, 5}, Vector3{80, 0, 0}}) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        // Different angle triples can describe the same rotation, so the rebuilt quaternions are
        // compared and not the angles.
        Quaternion q2 = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(q, q2), 0.05f) << e;
    }
    EXPECT_NEAR((Quaternion::Euler(0, 90, 0) * Vector3::forward()).x, 1.0f, 1e-5);
    EXPECT_NEAR((Quaternion::Euler(-90, 0, 0) * Vector3::forward()).y, 1.0f, 1e-5) << "negative pitch looks up";
    // Equal x and z parts point halfway between +z and +x, which is a yaw of 45 degrees.
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    EXPECT_NEAR(look.eulerAngles().y, 45.0f, 1e-3);
}

TEST(RandomTest, RangesAndEnds) {
    Random::Seed(42);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        // The integer range leaves out its upper end, while Value() below may return both 0 and 1.
        ASSERT_LT(v, 7);
        // With four possible values, 10000 draws make missing the minimum practically impossible.
        sawMin |= v == 3;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range yields its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(7);
    int a = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a) << "seeding reproduces draws";
}

TEST(MainThreadQueueTest, PostsFromOtherThreadsRunOnDrainInOrder) {
    Engine::Reset();
    std::vector<int> seen;
    std::thread t([] {
        for (int i = 0; i < 100; ++i) MainThreadQueue::Post([i] {});
    });
    // Joining first puts all 100 posts from the other thread in the queue before the three below.
    // Those 100 do nothing; the order is checked on the three.
    t.join();
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&seen, i] { seen.push_back(i); });
    // Post just queues, even on the main thread; the tick runs the tasks.
    EXPECT_TRUE(seen.empty());
    Engine::Tick(0.01f);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
}

TEST(LogTest, SwitchSilencesOutputButCaptureKeepsLines) {
    Log::ClearCaptured();
    Log::Enabled(false);
    Log::Warning("quiet line");
    Log::Enabled(true);
    Log::Error("loud line");
    auto lines = Log::Captured();
    ASSERT_GE(lines.size(), 2u);
    // Counted from the end, so extra lines captured earlier would not shift the check.
    EXPECT_EQ(lines[lines.size() - 2].text, "quiet line");
    EXPECT_EQ(lines.back().level, LogLevel::Error);
    EXPECT_STREQ(LogLevelName(LogLevel::Warning), "warning");
}

TEST(JsonDepthTest, CountsBracketsOutsideStringsOnly) {
    // at is the byte offset of the first bracket that goes past max, and is compared only when the
    // text is too deep. In the second row the fourth bracket, at offset 3, exceeds a limit of 3.
    struct Case {
        std::string text;
        size_t max;
        bool tooDeep;
        size_t at;
    } cases[] = {
        {"[[[]]]", 3, false, 0},
        {"[[[[]]]]", 3, true, 3},
        {R"({"a":{"b":[1]}})", 3, false, 0},
        {R"({"a":{"b":[{}]}})", 3, true, 11},
        {R"(["[[[[[[", "{{{{"])", 1, false, 0},           // brackets in strings
        {R"(["\"[[[[", [[[]]]])", 3, true, 13},         // an escaped quote does not end the string
        {R"(["\\", [[[]]]])", 3, true, 9},               // an escaped backslash does
        {"[][][][][][]", 1, false, 0},                  // siblings, not nesting
        {"]]]][[[", 3, false, 0},                        // closers before openers do not go negative
        {std::string(100000, '[') + std::string(100000, ']'), kMaxJsonDepth, true, kMaxJsonDepth},
    };
    for (auto& c : cases) {
        size_t at = 0;
        // The text is cut to 40 characters in messages because the last row is 200000 long.
        EXPECT_EQ(JsonTooDeep(c.text, c.max, &at), c.tooDeep) << c.text.substr(0, 40);
        if (c.tooDeep) {
            EXPECT_EQ(at, c.at) << c.text.substr(0, 40);
        }
    }
}
