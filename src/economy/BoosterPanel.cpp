/*
 * Builds the booster's widgets in code and wires them to the components that drive them.
 * BuildBoosterMenu creates the offer and, where a parent is given, the case bar and the menu
 * badge, then hands the widgets to RewardedAdsManager and BoostCaseManager through their fields.
 * BuildBoosterHud adds the run's badge on a canvas of its own. Both badges use BoosterBadge, which
 * reads the boost state again in every Update and keeps no copy of it.
 */
#include "economy/BoosterPanel.h"

#include "economy/BoosterCases.h"
#include "economy/BoosterOffer.h"
#include "economy/EconomyWidgets.h"
#include "platform/ui/RectTransform.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Color;
using engine::Vector2;

namespace {

const Color kGold{1.0f, 0.8f, 0.25f, 1};
const Color kGreen{0.0f, 0.68235296f, 0.18431373f, 1.0f};

// Follows the menu check: shown while a boost runs, with its remaining time.
class BoosterBadge : public engine::Component {
public:
    ZELTO_COMPONENT(BoosterBadge)
    engine::Handle<engine::GameObject> body;
    engine::Handle<engine::Text> txt;
    bool inGame = false;  // the run keeps its multiplier after the time is up
    // The two modes test different things: the menu badge goes by the stored time left, the
    // in-game one by ActiveBoost alone. In a run with ActiveBoost 3 and 599 seconds left the text
    // is "SCORE 3x  09:59"; once the time is up it is "SCORE 3x".
    void Update() override {
        const float boost = GameState::ActiveBoost;
        const int left = RewardedAdsManager::KalanSure();
        const bool on = inGame ? boost > 1.0f : left >= 0;
        if (auto* b = body.get()) b->SetActive(on);
        if (!on) return;
        std::string s = "SCORE " + RewardedAdsManager::FactorText(inGame ? boost : GameState::BoostFactor);
        if (left >= 0) s += "  " + RewardedAdsManager::Dakika(left);
        if (auto* t = txt.get()) t->text(s);
    }
};

engine::GameObject* Badge(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                          bool inGame) {
    engine::GameObject* holder = ui::Widget(name, parent, anchor, pos, {0, 0});
    engine::Image* bg = ui::Picture(name + "Body", &holder->transform(), {0.5f, 0.5f}, {0, 0}, {300, 54}, "",
                                    {0.45f, 0.2f, 0.6f, 0.92f});
    bg->raycastTarget(false);
    engine::Text* t = ui::Label("txt" + name, &bg->transform(), {0.5f, 0.5f}, {0, 0}, {290, 50}, "", 28, kGold);
    // The component sits on the holder and not on the body it hides, so hiding the badge does not
    // switch off the object whose Update has to show it again.
    auto* badge = holder->AddComponent<BoosterBadge>();
    badge->body = &bg->gameObject();
    badge->txt = t;
    badge->inGame = inGame;
    bg->gameObject().SetActive(false);
    return holder;
}

}  // namespace

