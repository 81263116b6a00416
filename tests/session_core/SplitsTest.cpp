// Splits: the difference rule, the best's keeping, and runs through "game2" that take a map's boxes
// in different orders.
#include <optional>

#include "SessionFixture.h"
#include "level/TimeManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/ScoreBoardManager.h"
#include "session/SplitTracker.h"
#include "session/Splits.h"
#include "shared/GameState.h"

namespace sessiontest {
using namespace engine;
using zelto::CompareSplit;
using zelto::SplitRecord;
using zelto::SplitTone;
using zelto::SplitTracker;

// The tone must agree with the text the player reads, so differences are judged in hundredths.
// Against 10 s, 10.004 is 0.00 and even, while 10.006 becomes +0.01 and behind.
TEST(SplitRule, DifferenceToneAndTextFollowTheHundredthsShown) {
    // A row holds a run's time at a split, the best's time there if one exists, and the expected
    // result.
    struct Case {
        float time;
        std::optional<float> best;
        SplitTone tone;
        const char* text;
    } cases[] = {
        {10.0f, std::nullopt, SplitTone::None, ""},  // no best yet
        {9.58f, 10.0f, SplitTone::Ahead, "-0.42"},
        {10.42f, 10.0f, SplitTone::Behind, "+0.42"},
        {10.004f, 10.0f, SplitTone::Even, "0.00"},  // shows as 0.00: neither colour
        {9.996f, 10.0f, SplitTone::Even, "0.00"},
        {10.006f, 10.0f, SplitTone::Behind, "+0.01"},
        {9.994f, 10.0f, SplitTone::Ahead, "-0.01"},
        {75.5f, 10.0f, SplitTone::Behind, "+65.50"},  // seconds, never minutes
        {0.0f, 1.0f, SplitTone::Ahead, "-1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.time));
        const auto d = CompareSplit(c.time, c.best);
        EXPECT_EQ(d.tone, c.tone);
        EXPECT_EQ(d.text, c.text);
    }
    // Only the stronger channel is checked, so the exact shades may change. Even must be plain
    // white.
    const Color ahead = SplitTracker::ToneColor(SplitTone::Ahead), behind = SplitTracker::ToneColor(SplitTone::Behind);
    EXPECT_GT(ahead.g, ahead.r) << "ahead is green";
    EXPECT_GT(behind.r, behind.g) << "behind is red";
    EXPECT_EQ(SplitTracker::ToneColor(SplitTone::Even), Color::white());
}

TEST(SplitRule, SplitTimesReadAsSecondsThenMinutes) {
    EXPECT_EQ(zelto::FormatSplitTime(3.1066f), "3.11");
    // Rounding comes before the minutes are split off: 59.996 becomes 60.00 and so reads 1:00.00,
    // not 60.00.
    EXPECT_EQ(zelto::FormatSplitTime(59.996f), "1:00.00");
    EXPECT_EQ(zelto::FormatSplitTime(62.345f), "1:02.35");
    // A negative time is shown as zero.
    EXPECT_EQ(zelto::FormatSplitTime(-1.0f), "0.00");
}

// Builds a run with one box, "A", and a finish whose split time equals the run's time. Varying the
// first split tells which run a stored record came from.
SplitRecord Record(float time, float firstSplit) {
    return SplitRecord{time, {{"A", "A", firstSplit, false}, {"End", "End", time, true}}};
}

TEST(BestSplits, ReplacedOnlyByAFasterFinishedRun) {
    struct Case {
        const char* stored;  // text in the store before, "" none
        float runTime;
        bool kept;  // the run becomes the best
    } cases[] = {
        {"", 30.0f, true},         {"faster", 29.98f, true},    {"equal", 30.0f, false},
        {"slower", 30.02f, false}, {"unreadable", 99.0f, true},  // a damaged value counts as no best
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row gets an empty store, so that a best kept by one row cannot decide the next.
        Preferences::Use(std::make_unique<MemoryPreferenceStore>());
        const std::string key = zelto::BestSplitsKey("Parkour-Highline");
        // Broken JSON that cannot be parsed. Even a run of 99 s must replace it, or a damaged
        // value would block new bests for good.
        if (std::string(c.stored) == "unreadable") Preferences::Store().SetString(key, "{\"time\": \"x\"");
        else if (*c.stored) Preferences::Store().SetString(key, zelto::SplitRecordToText(Record(30.0f, 5.0f)));
        EXPECT_EQ(zelto::OfferBestSplits("Parkour-Highline", Record(c.runTime, 4.0f)), c.kept);
        const auto best = zelto::LoadBestSplits("Parkour-Highline");
        ASSERT_TRUE(best);
        // Compared exactly, so the time must come back from the store as the same float.
        EXPECT_EQ(best->time, c.kept ? c.runTime : 30.0f);
        ASSERT_TRUE(best->Find("A"));
        EXPECT_EQ(best->Find("A")->time, c.kept ? 4.0f : 5.0f) << "the splits travel with their time";
        EXPECT_FALSE(zelto::LoadBestSplits("Parkour-Pool")) << "per map";
    }
    // Removes this test's store so its records do not reach the tests that follow.
    Preferences::Use(nullptr);
}

// A store whose writes inside a transaction fail, as a full disk would.
class FullDisk : public MemoryPreferenceStore {
protected:
    void DoSet(std::string_view key, const PrefValue& v) override {
        // Only writes inside a transaction fail. The test can therefore still store the old best
        // with a plain write before it offers the new one.
        if (InTransaction()) return FailTransaction("disk full at \"" + std::string(key) + "\"");
        MemoryPreferenceStore::DoSet(key, v);
    }
};

TEST(BestSplits, AFailedWriteKeepsTheOldBestWhole) {
    auto owned = std::make_unique<FullDisk>();
    // Ownership moves to Preferences on the next line; this pointer stays usable until the store
    // is replaced at the end of the test.
    FullDisk* s = owned.get();
    Preferences::Use(std::move(owned));
    s->SetString(zelto::BestSplitsKey("m"), zelto::SplitRecordToText(Record(30.0f, 5.0f)));
    // 20 s beats the stored 30 s, so the refusal can only come from the failed write.
    EXPECT_FALSE(zelto::OfferBestSplits("m", Record(20.0f, 4.0f)));
    const auto best = zelto::LoadBestSplits("m");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->time, 30.0f);
    EXPECT_EQ(best->Find("A")->time, 5.0f);
    Preferences::Use(nullptr);
}

// Runs on a map with four boxes and a finish. The helpers land on a box, cross the finish and read
// the run's clock, so a test can compare splits with times it measured itself.
class Splits : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Box0 is the start box: the first scoring landing needs a box touched before.
        RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{0, 0.5f, 0}, {5, 0.5f, 5}, {-5, 0.5f, 5}, {0, 0.5f, 10}},
                                            .levelEnd = true,
                                            .levelEndAt = {0, 1, 20}});
    }
    SplitTracker& tracker() { return *SplitTracker::i.get(); }
    // Read straight after a landing, this is the time the tracker should have noted for that box.
    float Now() { return gm().m_TimeManager->ElapsedSeconds(); }
    void Land(const std::string& box) { LandOn(box, {0, -12, 0}); }
    void Finish() {
        // Made kinematic so that physics does not carry the player away from the finish position,
        // which matches levelEndAt. The frames that follow let the finish be noticed.
        body().isKinematic(true);
        playerObject().transform().position({0, 1, 20});
        Frames(3);
    }
    std::string DiffOf(const std::string& id) {
        for (const auto& e : tracker().Entries())
            if (e.split.id == id) return e.diff.text;
        // Keeps a split that was never recorded apart from one recorded without a best, whose text
        // is empty.
        return "(none)";
    }
};

