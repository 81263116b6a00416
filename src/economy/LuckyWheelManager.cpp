/*
 * Runs the wheel screen: it shows coins, credits and the time to the next bonus, takes one credit
 * for a turn and pays for watched videos. A press on the turn button decides the prize and stores
 * it before the wheel moves, so leaving mid-turn does not lose it. The animation only displays the
 * result, and its end event leads to LuckyWheelAnimasyonBitti, which shows the prize and frees the
 * button. `spinning` covers the time between and blocks a second turn and the bonus video.
 */
#include "economy/LuckyWheelManager.h"

#include <charconv>
#include <cstdio>

#include "economy/InventoryHelpers.h"
#include "economy/KutuBicakSahneManager.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "shared/Counters.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"

namespace zelto {

namespace {

void Goster(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* x = t.get()) x->text(s);
}

// Each field has at least two digits: 3725 gives 01:02:05.
std::string Hms(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", n / 3600, (n / 60) % 60, n % 60);
    return buf;
}

std::string Ms(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", n / 60, n % 60);
    return buf;
}

}  // namespace

void LuckyWheelManager::Awake() {
    i = this;
    GameState::luckyWheelManager = this;
}

void LuckyWheelManager::OnDestroy() {
    // Clears the pointer only if it is still this one: a newer screen may already have put itself
    // there in Awake.
    if (i.get() == this) i.reset();
}

// Reads a count that is never negative. An int entry wins over a text one, and the stored value
// itself is left as it is, even when it is read as 0.
int LuckyWheelManager::StoredCount(PInt key) {
    std::string_view name = EnumName(key);
    if (CachedPrefs::HasKey(name, engine::PrefKind::Int)) {
        int v = CachedPrefs::GetInt(key, 0);
        if (v >= 0) return v;
        engine::Log::Warning("LuckyWheel: " + std::string(name) + " is negative (" + std::to_string(v) +
                             "); read as 0");
        return 0;
    }
    // A value kept as text (an older save, a hand edit): a whole number still counts.
    if (auto text = CachedPrefs::GetStringUncached(name)) {
        int v = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
        // The number has to use up the whole text: 12 counts, while 12a, a leading space or -3
        // ends as 0.
        if (ec == std::errc() && end == text->data() + text->size() && v >= 0) return v;
        engine::Log::Warning("LuckyWheel: " + std::string(name) + " \"" + *text + "\" is not a count; read as 0");
    }
    return 0;
}

int LuckyWheelManager::WheelCreditBonusKalanSure() const { return BonusEsik - Timer(); }

std::string LuckyWheelManager::BonusText(int kalan) { return kalan > 0 ? Hms(kalan) : "00:00:00"; }

std::string LuckyWheelManager::Metin(const std::string& key, const std::string& english) {
    return cevir ? cevir(key, english) : english;
}

// Empty once the wait is over. Below an hour the time is minutes and seconds: 3599 gives 59:59,
// 3600 gives 01:00:00. A translation without {0} is shown without the time.
std::string LuckyWheelManager::DescriptionText(int kalan) {
    if (kalan <= 0) return "";
    // The time sits where each language puts it.
    std::string s = Metin("wheel.mustPlay", "You must play {0} minutes to turn the wheel.");
    std::string t = kalan < 3600 ? Ms(kalan) : Hms(kalan);
    if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, t);
    return s;
}

// Pays for one video: the timer goes back to 0, a credit is added and the moment is noted. One
// transaction holds all three, so a failed commit can't spend the timer without giving the credit.
// It needs no screen object, so a video that outlives the screen can still use it. SaturatingAdd
// holds a full count at its maximum.
bool LuckyWheelManager::KrediBonusuVer() {
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        engine::Log::Error("LuckyWheel: the video bonus was not stored: " + tx.error());
        return false;
    }
    Prefs::LuckyWheelTimer(0);
    InventoryHelpers::WheelCredit(SaturatingAdd(Credit(), 1));
    InventoryHelpers::WheelCreditBonusSonEklenme(GameUtils::unixTime());
    if (!tx.Commit()) {
        engine::Log::Error("LuckyWheel: the video bonus was not stored: " + tx.error());
        return false;
    }
    engine::Log::Info("LuckyWheel: video bonus, wheelcredit " + std::to_string(Credit()));
    return true;
}

