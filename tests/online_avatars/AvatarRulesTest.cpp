// The rules of an avatar's glide, cape, effect and plate fade, without a scene.
#include <gtest/gtest.h>

#include <string>

#include "online/NetworkPlayer.h"

namespace zelto::test {
namespace {

using engine::Vector3;

struct GlideCase {
    const char* what;
    Vector3 target;
    float dt;
    bool onPlatform;
    bool jumps;
    float share;  // of the horizontal gap covered this frame (1 for a jump)
    float shareY;
};

// At 8 or more the avatar jumps. Below that the horizontal share is 5 times the frame time on open
// ground and 1 times on a platform, capped at 0.45, and the vertical share is double. A frame of
// 0.05 s gives 0.25 and 0.5; a frame of 1 s hits the cap in both cases.
TEST(AvatarGlide, JumpsWhenFarBehindElseCoversACappedShare) {
    const GlideCase cases[] = {
        {"10 away: jump", {10, 0, 0}, 1 / 60.0f, false, true, 1, 1},
        {"exactly interpDistance: jump", {8, 0, 0}, 1 / 60.0f, false, true, 1, 1},
        {"just inside: glide", {7.99f, 0, 0}, 1 / 60.0f, false, false, 5 / 60.0f, 10 / 60.0f},
        {"3 away, long frame: capped at 45 %", {3, 0, 0}, 1.0f, false, false, 0.45f, 0.9f},
        {"3 away on a platform, long frame", {3, 0, 0}, 1.0f, true, false, 0.45f, 0.9f},
        {"60 fps open ground", {2, 2, 2}, 1 / 60.0f, false, false, 5 / 60.0f, 10 / 60.0f},
        {"60 fps on a platform", {2, 2, 2}, 1 / 60.0f, true, false, 1 / 60.0f, 2 / 60.0f},
        {"vertical gap: twice the share", {0, 4, 0}, 0.05f, false, false, 0.25f, 0.5f},
        {"10 away on a platform: jump", {0, 0, -10}, 1 / 60.0f, true, true, 1, 1},
    };
    // Starting at the origin makes the target equal to the gap, so the expected position is simply
    // target times share.
    const Vector3 cur{0, 0, 0};
    for (const auto& c : cases) {
        bool jumped = false;
        const Vector3 p = NetworkPlayer::GlideStep(cur, c.target, c.dt, c.onPlatform, 8.0f, jumped);
        EXPECT_EQ(jumped, c.jumps) << c.what;
        EXPECT_NEAR(p.x, c.target.x * c.share, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, c.target.z * c.share, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.target.y * c.shareY, 1e-4f) << c.what;
    }
}

TEST(AvatarGlide, ANegativeFrameTimeDoesNotMoveBackwards) {
    // Starts as true so that the check below proves GlideStep writes the flag even when it does
    // not jump.
    bool jumped = true;
    // Without a lower limit, -1 s times 5 would be a share of -5 and put x at -15.
    const Vector3 p = NetworkPlayer::GlideStep({0, 0, 0}, {3, 3, 3}, -1.0f, false, 8.0f, jumped);
    EXPECT_FALSE(jumped);
    EXPECT_EQ(p, (Vector3{0, 0, 0}));
}

TEST(AvatarCape, TheTextNamesAMaterialModuloTheCount) {
    const struct {
        const char* text;
        // The number modulo the count, with -1 for no cape. 25 of 20 gives 5, while 20 of 20
        // leaves 0, which also means none. The whole text must be digits, so "3x" is not read as
        // 3, and a count of 0 must not reach the division.
        int count, material;
    } cases[] = {
        {"25", 20, 5},   {"20", 20, -1}, {"0", 20, -1}, {"abc", 20, -1}, {"", 20, -1},
        {"2.5", 20, -1}, {"-3", 20, -1}, {"21", 20, 1}, {"7", 0, -1},    {"3x", 20, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkPlayer::CapeMaterial(c.text, c.count), c.material) << '"' << c.text << "\" of " << c.count;
}

TEST(AvatarEffect, TheTextNamesAChildFromOne) {
    const struct {
        const char* text;
        // Texts count from one and children from zero, so "3" is child 2. -1 means no effect, as
        // for "-".
        int child;
    } cases[] = {{"3", 2}, {"1", 0}, {"0", -1}, {"-2", -1}, {"x", -1}, {"-", -1}};
    for (const auto& c : cases) EXPECT_EQ(NetworkPlayer::EffectChild(c.text), c.child) << '"' << c.text << '"';
}

TEST(AvatarPlate, FullUpCloseFadedFarOff) {
    EXPECT_FLOAT_EQ(NetworkPlayer::PlateAlpha(2), 1.0f);
    EXPECT_FLOAT_EQ(NetworkPlayer::PlateAlpha(NetworkPlayer::kFadeStart), 1.0f);
    // Built from the constants, so the half-way check still holds when the fade distances are
    // changed.
    const float mid = NetworkPlayer::PlateAlpha((NetworkPlayer::kFadeStart + NetworkPlayer::kFadeEnd) / 2);
    EXPECT_NEAR(mid, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(NetworkPlayer::PlateAlpha(NetworkPlayer::kFadeEnd + 5), 0.0f);
}

}  // namespace
}  // namespace zelto::test
