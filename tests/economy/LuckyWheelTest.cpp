// The lucky wheel screen built as the game builds it, on the shipped catalogue and segments:
// through the headless runner's clicks, and straight through its manager for the draw statistics,
// the one-transaction rule, stored values in the wrong form and the video bonus.
#include <map>
#include <memory>
#include <sstream>

#include "EconomyFixture.h"
#include "app/StateBinding.h"
#include "economy/EconomyRegistration.h"
#include "economy/ItemCatalogue.h"
#include "economy/LuckyWheelGorunum.h"
#include "economy/LuckyWheelManager.h"
#include "economy/LuckyWheelScene.h"
#include "economy/LuckyWheelSegments.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/services/Services.h"
#include "platform/ui/UI.h"

namespace {

using zelto::LuckyWheelManager;

// Fails the n-th write from now (as a full disk would), inside a transaction or not.
class FailNthWrite : public engine::MemoryPreferenceStore {
public:
    // The position of the write to fail, counted from the moment this is set; 0 lets all writes
    // through.
    int failAt = 0;
    // Counted only while failAt is above 0, because the && in DoSet stops first. The writes that
    // set up a test and open the screen therefore don't shift the count.
    int writes = 0;

protected:
    void DoSet(std::string_view key, const engine::PrefValue& value) override {
        if (failAt > 0 && ++writes == failAt) {
            // Inside a transaction the failure is reported to the transaction, so writes made
            // before it are rolled back too. Outside one, the return below simply drops this
            // write.
            if (InTransaction()) FailTransaction("disk full");
            return;
        }
        MemoryPreferenceStore::DoSet(key, value);
    }
};

// Builds the real wheel scene for each test. The engine, the scene registry and the runner's hooks
// are process-wide, so SetUp starts them fresh and TearDown empties them again for the next test.
class LuckyWheelTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // The tests compare with ItemCatalogue::Default(), so a catalogue set by the base fixture
        // must not stay in place.
        zelto::InventoryHelpers::ItemBilgi.reset();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("wheel", zelto::BuildLuckyWheelScene);
        zelto::RegisterEconomyTrace();
        auto& h = engine::Runner::Hooks();
        // The runner knows nothing of the game's state or buttons; these two hooks carry a
        // scenario's state values and clicks to StateBinding and the UI.
        h.setState = [](const std::string& k, const engine::Json& v, std::string& err) {
            return zelto::StateBinding::Set(k, v, err);
        };
        h.click = [](const std::string& target, std::string& why) { return engine::UI::Click(target, why); };
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Runner::Hooks() = {};
        EconomyFixture::TearDown();
    }

    // Plays a scenario and returns its trace, one JSON object per line. The last element is the
    // summary with the log and the final prefs, so the last sample of the screen is at size() - 2.
    std::vector<engine::Json> Run(const engine::Json& scenario) {
        std::stringstream out;
        engine::Runner::Options opt;
        opt.trace = &out;
        EXPECT_EQ(engine::Runner::Run(scenario, opt), 0);
        std::vector<engine::Json> lines;
        std::string line;
        while (std::getline(out, line))
            if (!line.empty()) lines.push_back(engine::Json::parse(line));
        return lines;
    }

    // The screen loaded and started, outside the runner.
    LuckyWheelManager* Open() {
        engine::SceneManager::LoadSceneImmediate("wheel");
        // The ticks let the loaded scene start before a test touches it. The result can be null,
        // so callers assert on it first.
        engine::Engine::Tick(1.0f / 60);
        engine::Engine::Tick(1.0f / 60);
        return LuckyWheelManager::i.get();
    }
    // Counts copies rather than testing for presence, since a prize may be an item that is already
    // owned.
    static int Count(const std::vector<int>& inv, int id) {
        return static_cast<int>(std::count(inv.begin(), inv.end(), id));
    }
};

