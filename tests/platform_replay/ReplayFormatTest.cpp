#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/replay/ReplayFormat.h"

namespace {
using namespace engine;

ReplayFrame Frame(float dt) {
    ReplayFrame f;
    f.dt = dt;
    return f;
}

// A run touching every field: unit and raw time steps, fractional finger travel, scaled mouse
// counts beside a delta that is no multiple of the scale, a screen change, events.
Replay Sample() {
    Replay r;
    r.mouseScale = 0.3f;
    r.header = {{"scene", "gameHighline"}};
    ReplayFrame a = Frame(1.0f / 60);
    a.input.held.set(static_cast<size_t>(KeyCode::W));
    a.input.buttons = {{"Jump", true}};
    a.input.axes = {{"LeftX", -0.37f}};
    a.input.touches.push_back(Touch{11, {960.0f, 360.0f}, {}, TouchPhase::Began, 1});
    a.input.mouseDelta = {0.3f * 7, -0.3f * 2};
    a.events.push_back({ReplayEvent::Kind::Click, false, "OnTryAgain"});
    ReplayFrame b = a;
    b.events.clear();
    b.dt = 1.0f / 50;  // not whole 1/240 units
    b.input.held.reset(static_cast<size_t>(KeyCode::W));
    b.input.held.set(static_cast<size_t>(KeyCode::Space));
    b.input.touches[0] = Touch{11, {973.417f, 360.0f}, {973.417f - 960.0f, 0}, TouchPhase::Moved, 1};  // a drag step
    b.input.mouseDelta = {0.1234f, 0};
    b.input.mousePosition = {640.5f, 10};
    b.input.typed = "ğü";
    b.input.cursorLocked = true;
    b.events.push_back({ReplayEvent::Kind::Press, true, "Zipla"});
    ReplayFrame c = b;
    c.events.clear();
    c.input.touches[0].phase = TouchPhase::Ended;
    c.input.touches[0].deltaPosition = {2.5f, -1};
    c.input.screenWidth = 800;
    c.input.dpi = 141.2f;
    c.input.cursorVisible = false;
    ReplayFrame d = c;  // unchanged frame
    d.input.touches.clear();
    r.frames = {a, b, c, d, d};
    return r;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

TEST(ReplayFormat, RoundTripKeepsEveryFrameExactly) {
    const Replay in = Sample();
    Replay out;
    std::string err;
    ASSERT_TRUE(DecodeReplay(EncodeReplay(in), out, err)) << err;
    ASSERT_EQ(out.frames.size(), in.frames.size());
    EXPECT_EQ(out.header["scene"], "gameHighline");
    for (size_t i = 0; i < in.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(SameBits(out.frames[i].dt, in.frames[i].dt));
        EXPECT_TRUE(out.frames[i].input == in.frames[i].input);
        EXPECT_EQ(out.frames[i].events, in.frames[i].events);
    }
}

TEST(ReplayFormat, UnchangedFramesCostOneByteBeforeCompression) {
    Replay r;
    ReplayFrame f = Frame(4 * static_cast<float>(kReplayTimeUnit));
    f.input.held.set(static_cast<size_t>(KeyCode::W));
    r.frames.assign(1000, f);
    std::string err;
    Json header;
    ASSERT_TRUE(DecodeReplayHeader(EncodeReplay(r), header, err)) << err;
    // First frame: flags, dt, key list; then one flags byte each.
    EXPECT_LE(header["data"]["rawBytes"].get<size_t>(), 1000u + 8u);
}

std::string Flip(std::string s, size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x20);
    return s;
}

TEST(ReplayFormat, RefusesWhatIsNotAWholeReplayOfThisVersion) {
    const std::string good = EncodeReplay(Sample());
    const size_t dataAt = good.find('\n', good.find('\n') + 1) + 1;
    std::string newer = good;
    newer.replace(std::strlen(kReplayMagic) + 1, 1, "9");
    std::string bigClaim = good;
    const std::string frames = "\"frames\":5";
    ASSERT_NE(bigClaim.find(frames), std::string::npos);
    bigClaim.replace(bigClaim.find(frames), frames.size(), "\"frames\":999999999999");
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"foreign", "PNG\x89 hello\n{}\n", "not a replay file"},
        {"newer", newer, "version 9 is newer"},
        {"cut in the header", good.substr(0, dataAt - 5), "truncated"},
        {"cut in the data", good.substr(0, good.size() - 1), "truncated"},
        {"extra bytes", good + "x", "corrupt"},
        {"flipped data byte", Flip(good, dataAt + 3), "checksum"},
        {"header not JSON", Flip(good, std::strlen(kReplayMagic) + 4), "corrupt"},
        {"huge frame count", bigClaim, "corrupt: the header claims"},
    };
    for (const auto& c : cases) {
        Replay out;
        std::string err;
        EXPECT_FALSE(DecodeReplay(c.bytes, out, err)) << c.name;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
    }
}

}  // namespace

