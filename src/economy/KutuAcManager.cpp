/*
 * Runs one visit to the case screen: takes payment, draws a strip and its prize, stores the prize,
 * and presents it once the slide ends. Start sets up cekilis and lays out a first strip for
 * display; KutuAc then pays, redraws through KutuAcHazirla and grants secilenItem. The slide's end
 * event comes back to KutuAcAnimasyonBitti, which reads the same secilenItem to show the prize and
 * brings the buttons back. Counters gathered on the way are reported when On_BtnClose leaves for
 * the main menu.
 */
#include "economy/KutuAcManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "economy/BoosterCases.h"
#include "economy/InventoryHelpers.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/RewardedAdsManagerKutu.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace zelto {

namespace {

// Minutes and seconds below an hour, else hours (0-23), minutes and seconds.
std::string RenderTime(int n) {
    // Negative input counts as zero. For example, 125 gives "02:05" and 3725 gives "01:02:05".
    n = std::max(0, n);
    char buf[32];
    if (n < 3600)
        std::snprintf(buf, sizeof buf, "%02d:%02d", n / 60, n % 60);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (n / 3600) % 24, (n / 60) % 60, n % 60);
    return buf;
}

void Goster(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}

}  // namespace

// Registered in two places: the slide's end event reaches the screen through
// GameState::kutuManager, not through i.
void KutuAcManager::Awake() {
    i = this;
    GameState::kutuManager = this;
}

// Clears the shared handle only while it still points here, so a newer screen that has registered
// itself is not wiped.
void KutuAcManager::OnDestroy() {
    if (i.get() == this) i.reset();
}

std::string KutuAcManager::HeaderText(KutuCesidi cesit) {
    std::string name(EnumName(cesit));
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name + " CASE";
}

std::string KutuAcManager::BoosterText() {
    int count = BoostCaseManager::StoredCount();
    if (count <= 0) {
        std::string t = "PLAY {0} TO GET BOOSTER CASE";
        // Shows the time left until the target: with 90 seconds to go the text reads "PLAY 01:30
        // TO GET BOOSTER CASE".
        return t.replace(t.find("{0}"), 3,
                         RenderTime(BoostCaseManager::BoostCaseTimerTarget - BoostCaseManager::StoredTimer()));
    }
    return std::to_string(count) + "x BOOSTER CASE";
}

bool KutuAcManager::coin_yeterli() const { return InventoryHelpers::Coin() >= KutuFiyat(); }

void KutuAcManager::Start() {
    GameState::kutuManager = this;
    // Without a catalogue the setup below is skipped; KutuAc makes its own check before it takes
    // any payment.
    if (!itemBilgi) {
        engine::Log::Error("KutuAcManager: no ItemBilgi, please report to dravik");
        return;
    }
    InventoryHelpers::ItemBilgi = itemBilgi;
    cekilis.cesit = GameState::KutuCesidi;
    // Must come before KutuAcHazirla and BtnKutuAcYenile, which draw from cekilis and take the
    // price from it.
    cekilis.BaslangicDegerleriniAyarla(*itemBilgi);
    if (auto* p = kutuPanel.get()) p->anchoredPosition({0, 0});
    // This strip is for show: its drawn prize is not granted, and KutuAc replaces both the strip
    // and secilenItem.
    KutuAcHazirla();
    BtnKutuAcYenile();
    if (auto* t = txtHeader.get()) t->text(HeaderText(cekilis.cesit));
    for (size_t n = 0; n < kutuResimler.size(); ++n)
        Goster(kutuResimler[n], static_cast<int>(n) == static_cast<int>(cekilis.cesit));
    // Counts whole seconds spent on the screen, for the exit record.
    InvokeRepeating([this] { ++say_sn; }, 1.0f, 1.0f, "say_sn");
    // A booster case is paid from the stored case count, so the coin icon and the normal buttons
    // have no place here.
    if (cekilis.cesit == KutuCesidi::Booster) {
        Goster(coinIcon, false);
        Goster(normalButonPanel, false);
        if (auto* t = txtBtnKutuAc.get()) t->text(BoosterText());
    }
}

void KutuAcManager::SeritiTemizle() {
    for (auto& h : itemler)
        if (auto* cell = h.get()) {
            // Out of the layout at once; the object goes at the end of the frame.
            cell->gameObject().SetActive(false);
            engine::GameObject::Destroy(&cell->gameObject());
        }
    itemler.clear();
}