TEST_F(LuckyWheelTest, ShippedSegmentsAreTwelveOfTheFourForms) {
    const auto& seg = zelto::LuckyWheelSegments::Default();
    ASSERT_EQ(seg.size(), 12u);
    for (auto& s : seg) EXPECT_TRUE(zelto::LuckyWheelSegments::Parse(s)) << s;
    EXPECT_EQ(zelto::LuckyWheelSegments::Parse("zp1000")->zp, 1000);
    // In turn: no amount, a negative amount, a space, a capital letter, an amount beyond 32 bits,
    // a kind with a letter too many, and nothing at all.
    for (const char* bad : {"zp", "zp-5", "zp 5", "Knife", "zp99999999999", "gloves", ""})
        EXPECT_FALSE(zelto::LuckyWheelSegments::Parse(bad)) << bad;
    // All eleven entries are valid forms, so the count alone makes the list fail.
    engine::Json eleven = {{"LuckyWheel", {{"WheelItemTipleri", std::vector<std::string>(11, "knife")}}}};
    EXPECT_FALSE(zelto::LuckyWheelSegments::FromJson(eleven, "test"));
}

// Two credits; the second click lands while the wheel turns and finds no button; the third, after
// the stop, turns again. Each turn costs one credit and pays its prize once, before the turn.
TEST_F(LuckyWheelTest, TurnsWithEarnedCreditsAndPaysEachPrizeOnce) {
    // FreeWheelSpended is set so that the first-visit path does not replace the timer. The turn
    // begun at 0.5 s must be over by 6.5 s, and the 13 seconds leave the second turn as long to
    // stop before the last sample.
    engine::Json sc = {{"scene", "wheel"},
                       {"prefs",
                        {{"wheelcredit", 2},
                         {"FreeWheelSpended", 1},
                         {"LuckyWheelTimer", 300},
                         {"coin", 0},
                         {"inventory", "1000,2000,3000,0,48"}}},
                       {"seconds", 13},
                       {"actions",
                        {{{"t", 0.5}, {"click", "On_BtnLuckyWheel"}},
                         {{"t", 1.0}, {"click", "On_BtnLuckyWheel"}},
                         {{"t", 6.5}, {"click", "On_BtnLuckyWheel"}}}},
                       {"trace",
                        {{"every", 15},
                         {"fields",
                          {"coin", "inventory", "wheel.credit", "wheel.button", "wheel.spinning", "wheel.segment",
                           "wheel.prize", "wheel.angle", "wheel.turns", "wheel.description"}}}}};
    auto lines = Run(sc);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0]["wheel.button"], "TURN THE WHEEL");
    // 1200 seconds needed minus the 300 stored leave 900, shown as 15:00.
    EXPECT_EQ(lines[0]["wheel.description"], "You must play 15:00 minutes to turn the wheel.");
    const auto inv0 = lines[0]["inventory"].get<std::vector<int>>();

    int coin = 0;
    auto inv = inv0;
    int turns = 0;
    // Sample 0 is the state before any click and the last line is the summary, so both are left
    // out.
    for (size_t n = 1; n + 1 < lines.size(); ++n) {
        const auto& l = lines[n];
        int t = l["wheel.turns"];
        // A sample matters here when the turn counter has moved since the one before. Samples come
        // every 15 frames, so two turns inside one gap would show as a jump of 2 and fail the next
        // check.
        if (t == turns) continue;
        ASSERT_EQ(t, turns + 1) << "one turn per click at " << l["t"];
        turns = t;
        EXPECT_EQ(l["wheel.credit"], 2 - turns);
        EXPECT_TRUE(l["wheel.button"].is_null()) << "no turn button while the wheel turns";
        const auto& p = l["wheel.prize"];
        auto now = l["inventory"].get<std::vector<int>>();
        if (p["tip"] == "Zp") {
            coin += p["zp"].get<int>();
            EXPECT_EQ(now, inv);
        } else {
            // The prize holds an index within its kind, while the inventory holds item ids. Gloves
            // start at 1000, so glove 2 is id 1002; knives and spinners use the index as it is.
            int id = p["id"].get<int>() + (p["tip"] == "Glove" ? 1000 : 0);
            EXPECT_EQ(Count(now, id), Count(inv, id) + 1) << "the item is in the inventory once more";
            EXPECT_EQ(now.size(), inv.size() + 1);
        }
        // The wheel is still turning in this sample, so a match proves that the prize was paid at
        // the start of the turn.
        EXPECT_EQ(l["coin"], coin);
        inv = now;
    }
    EXPECT_EQ(turns, 2);
    const auto& last = lines[lines.size() - 2];
    EXPECT_EQ(last["wheel.spinning"], false);
    EXPECT_EQ(last["wheel.button"], "NO WHEEL CREDIT");
    EXPECT_EQ(last["coin"], coin) << "nothing paid again when the wheel stops";
    EXPECT_EQ(last["inventory"].get<std::vector<int>>(), inv);
    // Twelve segments take 30 degrees each and the wheel stops at the middle of one: segment 4
    // gives 4 * 30 + 15 = 135.
    EXPECT_DOUBLE_EQ(last["wheel.angle"].get<double>(), last["wheel.segment"].get<int>() * 30 + 15)
        << "the drawn segment stops under the pointer";
    bool refused = false;
    // The runner logs a click without a target as an error and goes on, so the refusal is looked
    // for in the summary's log.
    for (auto& e : lines.back()["summary"]["log"])
        refused |=
            e["level"] == "error" && e["text"].get<std::string>().find("click 'On_BtnLuckyWheel'") != std::string::npos;
    EXPECT_TRUE(refused) << "the click during the turn found no button";
    EXPECT_EQ(lines.back()["summary"]["prefs"]["wheelcredit"], 0);
}

