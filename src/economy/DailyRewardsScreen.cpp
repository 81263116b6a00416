/*
 * Builds the daily calendar's panel in code and answers trace queries about it. BuildDailyRewards
 * makes the manager first, then the canvas, and stores the widgets as handles in the manager and
 * in the item on each cell. Clicks travel back the same way, from a cell's button to its item and
 * from the close button to the manager. The trace side reads whatever the manager and cells hold
 * at that moment, and finds the manager through its static handle.
 */
#include "economy/DailyRewardsScreen.h"

#include "economy/DailyRewardsManager.h"
#include "economy/EconomyWidgets.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/headless/Runner.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Vector2;

constexpr Color kPanel{0.07f, 0.08f, 0.15f, 0.98f};
constexpr Color kCell{0.13f, 0.16f, 0.27f, 1};
constexpr Color kGlow{1.0f, 0.75f, 0.25f, 0.9f};
constexpr Color kClaim{0.16f, 0.62f, 0.32f, 1};
constexpr Color kDone{0.25f, 0.3f, 0.45f, 1};
constexpr Color kMissed{0.45f, 0.15f, 0.18f, 1};
constexpr Color kGold{1.0f, 0.8f, 0.3f, 1};
constexpr Vector2 kCellSize{200, 400};

// Returns the picture's object with the caption as its child, so switching that one object shows
// or hides both. The picture ignores raycasts, so it does not take a click meant for the cell's
// button beneath it.
engine::Handle<GameObject> Badge(const std::string& name, engine::Transform* cell, const std::string& caption,
                                 Color color) {
    engine::Image* img = ui::Picture(name, cell, {0.5f, 0.5f}, {0, -165}, {180, 44}, "", color);
    img->raycastTarget(false);
    ui::Label("txt" + name, &img->transform(), {0.5f, 0.5f}, {0, 0}, {180, 44}, caption, 24);
    return engine::Handle<GameObject>(&img->gameObject());
}

// Pass `img` when the sprite has to change later; otherwise the returned object is enough to show
// or hide the icon.
engine::Handle<GameObject> Icon(const std::string& name, engine::Transform* cell, float y, const std::string& sprite,
                                engine::Image** img = nullptr) {
    engine::Image* i = ui::Picture(name, cell, {0.5f, 0.5f}, {0, y}, {64, 64}, sprite);
    i->raycastTarget(false);
    if (img) *img = i;
    return engine::Handle<GameObject>(&i->gameObject());
}

// Builds one day's column and wires its item. `d` counts from 0 and is what the item keeps as
// dayId, while object names and the caption count from 1: d = 0 gives "DailyDay1" and "DAY 1".
DailyRewardsItem* Cell(engine::Transform* parent, int d, DailyRewardsManager* m) {
    const std::string n = std::to_string(d + 1);
    // Centres the row on day 4: d = 0 gives -636, d = 3 gives 0, d = 6 gives 636. Cells 200 wide
    // at a step of 212 leave gaps of 12 and span 1472, which fits the panel's 1560.
    float x = (static_cast<float>(d) - 3.0f) * 212.0f;
    // The glow sits behind the cell, a little larger.
    engine::Image* glow =
        ui::Picture("imgDailyGlow" + n, parent, {0.5f, 0.5f}, {x, -30}, kCellSize + Vector2{16, 16}, "", kGlow);
    glow->raycastTarget(false);
    engine::Image* bg = ui::Picture("DailyDay" + n, parent, {0.5f, 0.5f}, {x, -30}, kCellSize, "", kCell);
    auto* c = bg->gameObject().AddComponent<DailyRewardsItem>();
    c->dayId = d;
    c->manager = engine::Handle<DailyRewardsManager>(m);
    c->glow = engine::Handle<GameObject>(&glow->gameObject());
    // The listener captures a handle and checks it on each click, so it does not depend on the raw
    // pointer staying valid.
    engine::Handle<DailyRewardsItem> ch(c);
    bg->gameObject().AddComponent<engine::Button>()->AddListener(
        [ch] {
            if (auto* i = ch.get()) i->On_ClaimReward();
        },
        "On_ClaimReward");
    engine::Transform* t = &bg->transform();
    ui::Label("txtDailyDay" + n, t, {0.5f, 0.5f}, {0, 170}, {190, 44}, "DAY " + n, 28, kGold);
    c->zpIcon = Icon("imgDailyZp", t, 115, "coin");
    c->txtZp = ui::Label("txtDailyZpCount", t, {0.5f, 0.5f}, {0, 70}, {190, 36}, "", 28);
    // Case and booster icons share one position, and so do their two counts below, so only one
    // pair can be readable at a time.
    c->caseIcon = Icon("imgDailyCase", t, 20, "case_knife");
    c->boosterIcon = Icon("imgDailyBooster", t, 20, "case_booster");
    c->txtCase = ui::Label("txtDailyCaseCount", t, {0.5f, 0.5f}, {0, -25}, {190, 36}, "", 24);
    c->txtBooster = ui::Label("txtDailyBoosterCount", t, {0.5f, 0.5f}, {0, -25}, {190, 36}, "", 24);
    engine::Image* knife = nullptr;
    // Created without a sprite; the image itself is kept in knifePicture so that the day's knife
    // can be set later.
    c->knifeIcon = Icon("imgDailyKnife", t, -75, "", &knife);
    c->knifePicture = knife;
    c->txtKnife = ui::Label("txtDailyKnifeName", t, {0.5f, 0.5f}, {0, -118}, {196, 40}, "", 17);
    c->claimable = Badge("DailyClaim", t, "CLAIM", kClaim);
    c->received = Badge("DailyReceived", t, "RECEIVED", kDone);
    c->missed = Badge("DailyMissed", t, "MISSED", kMissed);
    // Comes last, when all the handles of the item have been filled in.
    c->HideAll();
    return c;
}