void LuckyWheelManager::Start() {
    i = this;
    GameState::luckyWheelManager = this;
    Goster(videoBanner.get(), false);
    if (auto* b = btnExtraTurn.get()) b->gameObject().SetActive(false);
    for (auto* t : {txtNextBonus.get(), txtNextBonusLabel.get(), txtDescription.get()})
        if (t) t->gameObject().SetActive(false);
    // Segments set before Start are kept; the default wheel fills in only for an empty list.
    if (WheelItemTipleri.empty()) WheelItemTipleri = LuckyWheelSegments::Default();
    if (auto* b = itemBilgi.get()) {
        InventoryHelpers::ItemBilgi = itemBilgi;
        olasilikManager.ItemBilgi = b;
        olasilikManager.BaslangicDegerleriniAyarla();
    } else {
        engine::Log::Error("LuckyWheelManager: no ItemBilgi, please report to dravik");
    }
    // A negative count left in the store would eat play time added to it later: put 0 back.
    for (PInt key : {PInt::wheelcredit, PInt::LuckyWheelTimer})
        if (CachedPrefs::HasKey(EnumName(key), engine::PrefKind::Int) && CachedPrefs::GetInt(key, 0) < 0)
            CachedPrefs::SetInt(key, StoredCount(key));
    // The flag and the starting timer are written in one transaction, so the first-visit timer is
    // given once and later visits keep the time played.
    if (!Prefs::FreeWheelSpended()) {
        engine::PreferenceTransaction tx;
        if (tx.ok()) {
            Prefs::LuckyWheelTimer(IlkZiyaretTimer);
            Prefs::FreeWheelSpended(true);
        }
        if (!tx.Commit()) engine::Log::Error("LuckyWheel: the first visit was not stored: " + tx.error());
    }
    ReloadCoinText();
    BtnKutuAcYenile();
    // The first run has no delay, which also brings back the three texts hidden above.
    InvokeRepeating([this] { KalanSureGuncelle(); }, 0.0f, 1.0f, "KalanSureGuncelle");
}

void LuckyWheelManager::ReloadCoinText() {
    SetText(txtCoin, std::to_string(InventoryHelpers::Coin()));
    SetText(txtCredit, std::to_string(Credit()));
}

void LuckyWheelManager::BtnKutuAcYenile() {
    bool has = Credit() > 0;
    if (auto* b = btnTurn.get()) {
        b->interactable(has);
        if (auto* img = b->GetComponent<engine::Image>()) img->color(has ? TurnColor : PassiveColor);
    }
    SetText(txtBtnTurn, has ? Metin("wheel.turn", "TURN THE WHEEL") : Metin("wheel.noCredit", "NO WHEEL CREDIT"));
}

void LuckyWheelManager::KalanSureGuncelle() {
    int timer = Timer();
    bool extra = false;
    // The offer needs a timer strictly past BonusEsik, a loaded video, no credit left and a wheel
    // at rest. At exactly BonusEsik the countdown shows zero but the button is still hidden.
    if (timer > BonusEsik && engine::Services::Ads().IsRewardedReady()) extra = Credit() <= 0 && !spinning;
    if (auto* b = btnExtraTurn.get()) b->gameObject().SetActive(extra);
    Goster(videoBanner.get(), extra);

    int kalan = BonusEsik - timer;
    for (auto* t : {txtNextBonus.get(), txtNextBonusLabel.get(), txtDescription.get()})
        if (t) t->gameObject().SetActive(true);
    SetText(txtNextBonus, BonusText(kalan));
    SetText(txtDescription, DescriptionText(kalan));
}