// A drag in fractional pixels (the bot's steering) is coded as whole units of the float grid
// its positions share, not as raw floats, and comes back bit for bit; whole pixels keep step 1.
TEST(ReplayFormat, FingerStepsOnTheirFloatGridAreCodedAsWholeUnits) {
    const auto drag = [](float start, std::vector<float> steps) {
        Replay r;
        Touch t{3, {start, 360.0f}, {}, TouchPhase::Began, 1};
        steps.insert(steps.begin(), 0.0f);
        for (size_t i = 0; i < steps.size(); ++i) {
            ReplayFrame f = Frame(1.0f / 60);
            t.position.x += steps[i];
            t.phase = i == 0 ? TouchPhase::Began : TouchPhase::Moved;
            f.input.touches = {t};
            r.frames.push_back(f);
        }
        return r;
    };
    struct Case {
        const char* what;
        Replay run;
        double step;
    };
    const Case cases[] = {
        {"whole pixels", drag(960, {3, -7, 12}), 1.0},
        {"half pixels", drag(960, {0.5f, -1.5f}), 0.5},
        // Positions in [512, 1024) share a grid of 2^-14; 1024 and above one twice as coarse.
        {"fractional steps across 1024", drag(1000.123f, {13.417f, 20.0001f, -31.9f}), std::ldexp(1.0, -14)},
    };
    for (const Case& c : cases) {
        const std::string bytes = EncodeReplay(c.run);
        Json header;
        std::string err;
        ASSERT_TRUE(DecodeReplayHeader(bytes, header, err)) << err;
        EXPECT_EQ(header["data"]["touchStep"].get<double>(), c.step) << c.what;
        Replay out;
        ASSERT_TRUE(DecodeReplay(bytes, out, err)) << c.what << ": " << err;
        for (size_t i = 0; i < c.run.frames.size(); ++i)
            EXPECT_TRUE(
                SameBits(out.frames[i].input.touches[0].position.x, c.run.frames[i].input.touches[0].position.x))
                << c.what << " frame " << i;
    }
    // No raw float (a flag byte and 4 bytes): a frame of this drag is flags, count, id, phase,
    // taps, x in at most 4 varint bytes, y unchanged, delta mode.
    const Replay fine = drag(700.25f, {1.0001f, -2.3f, 4.7f, 0.01f});
    Json header;
    std::string err;
    ASSERT_TRUE(DecodeReplayHeader(EncodeReplay(fine), header, err)) << err;
    EXPECT_LE(header["data"]["rawBytes"].get<size_t>(), fine.frames.size() * 11);
}

// The desktop's mouse look is a resting finger whose delta is counts times the pixels per count
// (x and y differ): with the look scale given, each delta is a count of a byte or two, rebuilt
// bit for bit; a delta off the grid (the scale changed mid-run) still comes back exactly.
TEST(ReplayFormat, LookFingerDeltasAreStoredAsCountsOfTheLookScale) {
    const Vector2 scale{3.1415f, 5.5849f};
    Replay r;
    Touch look{9, {960.0f, 360.0f}, {}, TouchPhase::Stationary, 1};
    const int counts[][2] = {{1, 0}, {-3, 2}, {17, -1}, {-40, 0}, {250, 9}};
    for (auto [cx, cy] : counts) {
        ReplayFrame f = Frame(4 * static_cast<float>(kReplayTimeUnit));
        look.deltaPosition = {static_cast<float>(cx) * scale.x, static_cast<float>(cy) * scale.y};
        look.phase = TouchPhase::Moved;
        f.input.touches = {look};
        r.frames.push_back(f);
    }
    ReplayFrame off = r.frames.back();
    off.input.touches[0].deltaPosition = {2.0f, 7.25f};
    r.frames.push_back(off);
    Replay unscaled = r;
    r.lookScale = scale;

    const std::string bytes = EncodeReplay(r);
    Replay out;
    std::string err;
    ASSERT_TRUE(DecodeReplay(bytes, out, err)) << err;
    ASSERT_EQ(out.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) EXPECT_TRUE(out.frames[i].input == r.frames[i].input) << "frame " << i;
    EXPECT_TRUE(SameBits(out.lookScale.x, scale.x) && SameBits(out.lookScale.y, scale.y));

    Json scaledHeader, plainHeader;
    ASSERT_TRUE(DecodeReplayHeader(bytes, scaledHeader, err)) << err;
    ASSERT_TRUE(DecodeReplayHeader(EncodeReplay(unscaled), plainHeader, err)) << err;
    EXPECT_FALSE(plainHeader["data"].contains("lookScale"));
    // Each of the five scaled frames saves at least one raw float (4 bytes and its flag).
    EXPECT_LE(scaledHeader["data"]["rawBytes"].get<size_t>() + 5 * 4, plainHeader["data"]["rawBytes"].get<size_t>());

    // A scale that is no pair of positive numbers is refused, not read as pixels.
    std::string bad = bytes;
    const std::string key = "\"lookScale\":[";
    ASSERT_NE(bad.find(key), std::string::npos);
    bad.replace(bad.find(key), key.size(), key + "-");
    EXPECT_FALSE(DecodeReplay(bad, out, err));
    EXPECT_NE(err.find("lookScale"), std::string::npos) << err;
}