// Segments are uniform over the 12; a knife, glove or spinner segment draws with that case kind's
// catalogue weights. 120,000 turns with a fixed seed against the expected shares.
TEST_F(LuckyWheelTest, DrawsFollowTheCatalogueWeights) {
    LuckyWheelManager* m = Open();
    ASSERT_NE(m, nullptr);
    const auto& k = zelto::ItemCatalogue::Default().items;
    const auto& seg = m->WheelItemTipleri;
    constexpr int N = 120000;
    // Exactly one credit per turn. If a turn cost more, the ASSERT on spinning would stop the loop
    // before N turns were made.
    zelto::InventoryHelpers::WheelCredit(N);
    std::vector<int> perSegment(12);
    std::map<std::string, std::map<int, int>> items;  // segment kind -> item index -> count
    for (int n = 0; n < N; ++n) {
        m->On_BtnLuckyWheel();
        ASSERT_TRUE(m->spinning);
        ++perSegment[static_cast<size_t>(m->secilenSegment)];
        const std::string& text = seg[static_cast<size_t>(m->secilenSegment)];
        if (text.rfind("zp", 0) == 0) EXPECT_EQ(m->secilenItem.zp, zelto::LuckyWheelSegments::Parse(text)->zp);
        else ++items[text][m->secilenItem.id];
        // Ends the turn by calling the animation's end handler directly, so that the next click is
        // accepted without running the frames of the spin.
        m->LuckyWheelAnimasyonBitti();
        zelto::InventoryHelpers::inventory_idler(std::vector<int>{});  // keeps each turn cheap
    }
    // Each segment is expected 10,000 times. The square root of that is 100, so a count may differ
    // by 400, about four standard deviations.
    for (int c : perSegment) EXPECT_NEAR(c, N / 12.0, 4 * std::sqrt(N / 12.0));

    // Total variation distance between drawn and expected shares, per kind.
    auto tv = [](const std::map<int, int>& got, const std::vector<int>& w) {
        // Half the sum of the differences between the shares: 0 for equal distributions, 1 for
        // fully separate ones. Drawn shares of 0.6 and 0.4 against weights 1 and 1 give (0.1 +
        // 0.1) / 2 = 0.1. A kind that was never drawn has share 0 throughout, so nothing is
        // divided by zero and the result of 0.5 still fails the limit.
        double total = 0, sum = 0, d = 0;
        for (int x : w) total += x;
        for (auto& [id, c] : got) sum += c;
        for (size_t i = 0; i < w.size(); ++i) {
            auto it = got.find(static_cast<int>(i));
            double share = it == got.end() ? 0 : it->second / sum;
            d += std::abs(share - w[i] / total);
        }
        return d / 2;
    };
    EXPECT_LT(tv(items["knife"], k.Kuru1Olasilik), 0.03);
    EXPECT_LT(tv(items["glove"], k.KutuEldivenOlasiliklar), 0.03);
    EXPECT_LT(tv(items["spinner"], k.KutuSpinnerOlasiliklar), 0.03);
    // A few draws of an item with weight 0 would disappear within the 0.03 allowed above, so they
    // are checked on their own.
    for (auto& [id, c] : items["knife"]) EXPECT_GT(k.Kuru1Olasilik[static_cast<size_t>(id)], 0) << id;
}

