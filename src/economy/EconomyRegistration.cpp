/*
 * Connects the economy code to the engine: scene builders and scene components on one side, JSON
 * trace fields on the other, plus a reset of static state between tests. The trace handlers look
 * up their managers at query time, so they can be registered before any scene exists and keep
 * working after scenes change. When a manager is absent they mostly answer JSON null. Both
 * registration functions run once per process, and the test reset leaves their registrations in
 * place.
 */
#include "economy/EconomyRegistration.h"

#include "economy/AvatarImages.h"
#include "economy/AvatarSelectCanvas.h"
#include "economy/DailyRewardsScreen.h"
#include "economy/BoosterCases.h"
#include "economy/BoosterOffer.h"
#include "economy/FlagsSelectCanvas.h"
#include "economy/IdentityLinks.h"
#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuAcManager.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/KutuScene.h"
#include "economy/LuckyWheelManager.h"
#include "economy/LuckyWheelScene.h"
#include "economy/LuckyWheelSegments.h"
#include "economy/PanelBicakGoster.h"
#include "economy/QuestDay.h"
#include "economy/QuestManager.h"
#include "economy/RewardedAdsManagerKutu.h"
#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/GameState.h"

namespace zelto {

namespace {

using engine::Json;

// The type is written as its enum name, so traces stay readable and do not depend on the enum's
// numeric values.
Json PrizeJson(const KutuItemBilgi& b) {
    return Json{{"tip", std::string(EnumName(b.tip))},
                {"isimBase", b.isimBase},
                {"isim", b.isim},
                {"id", b.id},
                {"zp", b.zp},
                {"resim", b.resim}};
}

// A button's label while the button is shown; null while hidden.
Json ShownLabel(engine::Button* b, engine::Text* t) {
    // Visibility includes the parents: a button that is itself active under a hidden panel still
    // counts as hidden.
    if (!b || !b->gameObject().activeInHierarchy()) return nullptr;
    // A shown button without a text object gives "", which keeps it distinct from the null of a
    // hidden one.
    return t ? Json(t->text()) : Json("");
}

// Without the case-opening manager each field is null. The ads manager is optional, and only
// "free" and "banner" depend on it.
std::optional<Json> KutuField(const std::string& rest) {
    KutuAcManager* m = KutuAcManager::i.get();
    if (!m) return Json(nullptr);
    RewardedAdsManagerKutu* ads = RewardedAdsManagerKutu::i.get();
    auto text = [](engine::Text* t) { return t ? Json(t->text()) : Json(nullptr); };
    if (rest == "header") return text(m->txtHeader.get());
    if (rest == "coin") return text(m->txtCoin.get());
    if (rest == "button") return ShownLabel(m->btnKutuAc.get(), m->txtBtnKutuAc.get());
    if (rest == "button.active") {
        auto* b = m->btnKutuAc.get();
        // Unlike "button", this is a plain boolean: a missing, hidden or non-interactable button
        // gives false, not null.
        return Json(b && b->gameObject().activeInHierarchy() && b->interactable());
    }
    if (rest == "free") return ads ? ShownLabel(ads->btnExtraCase.get(), ads->txtExtraCase.get()) : Json(nullptr);
    if (rest == "banner") return ads ? ShownLabel(ads->btnBanner.get(), ads->txtBanner.get()) : Json(nullptr);
    if (rest == "prize") return PrizeJson(m->secilenItem);
    if (rest == "opening") return Json(m->acik);
    if (rest == "opened") return Json(m->say_kutu);
    if (rest == "say_sn") return Json(m->say_sn);
    if (rest == "toplam_bicak") return Json(m->toplam_bicak);
    if (rest == "toplam_coin") return Json(m->toplam_coin);
    if (rest == "toplam_glove") return Json(m->toplam_glove);
    if (rest == "cesit") return Json(std::string(EnumName(m->cekilis.cesit)));
    if (rest == "sound") return Json(m->sonSes);
    if (rest == "cells") {
        Json a = Json::array();
        // Dead handles are skipped, so the array can be shorter than itemler and its indexes need
        // not match. The space is added only when isim is present: "A" with "B" gives "A B", "A"
        // alone gives "A".
        for (auto& h : m->itemler)
            if (auto* c = h.get()) a.push_back(c->bilgi.isimBase + (c->bilgi.isim.empty() ? "" : " " + c->bilgi.isim));
        return a;
    }
    if (rest == "viewer") {
        KutuBicakSahneManager* v = m->bicakSahne.get();
        // A viewer that exists but is not visible is reported as null, the same as having none.
        if (!v || !v->panel || !v->panel->activeInHierarchy()) return Json(nullptr);
        return Json{{"isim", v->txtIsim ? v->txtIsim->text() : ""},
                    {"isimBase", v->txtIsimBase ? v->txtIsimBase->text() : ""},
                    {"model", v->aktifModel},
                    {"glove", v->eldivenGosteriliyor}};
    }
    return Json(nullptr);
}

// The score booster and the booster cases as the menu shows them.
std::optional<Json> BoosterField(const std::string& rest) {
    // The fields from here to "cases" are answered before RewardedAdsManager::i is checked, so
    // they work in scenes without that manager.
    if (rest == "active") return Json(GameState::ActiveBoost);
    if (rest == "left") return Json(RewardedAdsManager::KalanSure());
    if (rest == "hud") {
        // Found by object name, so renaming the object turns this field into null. The object must
        // carry a Text component, which is read without a check.
        auto* t = engine::GameObject::Find("txtBoosterHudBadge");
        return t && t->activeInHierarchy() ? Json(t->GetComponent<engine::Text>()->text()) : Json(nullptr);
    }
    if (rest == "badge") {
        auto* t = engine::GameObject::Find("txtBoosterBadge");
        return t && t->activeInHierarchy() ? Json(t->GetComponent<engine::Text>()->text()) : Json(nullptr);
    }
    if (rest == "cases") {
        BoostCaseManager* c = BoostCaseManager::i.get();
        if (!c) return Json(nullptr);
        auto* bar = c->progress.get();
        // "bar" is the horizontal scale of the progress object. It is 0 when there is no such
        // object, which reads the same as a bar scaled to nothing.
        return Json{{"count", c->txtCount ? c->txtCount->text() : ""},
                    {"bar", bar ? bar->transform().localScale().x : 0.0f},
                    {"timer", c->timer}};
    }
    RewardedAdsManager* m = RewardedAdsManager::i.get();
    if (!m) return Json(nullptr);
    // Generic because it is used with handles to buttons as well as texts; it covers empty handles
    // and hidden parents alike.
    auto shown = [](auto& h) { return h && h->gameObject().activeInHierarchy(); };
    auto text = [&](engine::Handle<engine::Text>& t) { return shown(t) ? Json(t->text()) : Json(nullptr); };
    // The three visibility fields give true or false, whereas the text fields after them give null
    // while their text is hidden.
    if (rest == "button") return Json(shown(m->btnBooster));
    if (rest == "offer") return Json(m->pnlBooster && m->pnlBooster->activeInHierarchy());
    if (rest == "popup") return Json(m->popBooster && m->popBooster->activeInHierarchy());
    if (rest == "factor") return text(m->txtFactor);
    if (rest == "duration") return text(m->txtDuration);
    if (rest == "remaining") return text(m->txtRemaining);
    return Json(nullptr);
}

// shop.*: the live shop panel (null fields when none).
std::optional<Json> ShopField(const std::string& rest) {
    // The shop is searched for among live objects instead of through a static handle. If several
    // exist, the last one found is reported.
    ShopManager* m = nullptr;
    for (auto* s : engine::GameObject::FindObjectsOfType<ShopManager>()) m = s;
    if (!m) return Json(nullptr);
    if (rest == "open") return Json(m->shopPanel && m->shopPanel->activeInHierarchy());
    if (rest == "message") return Json(m->sonMesaj);
    if (rest == "coin") return m->txtCoin ? Json(m->txtCoin->text()) : Json(nullptr);
    if (rest == "cells") {
        Json a = Json::array();
        // Price and grey state are computed by the cell at query time, so they reflect the current
        // state and not the moment the panel was built.
        for (auto& h : m->itemler)
            if (auto* c = h.get()) a.push_back(Json{{"id", c->bicakIdx}, {"price", c->Fiyat()}, {"grey", c->Gri()}});
        return a;
    }
    return Json(nullptr);
}

// quest.*: the quest day and the live panel's rows.
std::optional<Json> QuestField(const std::string& rest) {
    // The day comes from a static function, so it is available even when there is no quest
    // manager.
    if (rest == "day") return Json(QuestManager::DateString());
    QuestManager* m = QuestManager::i.get();
    // Without a manager "open" is false, while "rows" below is null; an empty array there means a
    // manager with no quests.
    if (rest == "open") return Json(m && m->panel && m->panel->activeInHierarchy());
    if (rest == "rows") {
        if (!m) return Json(nullptr);
        Json a = Json::array();
        for (auto& q : m->questDatas) {
            QuestPanel* p = q.pnlQuest.get();
            // A quest without a panel row is still listed, with a null status and done false.
            // "done" uses the mark's own active flag, so closing the panel does not change it.
            a.push_back(Json{{"name", q.tanim.QuestName},
                             {"status", p && p->txtStatus ? Json(p->txtStatus->text()) : Json(nullptr)},
                             {"done", p && p->completed && p->completed->activeSelf()},
                             {"curr", q.curr},
                             {"prev", q.prev}});
        }
        return a;
    }
    return Json(nullptr);
}

}  // namespace

// Safe to call repeatedly: the static flag lets only the first call register, and it is not
// cleared by ResetEconomyForTests.
void RegisterEconomy() {
    static bool done = false;
    if (done) return;
    done = true;
    // Scenes are keyed by the GameState names, so code that loads them must use the same
    // constants; the builder functions create their contents.
    engine::SceneManager::Register(std::string(GameState::KutuSceneName), BuildKutuScene);
    engine::SceneManager::Register(std::string(GameState::WheelSceneName), BuildLuckyWheelScene);
    // Content scenes may carry the catalogue; it is always the shipped one, so neither has fields.
    engine::ComponentRegistry::Register("ItemBilgi",
                                        [](engine::GameObject& go, engine::Fields&) -> engine::Component* {
                                            // This factory adds the component itself because
                                            // ItemBilgi takes its items at the moment it is added.
                                            // The cape materials below are instead filled in on a
                                            // component that already exists.
                                            return go.AddComponent<ItemBilgi>(ItemCatalogue::Default().items);
                                        },
                                        {});
    engine::RegisterComponent(
        "ItemBilgiCapeMaterials", engine::FieldTable<ItemBilgiCapeMaterials>(),
        [](ItemBilgiCapeMaterials& c, engine::Fields&) { c.MaterialsCape = ItemCatalogue::Default().capeMaterials; });
}

// Has its own flag, so it can be called with or without RegisterEconomy. "coin" and "inventory"
// are whole field names; the others are prefixes whose remainder goes to the handler, so
// "shop.open" reaches ShopField as "open".
void RegisterEconomyTrace() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Runner::AddTraceField("coin", []() -> std::optional<Json> { return Json(InventoryHelpers::Coin()); });
    // Parses the stored preference anew on each query, so the trace shows what is saved rather
    // than a copy held by some screen.
    engine::Runner::AddTraceField("inventory", []() -> std::optional<Json> {
        return Json(InventoryHelpers::ReadInventory(engine::Preferences::Store().GetString("inventory")));
    });
    engine::Runner::AddTracePrefix("kutu.", KutuField);
    RegisterDailyRewardsTrace();
    RegisterLuckyWheelTrace();
    engine::Runner::AddTracePrefix("booster.", BoosterField);
    engine::Runner::AddTracePrefix("shop.", ShopField);
    engine::Runner::AddTracePrefix("quest.", QuestField);
}