void KutuAcManager::KutuAcHazirla() {
    KutuCekilis::Serit s = cekilis.SeritHazirla(CachedPrefs::GetBool(PBool::FirstCaseUsed, false));
    if (auto* strip = seritKonteyner.get()) {
        // Moves the strip sideways to the offset that belongs to this draw and keeps its height.
        engine::Vector2 p = strip->anchoredPosition();
        strip->anchoredPosition({static_cast<float>(s.offsetX), p.y});
    }
    SeritiTemizle();
    engine::GameObject* sablon = hucreSablon.get();
    engine::RectTransform* strip = seritKonteyner.get();
    if (sablon && strip) {
        for (size_t n = 0; n < s.hucreler.size(); ++n) {
            engine::GameObject* go = engine::GameObject::Instantiate(*sablon, &strip->transform());
            go->name = "Cell" + std::to_string(KutuCekilis::IlkNumara - static_cast<int>(n));
            go->SetActive(true);
            if (auto* cell = go->GetComponent<KutuItem>()) {
                cell->Ayarla(s.hucreler[n]);
                itemler.emplace_back(cell);
            }
        }
    }
    // Set even when the strip or template is missing, so the prize does not depend on the cells
    // being built.
    secilenItem = s.secilenItem;
    // KutuAc calls this after paying but before granting, so the balance shown has the price taken
    // off and does not give away a currency prize while the strip slides.
    if (auto* t = txtCoin.get()) t->text(std::to_string(InventoryHelpers::Coin()));
}

void KutuAcManager::BtnKutuAcYenile() {
    engine::Button* btn = btnKutuAc.get();
    // Sets the clickable state and the colour together so that they cannot disagree.
    auto paint = [&](bool usable) {
        if (!btn) return;
        btn->interactable(usable);
        if (auto* img = btn->GetComponent<engine::Image>()) img->color(usable ? ActiveColor : PassiveColor);
    };
    if (cekilis.cesit == KutuCesidi::Booster) {
        if (auto* t = txtBtnKutuAc.get()) t->text(BoosterText());
        paint(BoostCaseManager::StoredCount() > 0);
        return;
    }
    // The price shows in both states (the currency icon stands beside it).
    if (auto* t = txtBtnKutuAc.get()) t->text(std::to_string(KutuFiyat()) + "  ");
    paint(coin_yeterli());
}

// The order matters: check and pay, hide the buttons, draw, start the slide, then store the prize.
// A refused payment returns before anything has changed.
void KutuAcManager::KutuAc() {
    engine::Log::Info("KutuAc()");
    if (!cekilis.itemBilgi()) {
        engine::Log::Error("KutuAc: the case screen has no catalogue");
        return;
    }
    // A booster case and its prize are one store transaction: both are kept or neither.
    std::optional<engine::PreferenceTransaction> boosterTx;
    if (cekilis.cesit == KutuCesidi::Booster) {
        int count = BoostCaseManager::StoredCount();
        if (count <= 0) {
            engine::Log::Info("BoostCaseCount control gecemedi");
            return;
        }
        // Opened before the count is written, so the decrement falls inside the transaction along
        // with the prize stored further down.
        boosterTx.emplace();
        Prefs::BoostCaseCount(count - 1);
    } else {
        // Either a free case or enough coins will do, and a free case is used first. With one free
        // case and plenty of coins, the free count drops to 0 and the balance stays as it was.
        int free = Prefs::ExtraCase();
        if (!coin_yeterli() && free <= 0) {
            engine::Log::Info("Normal Case control gecemedi");
            return;
        }
        if (free > 0)
            Prefs::ExtraCase(free - 1);
        else
            InventoryHelpers::Coin(InventoryHelpers::Coin() - KutuFiyat());
    }

    // Stays false until KutuAcAnimasyonBitti sets it again at the end of the slide.
    if (auto* ads = RewardedAdsManagerKutu::i.get()) ads->anim_ready = false;
    acik = true;
    if (auto* b = btnKutuAc.get()) b->gameObject().SetActive(false);
    Goster(btnExtraCase, false);

    KutuAcHazirla();
    // Set after the draw because KutuAcHazirla reads this flag; setting it earlier would make the
    // first knife case draw as a later one.
    if (cekilis.cesit == KutuCesidi::Knife) CachedPrefs::SetBool(PBool::FirstCaseUsed, true);

    // The end of this animation is what leads to KutuAcAnimasyonBitti, which brings the hidden
    // buttons back.
    if (auto* a = seritAnimator.get()) a->SetTrigger("oynat");
    SesCal(acilisSesi);

    // The prize is stored before anything is shown, so leaving mid-slide keeps it.
    switch (secilenItem.tip) {
        // Knife identifiers start at 0, so the catalogue index is already the inventory
        // identifier.
        case KutuItemTipi::Knife:
            InventoryHelpers::InventoryEkle(secilenItem.id);
            ++toplam_bicak;
            break;
        case KutuItemTipi::Zp:
            InventoryHelpers::CoinEkle(secilenItem.zp);
            toplam_coin = secilenItem.zp;
            break;
        case KutuItemTipi::Glove:
            // Glove prizes carry a catalogue index, which must be moved into the shared identifier
            // space: index 5 is stored as 1005. The viewer later takes the plain index.
            InventoryHelpers::InventoryEkle(ItemIdOf(KutuItemTipi::Glove, secilenItem.id));
            ++toplam_glove;
            break;
        default:
            break;
    }
    // Committed after the switch so that the spent case and the prize go in together. For other
    // case kinds boosterTx is empty and this does nothing.
    if (boosterTx && !boosterTx->Commit()) engine::Log::Error("booster case not stored: " + boosterTx->error());
    ++say_kutu;
}