// The store fails the turn's first write (the credit) or second (the prize): the credit and the prize are kept
// together or not at all, and no turn starts.
TEST_F(LuckyWheelTest, CreditAndPrizeAreOneTransaction) {
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        auto owned = std::make_unique<FailNthWrite>();
        // Preferences takes ownership of the store below; this pointer stays usable until the next
        // round puts another store in its place.
        FailNthWrite* st = owned.get();
        engine::Preferences::Use(std::move(owned));
        // Marks the first visit as done, so that opening the screen does not take that path and
        // its writes to the timer and the flag.
        zelto::Prefs::FreeWheelSpended(true);
        zelto::InventoryHelpers::WheelCredit(3);
        zelto::InventoryHelpers::Coin(0);
        LuckyWheelManager* m = Open();
        ASSERT_NE(m, nullptr);
        // Taken after the screen has opened, so that writes made by opening it don't count as a
        // difference.
        const auto before = st->Entries();
        st->writes = 0;
        st->failAt = failAt;
        m->On_BtnLuckyWheel();
        // Disarmed before the checks, so that nothing later in the round can hit the failure.
        st->failAt = 0;
        EXPECT_FALSE(m->spinning);
        // Compares the whole store, which also catches a prize item left in the inventory or a
        // stray key.
        EXPECT_EQ(st->Entries(), before);
        EXPECT_EQ(LuckyWheelManager::Credit(), 3);
        EXPECT_EQ(zelto::InventoryHelpers::Coin(), 0);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "LuckyWheel: the turn was not stored"));
        engine::Engine::Reset();
    }
}

TEST_F(LuckyWheelTest, StoredCountsInTheWrongFormReadAsZeroAndLoseNothing) {
    struct Case {
        const char* name;
        // Writes straight to the store, because the typed accessors could not produce the wrong
        // forms.
        std::function<void()> put;
        int credit;
        // Null means that the log is not checked for this case.
        const char* logged;
    } cases[] = {
        {"negative", [] { store().SetInt("wheelcredit", -3); }, 0, "wheelcredit is negative (-3)"},
        {"text", [] { store().SetString("wheelcredit", "abc"); }, 0, "wheelcredit \"abc\" is not a count"},
        {"number as text", [] { store().SetString("wheelcredit", "4"); }, 4, nullptr},
        {"absent", [] {}, 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty store; without this the \"absent\" case would still read the 4
        // written before it.
        engine::Preferences::Use(nullptr);
        // A warning left from an earlier case must not satisfy this one.
        engine::Log::ClearCaptured();
        c.put();
        EXPECT_EQ(LuckyWheelManager::Credit(), c.credit);
        if (c.logged) EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.logged));
    }
    // The screen puts a negative timer back to 0, so the next run's seconds all count.
    engine::Preferences::Use(nullptr);
    store().SetInt("LuckyWheelTimer", -50);
    zelto::Prefs::FreeWheelSpended(true);
    LuckyWheelManager* m = Open();
    ASSERT_NE(m, nullptr);
    // The default of 7 tells a stored 0 from a missing key.
    EXPECT_EQ(store().GetInt("LuckyWheelTimer", 7), 0);
    EXPECT_EQ(m->WheelCreditBonusKalanSure(), 1200);
    // A text credit stays in the store beside the count written over it.
    engine::Engine::Reset();
    engine::Preferences::Use(nullptr);
    store().SetString("wheelcredit", "abc");
    zelto::InventoryHelpers::WheelCredit(1);
    EXPECT_EQ(store().GetString("wheelcredit"), "abc");
}