// Drops static handles, hooks and overrides that outlive a scene, so one test's state does not
// reach the next. A new static in the economy code that tests can change needs a line here too.
void ResetEconomyForTests() {
    InventoryHelpers::ItemBilgi.reset();
    InventoryHelpers::debug = false;
    KutuAcManager::i.reset();
    BoostCaseManager::ResetForTests();
    RewardedAdsManager::i.reset();
    KutuBicakSahneManager::i.reset();
    RewardedAdsManagerKutu::i.reset();
    LuckyWheelManager::i.reset();
    LuckyWheelSegments::Forget();
    AvatarSelectCanvas::OnPlayerAvatarChanged.Clear();
    FlagsSelectCanvas::i.reset();
    PanelBicakGoster::i.reset();
    PanelBicakGoster::cacheFolder.clear();
    ResetIdentityHooksForTests();
    ResetDailyRewardsForTests();
    // Hooks installed by one test would otherwise still be called in the next, possibly after the
    // objects they use are gone.
    ShopManager::satinAlindi = nullptr;
    ShopManager::teklifYenile = nullptr;
    ShopManager::cevir = nullptr;
    LuckyWheelManager::cevir = nullptr;
    QuestManager::i.reset();
    QuestManager::BoostCaseUpdate = nullptr;
    QuestManager::bakiyeGoster = nullptr;
    // Forget runs only if a Path had been set, and only after the Path is cleared, so the old path
    // is already gone when it is called. IdentityContent below follows the same order.
    if (!QuestManager::Path.empty()) {
        QuestManager::Path.clear();
        QuestManager::Forget();
    }
    QuestDay::ResetForTests();
    if (!IdentityContent::Path.empty()) {
        IdentityContent::Path.clear();
        IdentityContent::Forget();
    }
}

}  // namespace zelto