// `rest` is the field name after "daily.". An unknown name, or a missing manager, yields JSON null
// rather than an empty optional.
std::optional<Json> DailyField(const std::string& rest) {
    DailyRewardsManager* m = DailyRewardsManager::i.get();
    // Answered before the manager is checked, because the claim date comes from the preferences
    // and needs no calendar in the scene.
    if (rest == "lastClaim") {
        auto v = Prefs::DailyRewardLastClaimDate();
        return v ? Json(*v) : Json(nullptr);
    }
    if (!m) return Json(nullptr);
    if (rest == "today") return m->DateTimeNow ? Json(m->DateTimeNow->Text()) : Json(nullptr);
    if (rest == "shown") return Json(m->Shown());
    if (rest == "sound") return Json(m->sonSes);
    if (rest == "days") {
        Json a = Json::array();
        for (size_t d = 0; d < m->rewardData.dailyArray.size(); ++d) {
            const auto& day = m->rewardData.dailyArray[d];
            // Data and cells are matched by index. A day without a live cell is still listed, with
            // glow false and the four text fields left out.
            auto* c = d < m->rewardItems.size() ? m->rewardItems[d].get() : nullptr;
            // Tests the text's own active flag, not its parents', so a cell's texts are reported
            // even while the whole panel is hidden.
            auto shownText = [](const engine::Handle<engine::Text>& t) {
                return t.get() && t->gameObject().activeSelf() ? Json(t->text()) : Json(nullptr);
            };
            Json o = {{"date", day.rewardDate},
                      {"coin", day.coinCount},
                      {"cases", day.caseCount},
                      {"boosters", day.boosterCount},
                      {"itemActive", day.itemActive},
                      {"itemId", day.itemId},
                      {"status", day.rewardStatus},
                      {"badge", m->Badge(static_cast<int>(d))},
                      {"glow", c && c->glow.get() && c->glow->activeSelf()}};
            if (c) {
                o["txtZp"] = shownText(c->txtZp);
                o["txtCase"] = shownText(c->txtCase);
                o["txtBooster"] = shownText(c->txtBooster);
                o["txtKnife"] = shownText(c->txtKnife);
            }
            a.push_back(std::move(o));
        }
        return a;
    }
    return Json(nullptr);
}

}  // namespace

DailyRewardsManager* BuildDailyRewards(const std::vector<engine::Text*>& balanceTexts) {
    GameObject* managerGo = GameObject::Create("DailyRewardsManager");
    auto* m = managerGo->AddComponent<DailyRewardsManager>();
    auto* audio = managerGo->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    m->ses = audio;
    // Null entries are skipped, so callers may pass texts their menu does not have.
    for (auto* t : balanceTexts)
        if (t) m->balanceTexts.emplace_back(t);

    GameObject* canvas = ui::MakeCanvas("DailyRewardsCanvas", 40);
    engine::Transform* root = &canvas->transform();
    // A dimmed backdrop that takes the clicks meant for the menu below.
    auto* dim = ui::Picture("imgDailyBackdrop", root, {0.5f, 0.5f}, {0, 0}, {1920, 1080}, "", {0, 0, 0, 0.6f});
    (void)dim;
    engine::Image* panel = ui::Picture("pnlDailyRewards", root, {0.5f, 0.5f}, {0, 0}, {1560, 620}, "", kPanel);
    engine::Transform* p = &panel->transform();
    ui::Label("txtDailyTitle", p, {0.5f, 0.5f}, {0, 255}, {900, 70}, "<b>DAILY REWARDS</b>", 48, kGold);
    auto close = ui::MakeButton("btnDailyClose", p, {0.5f, 0.5f}, {720, 255}, {80, 70}, "X", kMissed);
    engine::Handle<DailyRewardsManager> mh(m);
    close.button->AddListener(
        [mh] {
            if (auto* x = mh.get()) x->Hide();
        },
        "On_BtnDailyClose");
    // Added in day order, so that an index into rewardItems equals the cell's dayId.
    for (int d = 0; d < DailyRewardsDoc::Days; ++d) m->rewardItems.emplace_back(Cell(p, d, m));
    // After the cells, so it is drawn over them.
    engine::Text* offline = ui::Label("txtDailyOffline", p, {0.5f, 0.5f}, {0, -30}, {1200, 60},
                                      "The calendar needs the game service; try again later.", 32);
    m->offlineText = engine::Handle<GameObject>(&offline->gameObject());
    m->canvas = engine::Handle<GameObject>(canvas);
    canvas->SetActive(false);
    return m;
}

// Later calls do nothing. One registration is enough because DailyField looks the manager up again
// on each query.
void RegisterDailyRewardsTrace() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Runner::AddTracePrefix("daily.", DailyField);
}

// Clears the static members that would outlive a test's scene. The trace registration stays in
// place.
void ResetDailyRewardsForTests() {
    DailyRewardsManager::i.reset();
    DailyRewardsManager::BoostCaseGuiUpdate = {};
}

}  // namespace zelto