TEST_F(LuckyWheelTest, BonusTexts) {
    EXPECT_EQ(LuckyWheelManager::BonusText(1200), "00:20:00");
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Negative times, as in the last of these checks, show
    // as zero.
    EXPECT_EQ(LuckyWheelManager::BonusText(3725), "01:02:05");
    EXPECT_EQ(LuckyWheelManager::BonusText(0), "00:00:00");
    EXPECT_EQ(LuckyWheelManager::BonusText(-998799), "00:00:00");
    // The hours appear from 3600 seconds on; below that the text has minutes and seconds. With no
    // time left there is no text.
    EXPECT_EQ(LuckyWheelManager::DescriptionText(61), "You must play 01:01 minutes to turn the wheel.");
    EXPECT_EQ(LuckyWheelManager::DescriptionText(3725), "You must play 01:02:05 minutes to turn the wheel.");
    EXPECT_EQ(LuckyWheelManager::DescriptionText(0), "");
}

// The extra-turn offer needs more than 1200 play seconds, a ready video, no credit and no turn;
// a watched video gives one credit and starts the count again; the first visit offers it at once.
TEST_F(LuckyWheelTest, VideoBonusAfterEnoughPlayTime) {
    auto fakes = engine::Services::InstallFakes();
    struct Case {
        int timer;
        int credit;
        bool ready;
        bool offered;
    } cases[] = {{1200, 0, true, false}, {1201, 0, true, true}, {1201, 1, true, false}, {5000, 0, false, false}};
    // The first case sits exactly on the limit, which is not enough. The second meets all
    // conditions, and the last two each break one of them: a credit in hand, then no video ready.
    for (auto& c : cases) {
        SCOPED_TRACE(c.timer);
        engine::Preferences::Use(nullptr);
        zelto::Prefs::FreeWheelSpended(true);
        zelto::Prefs::LuckyWheelTimer(c.timer);
        zelto::InventoryHelpers::WheelCredit(c.credit);
        fakes.ads->rewardedReady = c.ready;
        LuckyWheelManager* m = Open();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->btnExtraTurn->gameObject().activeSelf(), c.offered);
        engine::Engine::Reset();
        // The fakes are taken again after the reset, since the test goes on to use them through
        // this variable. New ones start with a video ready, which the first-visit part below
        // relies on after the last case switched it off.
        fakes = engine::Services::InstallFakes();
    }

    engine::Preferences::Use(nullptr);  // first visit
    LuckyWheelManager* m = Open();
    ASSERT_NE(m, nullptr);
    // This value lies above the 1200 second limit, which is why the offer is shown at once and the
    // description is empty.
    EXPECT_EQ(zelto::Prefs::LuckyWheelTimer(), LuckyWheelManager::IlkZiyaretTimer);
    EXPECT_TRUE(zelto::Prefs::FreeWheelSpended());
    EXPECT_EQ(m->txtDescription->text(), "");
    ASSERT_TRUE(m->btnExtraTurn->gameObject().activeSelf());
    std::string why;
    ASSERT_TRUE(engine::UI::Click("On_BtnExtraTurn", why)) << why;
    // The reward arrives during these frames, not within the click itself.
    engine::Engine::Tick(1.0f / 60);
    engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(fakes.ads->rewardedShows, 1);
    EXPECT_EQ(LuckyWheelManager::Credit(), 1);
    EXPECT_EQ(zelto::Prefs::LuckyWheelTimer(), 0);
    EXPECT_GT(zelto::InventoryHelpers::WheelCreditBonusSonEklenme(), 0);
    EXPECT_EQ(m->txtBtnTurn->text(), "TURN THE WHEEL");
    EXPECT_FALSE(m->btnExtraTurn->gameObject().activeSelf());
    // Calls the handler directly, past the hidden button, so the handler itself has to refuse.
    m->On_BtnExtraTurn();  // no second video: the count starts again
    EXPECT_EQ(fakes.ads->rewardedShows, 1);
}

}  // namespace