// The first run sets the best in the order Box1, Box2, finish. The second takes Box2, Box1, Box3
// and must still find each box's own best time by its id.
TEST_F(Splits, SecondRunIsComparedBoxByBoxWhateverTheOrder) {
    EnterGame();
    Land("Box0");
    Seconds(1.0f);
    Land("Box1");
    const float box1 = Now();
    Seconds(1.0f);
    Land("Box2");
    const float box2 = Now();
    Seconds(1.0f);
    Finish();
    const float finish = Now();
    // Box1, Box2 and the finish. The starting box is not counted.
    ASSERT_EQ(tracker().Entries().size(), 3u);
    EXPECT_EQ(DiffOf("Box1"), "") << "no best yet";
    const auto best = zelto::LoadBestSplits("Parkour-Highline");
    ASSERT_TRUE(best) << "the finished run is the first best";
    EXPECT_FLOAT_EQ(best->time, finish);

    ASSERT_TRUE(UI::ClickByHandler("OnTryAgain"));
    Frames(1);
    EXPECT_TRUE(tracker().Entries().empty()) << "a new run starts a new list";
    EXPECT_FALSE(tracker().line->activeSelf());
    // The other way round, a box more, and Box1 twice.
    Land("Box0");
    EXPECT_TRUE(tracker().Entries().empty()) << "the box the run starts on is no split";
    // Box2 comes after 0.6 s of waiting here but after 2 s in the first run, hence ahead.
    Seconds(0.6f);
    Land("Box2");
    ASSERT_NE(tracker().Shown(), nullptr);
    EXPECT_EQ(tracker().Shown()->split.id, "Box2");
    EXPECT_EQ(tracker().Shown()->diff.text, CompareSplit(Now(), box2).text);
    EXPECT_EQ(tracker().Shown()->diff.tone, SplitTone::Ahead);
    EXPECT_EQ(tracker().lineDiff->text(), tracker().Shown()->diff.text);
    EXPECT_EQ(tracker().lineDiff->color(), SplitTracker::ToneColor(SplitTone::Ahead));
    // Box1 is now reached after 2.1 s of waiting against 1 s in the first run, hence behind.
    Seconds(1.5f);
    Land("Box1");
    const float box1Again = Now();
    EXPECT_EQ(tracker().Shown()->diff.tone, SplitTone::Behind) << "Box1 is compared with Box1, not the 2nd box";
    Seconds(0.5f);
    Land("Box3");
    EXPECT_EQ(tracker().Shown()->diff.text, "") << "a box the best never reached";
    Land("Box1");
    EXPECT_EQ(tracker().Entries().size(), 3u) << "only the first landing on a box";
    // The second landing on Box1 came later, so the difference must still be the one from the
    // first landing.
    EXPECT_EQ(DiffOf("Box1"), CompareSplit(box1Again, box1).text);
    // The waits of this run now add up to 5.6 s against 3 s in the first one, so it cannot become
    // the best.
    Seconds(3.0f);  // slower than the best
    Finish();
    EXPECT_EQ(tracker().Entries().back().diff.tone, SplitTone::Behind);
    EXPECT_FLOAT_EQ(zelto::LoadBestSplits("Parkour-Highline")->time, finish) << "a slower run keeps the best";
    // The splits of the slower run must not leak into the stored best either.
    EXPECT_EQ(zelto::LoadBestSplits("Parkour-Highline")->Find("Box1")->time, box1);

    // The list beside the scoreboard: every split of this run, in the order reached.
    ASSERT_TRUE(gm().m_ScoreBoardManager->IsShown());
    const auto& rows = tracker().rows;
    // The order in which this run reached the boxes, not the order of the best.
    const char* names[] = {"Box2", "Box1", "Box3"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(rows[k].go->activeInHierarchy());
        EXPECT_EQ(rows[k].name->text(), names[k]);
        EXPECT_EQ(rows[k].diff->text(), tracker().Entries()[k].diff.text);
        EXPECT_EQ(rows[k].diff->color(), SplitTracker::ToneColor(tracker().Entries()[k].diff.tone));
    }
    // Box3 is missing from the best, so its best time is shown as a dash.
    EXPECT_EQ(rows[2].best->text(), "-");
    EXPECT_TRUE(tracker().finishCaption->gameObject().activeInHierarchy()) << "the finish row";
    // Three boxes and the finish make four splits; index 4 lies past them and must stay hidden.
    EXPECT_FALSE(rows[4].go->activeSelf());
}

TEST_F(Splits, TheHudLineStaysTwoSecondsAndOnlyDuringARun) {
    EnterGame();
    Land("Box0");
    Seconds(0.6f);
    Land("Box1");
    ASSERT_TRUE(tracker().line->activeSelf());
    EXPECT_EQ(tracker().lineTime->text(), zelto::FormatSplitTime(Now()));
    // Checks both sides of the two-second limit: still visible at 1.9 s, gone at 2.1 s.
    Seconds(1.9f);
    EXPECT_TRUE(tracker().line->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(tracker().line->activeSelf());
    // Once the line closes no split counts as shown, although the entry itself stays in the run's
    // list, as the count below confirms.
    EXPECT_EQ(tracker().Shown(), nullptr);
    gm().Olay_OyuncuDustu(nullptr, {});
    Land("Box2");  // after the fall, before a new run
    // Only Box1 counts: Box0 started the run, and Box2 was touched after it had ended.
    EXPECT_EQ(tracker().Entries().size(), 1u);
    EXPECT_FALSE(zelto::LoadBestSplits("Parkour-Highline")) << "a fall sets no best";
}

}  // namespace sessiontest
