// The headless runner's contract for the case screen: a scenario starts in "kutu" with a case
// kind, clicks the screen's buttons by handler name and traces coin, inventory and kutu.*.
#include <sstream>

#include "EconomyFixture.h"
#include "app/StateBinding.h"
#include "economy/EconomyRegistration.h"
#include "economy/KutuScene.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/ui/UI.h"

namespace {

// Connects the real case screen to the headless runner through its hooks. The engine, scene
// registry and hooks are shared by the whole process, so each test sets them up afresh and clears
// them afterwards.
class KutuScenarioTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Clears the catalogue pointer before the scene is built, so that nothing set up earlier
        // stands in for the screen's own catalogue.
        zelto::InventoryHelpers::ItemBilgi.reset();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("kutu", zelto::BuildKutuScene);
        zelto::RegisterEconomyTrace();
        // A reference to the runner's shared hooks, so what is assigned here lasts until TearDown
        // replaces them.
        auto& h = engine::Runner::Hooks();
        h.setState = [](const std::string& k, const engine::Json& v, std::string& err) {
            return zelto::StateBinding::Set(k, v, err);
        };
        h.click = [](const std::string& target, std::string& why) { return engine::UI::Click(target, why); };
    }
    // Undoes SetUp in reverse: the engine goes before the registry and hooks, and the base fixture
    // comes last.
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Runner::Hooks() = {};
        EconomyFixture::TearDown();
    }

    // Runs a scenario with its trace sent to memory and returns one JSON value per line. The last
    // one holds the summary. Pass rc to check the exit code; without it the code is dropped.
    std::vector<engine::Json> Run(const engine::Json& scenario, int* rc = nullptr) {
        std::stringstream out;
        engine::Runner::Options opt;
        opt.trace = &out;
        int code = engine::Runner::Run(scenario, opt);
        if (rc) *rc = code;
        std::vector<engine::Json> lines;
        std::string line;
        while (std::getline(out, line))
            if (!line.empty()) lines.push_back(engine::Json::parse(line));
        return lines;
    }
};

TEST_F(KutuScenarioTest, OpensAKnifeCaseAndTracesTheScreen) {
    // The click comes at 0.5 s of 7, which leaves 6.5 s for the slide to end, so the last frame
    // line shows the finished screen.
    engine::Json sc = {{"scene", "kutu"},
                       {"state", {{"KutuCesidi", "Knife"}}},
                       {"prefs", {{"coin", 2600}}},
                       {"seconds", 7},
                       {"actions", {{{"t", 0.5}, {"click", "KutuAc"}}}},
                       {"trace",
                        {{"every", 30},
                         {"fields",
                          {"coin", "inventory", "kutu.header", "kutu.button", "kutu.prize", "kutu.opening",
                           "kutu.viewer", "kutu.opened", "kutu.cells"}}}}};
    int rc = -1;
    auto lines = Run(sc, &rc);
    ASSERT_EQ(rc, 0);
    // Guards the fixed indexes below: lines[2] and lines[size - 2] need at least three lines.
    ASSERT_GE(lines.size(), 3u);
    const auto& first = lines.front();
    EXPECT_EQ(first["kutu.header"], "KNIFE CASE");
    EXPECT_EQ(first["kutu.button"], "1000  ");
    EXPECT_EQ(first["coin"], 2600);
    EXPECT_EQ(first["kutu.cells"].size(), 50u);

    const auto& mid = lines[2];  // t = 1.5: sliding
    // The price, 2600 - 1000, is taken at the click and not when the strip stops.
    EXPECT_EQ(mid["coin"], 1600);
    EXPECT_EQ(mid["kutu.opening"], true);
    EXPECT_TRUE(mid["kutu.button"].is_null()) << "the open button is hidden while the strip runs";
    EXPECT_EQ(mid["kutu.prize"]["tip"], "Knife");
    // A knife's identifier is stored as it is, so it can be looked up in the list directly; a
    // glove would need 1000 added.
    int id = mid["kutu.prize"]["id"];
    auto inv = mid["inventory"].get<std::vector<int>>();
    EXPECT_NE(std::find(inv.begin(), inv.end(), id), inv.end());

    const auto& last = lines[lines.size() - 2];  // the last frame line before the summary
    EXPECT_EQ(last["kutu.opening"], false);
    EXPECT_EQ(last["kutu.opened"], 1);
    // The viewer must show the prize drawn at the click, so the slide doesn't draw again.
    EXPECT_EQ(last["kutu.viewer"]["isim"], mid["kutu.prize"]["isim"]);
    EXPECT_EQ(last["kutu.button"], "1000  ");

    const auto& summary = lines.back()["summary"];
    EXPECT_EQ(summary["scene"], "kutu");
    EXPECT_EQ(summary["prefs"]["coin"], 1600);
    // Booleans are kept in the preferences as text, hence "True" and not a JSON boolean.
    EXPECT_EQ(summary["prefs"]["FirstCaseUsed"], "True");
    EXPECT_TRUE(summary["prefs"].contains("inventory"));
}

// 100 is below the spinner case's price of 600, so the button is inactive, the scenario's click is
// refused, and the refusal has to appear as an error in the summary's log.
TEST_F(KutuScenarioTest, BrokePlayerCannotClickOpen) {
    engine::Json sc = {
        {"scene", "kutu"},
        {"state", {{"KutuCesidi", "Spinner"}}},
        {"prefs", {{"coin", 100}}},
        {"seconds", 1},
        {"actions", {{{"t", 0.2}, {"click", "KutuAc"}}}},
        {"trace", {{"every", 60}, {"fields", {"coin", "kutu.header", "kutu.button.active", "kutu.opened"}}}}};
    auto lines = Run(sc);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kutu.header"], "SPINNER CASE");
    EXPECT_EQ(lines[0]["kutu.button.active"], false);
    EXPECT_EQ(lines[0]["kutu.opened"], 0);
    EXPECT_EQ(lines[0]["coin"], 100);
    // The loop adds up over the whole log, since other entries may stand before or after the
    // refused click.
    bool refused = false;
    for (auto& e : lines.back()["summary"]["log"])
        refused |= e["level"] == "error" && e["text"].get<std::string>().find("click 'KutuAc'") != std::string::npos;
    EXPECT_TRUE(refused) << "the click is reported as not possible";
}

}  // namespace