// Turns a segment into a concrete prize. `out` is written only on success, and the caller can give
// up before a credit is taken.
bool LuckyWheelManager::Cozumle(int s, KutuItemBilgi& out) const {
    if (s < 0 || static_cast<size_t>(s) >= WheelItemTipleri.size()) return false;
    auto seg = LuckyWheelSegments::Parse(WheelItemTipleri[static_cast<size_t>(s)]);
    if (!seg) {
        engine::Log::Error("LuckyWheel: segment " + std::to_string(s) + " \"" + WheelItemTipleri[s] +
                           "\" is not knife, glove, spinner or zp<amount>");
        return false;
    }
    if (seg->tur == WheelSegment::Tur::Zp) {
        out = KutuItemBilgi{};
        out.tip = KutuItemTipi::Zp;
        out.zp = seg->zp;
        return true;
    }
    // The draw below gets no case kind as an argument, so the kind is set first. This changes the
    // game-wide value, not one private to the wheel.
    GameState::KutuCesidi = seg->tur == WheelSegment::Tur::Knife   ? KutuCesidi::Knife
                            : seg->tur == WheelSegment::Tur::Glove ? KutuCesidi::Glove
                                                                   : KutuCesidi::Spinner;
    int id = olasilikManager.RastgeleItemId();
    if (id < 0) {
        engine::Log::Error("LuckyWheel: nothing to draw for segment " + std::to_string(s));
        return false;
    }
    out = olasilikManager.ItemBilgiGetir(id);
    return true;
}

void LuckyWheelManager::On_BtnLuckyWheel() {
    ReloadCoinText();
    if (spinning) return;  // one turn at a time
    int credit = Credit();
    if (credit <= 0) {
        engine::Log::Info("LuckyWheel: no wheel credit");
        return;
    }
    // The stop angles assume 30 degrees per segment, 360 / 12, so another count could not stop on
    // the right tile.
    if (WheelItemTipleri.size() != LuckyWheelSegments::SegmentSayisi) {
        engine::Log::Error("LuckyWheel: the wheel needs 12 segments, it has " +
                           std::to_string(WheelItemTipleri.size()));
        return;
    }
    // Each of the 12 segments has the same chance; the item within it is drawn afterwards.
    int s = engine::Random::Range(0, LuckyWheelSegments::SegmentSayisi);
    KutuItemBilgi prize;
    if (!Cozumle(s, prize)) return;

    // The credit and the prize reach the store together or not at all.
    {
        engine::PreferenceTransaction tx;
        if (!tx.ok()) {
            engine::Log::Error("LuckyWheel: the turn was not stored: " + tx.error());
            return;
        }
        InventoryHelpers::WheelCredit(credit - 1);
        switch (prize.tip) {
            case KutuItemTipi::Knife: InventoryHelpers::InventoryEkle(prize.id); break;
            case KutuItemTipi::Zp: InventoryHelpers::CoinEkle(prize.zp); break;
            // Gloves go into the same inventory as knives, so their index is converted first;
            // knife indexes go in as they are.
            case KutuItemTipi::Glove: InventoryHelpers::InventoryEkle(ItemIdOf(KutuItemTipi::Glove, prize.id)); break;
            default: break;
        }
        if (!tx.Commit()) {
            engine::Log::Error("LuckyWheel: the turn was not stored: " + tx.error());
            ReloadCoinText();
            return;
        }
    }

    secilenSegment = s;
    secilenItem = prize;
    // LuckyWheelGorunum starts a turn when this count changes and reads donusAcisi in the same
    // LateUpdate, so the angle has to be set before this method returns.
    ++say_tur;
    if (auto* b = btnTurn.get()) b->gameObject().SetActive(false);
    ReloadCoinText();
    // Set before the refresh: this turn may have used the last credit, and without the flag the
    // bonus offer could appear while the wheel moves.
    spinning = true;
    KalanSureGuncelle();
    if (auto* a = wheelAnimator.get()) a->SetTrigger("oynat");
    SesCal(donusSesi);
    // The middle of segment s: s = 3 gives 105, s = 11 gives 345.
    donusAcisi = static_cast<float>(s * 30 + 15);
    if (auto* w = wheelResim.get()) w->transform().localEulerAngles({0, 0, donusAcisi});
    if (auto* a = wheelAnimator.get()) {
        a->SetTrigger("oynat");
        a->Advance(0);  // the turn starts from this frame's pose, not last turn's end
    }
    switch (prize.tip) {
        case KutuItemTipi::Knife:
            engine::Log::Info("secilenItem: " + prize.isimBase + " " + prize.isim + " " + std::to_string(prize.id));
            break;
        case KutuItemTipi::Zp: engine::Log::Info("secilenItem.zp: " + std::to_string(prize.zp)); break;
        case KutuItemTipi::Glove: engine::Log::Info("Glove secilenItem.id " + std::to_string(prize.id)); break;
        default: break;
    }
}