// Presents the prize and unlocks the screen; it grants nothing, since KutuAc has already stored
// the prize. Both arguments are ignored.
void KutuAcManager::KutuAcAnimasyonBitti(engine::GameObject*, engine::GameObject*) {
    KutuBicakSahneManager* viewer = bicakSahne.get();
    switch (secilenItem.tip) {
        case KutuItemTipi::Knife:
            SesCal("caseopen");
            if (viewer) viewer->Degistir(secilenItem.isim, secilenItem.isimBase, secilenItem.id);
            sonAnalitik = "AnalyticsKutuBicakDusuruldu " + secilenItem.isim + " " + secilenItem.isimBase + " " +
                          std::to_string(secilenItem.id);
            engine::Log::Warning(sonAnalitik);
            break;
        case KutuItemTipi::Zp:
            // The balance now includes the prize, which the text held back during the slide.
            if (auto* t = txtCoin.get()) t->text(std::to_string(InventoryHelpers::Coin()));
            sonAnalitik = "AnalyticsKutuZpDusuruldu " + std::to_string(InventoryHelpers::Coin());
            engine::Log::Warning(sonAnalitik);
            break;
        case KutuItemTipi::Glove:
            SesCal("caseopen");
            engine::Log::Info("KutuAcAnimasyonBitti Glove");
            if (viewer) viewer->DegistirEldiven(secilenItem.isim, secilenItem.id);
            break;
        default:
            break;
    }
    // Refreshed before the button reappears, because the payment or the prize may have changed
    // whether another case can be opened.
    BtnKutuAcYenile();
    if (auto* b = btnKutuAc.get()) b->gameObject().SetActive(true);
    Goster(btnExtraCase, true);
    acik = false;
    if (auto* ads = RewardedAdsManagerKutu::i.get()) ads->anim_ready = true;
}

void KutuAcManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) On_BtnClose();
}

void KutuAcManager::On_BtnClose() {
    // The close button and the Escape key both lead here, and a second call before the scene
    // changes must not report the exit twice.
    if (ayriliyor_) return;
    ayriliyor_ = true;
    engine::OrderedJson e = {{"kutu", std::string(EnumName(cekilis.cesit))},
                             {"say_sn", say_sn},
                             {"say_kutu", say_kutu},
                             {"toplam_bicak", toplam_bicak},
                             {"toplam_coin", toplam_coin},
                             {"toplam_glove", toplam_glove}};
    sonAnalitik = "kutu_exit " + e.dump();
    engine::Log::Info(sonAnalitik);
    // The record is dumped and parsed again to turn the ordered object into the plain Json passed
    // to the event.
    engine::Services::Analytics().CustomEvent("kutu_exit", engine::Json::parse(e.dump()));
    Goster(loadingPanel, true);
    engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
}

void KutuAcManager::SesCal(const std::string& clip) {
    // Recorded even when no audio source is wired, so traces still show the sound.
    sonSes = clip;
    if (auto* s = ses.get()) s->PlayOneShot(engine::AudioClips::Get(clip));
}

}  // namespace zelto