BoosterMenuParts BuildBoosterMenu(engine::GameObject* popup, engine::Transform* casesParent,
                                  engine::Transform* badgeParent) {
    BoosterMenuParts parts;
    // The managers sit on an object of their own, outside the pop-up that RewardedAdsManager
    // switches off when a video ends.
    engine::GameObject* owner = engine::GameObject::Create("BoosterManagers");

    // The offer, inside the pop-up.
    engine::Transform* p = &popup->transform();
    engine::GameObject* box = ui::Widget("pnlBooster", p, {0.5f, 0.5f}, {0, -30}, {700, 300});
    engine::Transform* b = &box->transform();
    engine::Text* header = ui::Label("txtBoosterHeader", b, {0.5f, 1}, {0, -24}, {660, 44}, "", 30);
    header->gameObject().AddComponent<MainMenuBoosterText>()->txt = header;
    ui::Label("txtBoosterFactorCaption", b, {0.5f, 0.5f}, {-170, 70}, {300, 36}, "SCORE", 24);
    engine::Text* factor = ui::Label("txtBoosterFactor", b, {0.5f, 0.5f}, {-170, 20}, {300, 70}, "", 60, kGold);
    ui::Label("txtBoosterDurationCaption", b, {0.5f, 0.5f}, {170, 70}, {300, 36}, "FOR", 24);
    engine::Text* duration = ui::Label("txtBoosterDuration", b, {0.5f, 0.5f}, {170, 20}, {300, 70}, "", 60, kGold);
    ui::ButtonParts watch = ui::MakeButton("btnBooster", b, {0.5f, 0}, {0, 60}, {420, 76}, "WATCH VIDEO", kGreen);
    watch.label->fontSize(32);
    // Caption and countdown lie in the same strip as the button. They do not collide because
    // booster_kontrol hides them when it shows the button.
    engine::Text* caption =
        ui::Label("txtBoosterRemainingCaption", b, {0.5f, 0}, {-120, 60}, {260, 50}, "BOOST ENDS IN", 26);
    engine::Text* remaining = ui::Label("txtBoosterRemaining", b, {0.5f, 0}, {120, 60}, {200, 60}, "", 44, kGold);

    auto* offer = owner->AddComponent<RewardedAdsManager>();
    offer->btnBooster = watch.button;
    offer->pnlBooster = box;
    offer->popBooster = popup;
    offer->txtFactor = factor;
    offer->txtDuration = duration;
    offer->txtRemaining = remaining;
    offer->txtRemainingCaption = caption;
    // The click goes through a handle, so it does nothing once the manager is gone.
    engine::Handle<RewardedAdsManager> h(offer);
    watch.button->AddListener(
        [h] {
            if (auto* m = h.get()) m->OnShowAdClicked();
        },
        "OnShowAdClicked");
    parts.offer = offer;

    // The booster cases: count and progress toward the next one.
    if (casesParent) {
        // Without a parent this block is skipped and parts.cases stays null, which the caller has
        // to expect.
        engine::GameObject* row = ui::Widget("pnlBoostCases", casesParent, {0.5f, 0}, {0, 40}, {640, 40});
        engine::Transform* r = &row->transform();
        engine::Text* count = ui::Label("txtBoostCaseCount", r, {0, 0.5f}, {50, 0}, {100, 40}, "", 28, kGold);
        engine::Image* back =
            ui::Picture("imgBoostCaseBarBack", r, {0, 0.5f}, {120, 0}, {500, 18}, "", {0.2f, 0.2f, 0.25f, 1});
        back->raycastTarget(false);
        // The background gets the same left pivot as the fill, so both start at x 120 and a full
        // bar covers it exactly.
        engine::RectOf(back->gameObject()).pivot({0, 0.5f});
        engine::Image* bar = ui::Picture("imgBoostCaseBar", r, {0, 0.5f}, {120, 0}, {500, 18}, "", kGreen);
        bar->raycastTarget(false);
        auto& rt = engine::RectOf(bar->gameObject());
        rt.pivot({0, 0.5f});  // scales from its left end
        rt.anchoredPosition({120, 0});
        auto* cases = owner->AddComponent<BoostCaseManager>();
        cases->txtCount = count;
        cases->progress = &rt;
        parts.cases = cases;
    }

    if (badgeParent) Badge(badgeParent, "BoosterBadge", {0.5f, 0.5f}, {140, 0}, false);
    return parts;
}

void BuildBoosterHud() {
    engine::GameObject* canvas = ui::MakeCanvas("BoosterHud", 5);
    // The last argument selects the in-game mode: the badge stays while ActiveBoost is above 1,
    // even with no time left.
    Badge(&canvas->transform(), "BoosterHudBadge", {0.5f, 1}, {0, -150}, true);
}

}  // namespace zelto