void LuckyWheelManager::LuckyWheelAnimasyonBitti() {
    engine::Log::Info("Lucky Wheel animasyon bitti.");
    // An end event with no turn under way is dropped, so a repeated one can't present the prize
    // twice.
    if (!spinning) return;
    KutuBicakSahneManager* viewer = bicakSahne.get();
    switch (secilenItem.tip) {
        case KutuItemTipi::Knife:
            if (viewer) viewer->Degistir(secilenItem.isim, secilenItem.isimBase, secilenItem.id);
            SesCal("caseopen");
            sonAnalitik = "AnalyticsKutuBicakDusuruldu " + secilenItem.isim + " " + secilenItem.isimBase + " " +
                          std::to_string(secilenItem.id);
            engine::Log::Warning(sonAnalitik);
            break;
        case KutuItemTipi::Zp:
            ReloadCoinText();
            sonAnalitik = "AnalyticsKutuZpDusuruldu " + std::to_string(InventoryHelpers::Coin());
            engine::Log::Warning(sonAnalitik);
            break;
        case KutuItemTipi::Glove:
            SesCal("caseopen");
            if (viewer) viewer->DegistirEldiven(secilenItem.isim, secilenItem.id);
            break;
        default: break;
    }
    // Cleared before the refreshes, since KalanSureGuncelle withholds the bonus offer while it is
    // set.
    spinning = false;
    BtnKutuAcYenile();
    if (auto* b = btnTurn.get()) b->gameObject().SetActive(true);
    KalanSureGuncelle();
}

// Refreshes whether or not the bonus was stored, so the screen shows what the store holds.
void LuckyWheelManager::OdulluVideoIzlendi() {
    KrediBonusuVer();
    BtnKutuAcYenile();
    ReloadCoinText();
    KalanSureGuncelle();
}

void LuckyWheelManager::On_BtnExtraTurn() {
    engine::IAds& ads = engine::Services::Ads();
    // Repeats the conditions of the offer, since the button is refreshed about once a second and
    // may be out of date when pressed.
    if (spinning || Credit() > 0 || Timer() <= BonusEsik || !ads.IsRewardedReady()) return;
    if (auto* b = btnExtraTurn.get()) b->gameObject().SetActive(false);
    engine::Handle<LuckyWheelManager> self(this);
    bool shown = ads.ShowRewarded([self](bool completed) {
        engine::Log::Info(std::string("LuckyWheel rewarded video: ") + (completed ? "completed" : "closed"));
        auto* m = self.get();
        // A video that ends after the screen is gone still pays; it pays once: the timer is 0 then.
        if (completed && Timer() > BonusEsik) {
            if (m) m->OdulluVideoIzlendi();
            else KrediBonusuVer();
        } else if (m) {
            m->KalanSureGuncelle();
        }
    });
    // The button was hidden above, so a failed start refreshes to bring it back if the offer still
    // holds.
    if (!shown) {
        engine::Log::Warning("LuckyWheel: the rewarded video did not start");
        KalanSureGuncelle();
    }
}

void LuckyWheelManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) On_BtnClose();
}

void LuckyWheelManager::On_BtnClose() {
    // Escape and On_BtnClose both end here; the flag keeps a second press from loading the menu
    // twice.
    if (ayriliyor_) return;
    ayriliyor_ = true;
    Goster(loadingPanel.get(), true);
    engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
}

void LuckyWheelManager::SesCal(const std::string& clip) {
    // Recorded even when there is no audio source to play it.
    sonSes = clip;
    if (auto* s = ses.get()) s->PlayOneShot(engine::AudioClips::Get(clip));
}

}  // namespace zelto
