/*
 * Shows the daily-reward calendar and pays its days, going by the game service's date and not the
 * device clock. Start requests the date, OnDate checks it, LoadDailyRewards keeps the stored
 * calendar or has a new one made, and CreateUi draws it. Until a date arrives DateTimeNow is empty
 * and nothing can be claimed. The store is what counts: CreateUi and ClaimReward reload it through
 * ResetData. Pay writes the reward, the received mark and the claim date in one transaction, and
 * the claim date, under its own key, bars a second payment for the same day.
 */
#include "economy/DailyRewardsManager.h"

#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "persistence/SaveDocument.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/AudioSource.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/ConfigApi.h"

namespace zelto {

namespace {

using engine::Log;

constexpr double kDateTimeout = 10.0;

// A text that is no valid amount counts as 0, which grants and shows nothing.
int Amount(const std::string& text) { return DailyAmount(text).value_or(0); }

void Goster(const engine::Handle<engine::GameObject>& h, bool shown) {
    if (auto* g = h.get()) g->SetActive(shown);
}

// Also switches the text on, since HideAll has switched its object off.
void SetText(const engine::Handle<engine::Text>& h, const std::string& text) {
    if (auto* t = h.get()) {
        t->text(text);
        t->gameObject().SetActive(true);
    }
}

}  // namespace

const std::vector<int>& DailyRewardsManager::KnifePoolFromCatalogue() {
    // Runs once per process: later calls get the same list, even an empty one after a failed read.
    // With an empty pool a new calendar has no knife on its last day.
    static const std::vector<int> pool = [] {
        std::vector<int> out;
        std::string file = ItemCatalogue::Path.empty() ? engine::SceneLoader::ContentPath("catalogue/items.json")
                                                       : ItemCatalogue::Path;
        engine::Json doc;
        std::string err;
        if (!engine::SceneLoader::ReadJsonFile(file, doc, err)) {
            Log::Error("DailyRewards knife pool: " + file + " cannot be read: " + err);
            return out;
        }
        const auto knives = ItemCatalogue::Default().items.Isimler.size();
        auto sec = doc.find("DailyRewards");
        if (sec == doc.end() || !sec->is_object() || !sec->contains("knifePool") || !(*sec)["knifePool"].is_array()) {
            Log::Error("DailyRewards knife pool: \"DailyRewards\".\"knifePool\" missing in " + file);
            return out;
        }
        for (const auto& e : (*sec)["knifePool"]) {
            // Compared as long long before the narrowing: 4294967296 would turn into knife 0 as an
            // int. A bad entry is logged and dropped, and the others stay.
            if (e.is_number_integer() && e.get<long long>() >= 0 && static_cast<size_t>(e.get<long long>()) < knives)
                out.push_back(e.get<int>());
            else Log::Error("DailyRewards knife pool: entry " + e.dump() + " is not a knife of the catalogue");
        }
        return out;
    }();
    return pool;
}

void DailyRewardsManager::Start() {
    i = engine::Handle<DailyRewardsManager>(this);
    if (knifePool.empty()) knifePool = KnifePoolFromCatalogue();
    ResetUi();
    // Stays on until OnDate accepts a date; when offline, on an error or on a bad answer the early
    // returns leave it showing.
    Goster(offlineText, true);
    if (!ConfigApi::Online()) {
        Log::Warning("GetDateRequest fail: offline");
        return;
    }
    pending_ = Util::InfoGet(ConfigApi::urlDate(), kDateTimeout);
    engine::Handle<DailyRewardsManager> self(this);
    pending_->Then([self](const engine::HttpRequest& r) {
        if (auto* m = self.get()) m->OnDate(r);
    });
}

void DailyRewardsManager::OnDestroy() {
    if (i.get() == this) i.reset();
}

void DailyRewardsManager::OnDate(const engine::HttpRequest& req) {
    pending_.reset();
    if (req.IsError()) {
        Log::Warning("GetDateRequest fail" +
                     (req.error().empty() ? " (HTTP " + std::to_string(req.status()) + ")" : ": " + req.error()));
        return;
    }
    // Exactly the date, nothing around it: a wrong form is no date at all.
    auto today = DailyDate::Parse(req.body());
    if (!today) {
        Log::Error("GetDateRequest fail: \"" + req.body().substr(0, 40) + "\" is not a date (dd.MM.yyyy)");
        return;
    }
    DateTimeNow = today;
    Log::Info("GetDateRequest successful: " + today->Text());
    Goster(offlineText, false);
    LoadDailyRewards();
}

// A missing or unreadable document leaves the calendar empty: CreateUi then draws no day and
// ClaimReward stops at its range check.
void DailyRewardsManager::ResetData() {
    rewardData = {};
    auto raw = CachedPrefs::GetStringUncached(DailyRewardsDoc::Key);
    if (!raw) return;
    std::string why;
    if (auto d = DailyRewardsDoc::Read(*raw, why)) rewardData = std::move(*d);
}

// A calendar is good as long as one of its days is today: one started on 01.03.2024 serves until
// 07.03.2024, missed days included.
bool DailyRewardsManager::DateStatus() const {
    return DateTimeNow && DailyRewardsDoc::DayOf(rewardData, *DateTimeNow) >= 0;
}

void DailyRewardsManager::LoadDailyRewards() {
    if (!DateTimeNow) return;
    auto raw = CachedPrefs::GetStringUncached(DailyRewardsDoc::Key);
    if (raw) {
        std::string why;
        auto d = DailyRewardsDoc::Read(*raw, why);
        if (!d) {
            // Kept aside, not thrown away; the claim date (its own key) still says what today's
            // claim was, so a new calendar cannot pay today twice.
            Log::Error("DailyRewards unreadable (" + why + "); kept under " + std::string(DailyRewardsDoc::BackupKey) +
                       ", a new calendar starts");
            CachedPrefs::SetStringUncached(DailyRewardsDoc::BackupKey, *raw);
        } else {
            rewardData = std::move(*d);
            // A readable calendar that does not cover today falls through to a new one, and its
            // unclaimed days are gone.
            if (DateStatus()) {
                CreateUi();
                return;
            }
        }
    }
    CreateDailyRewards();
}

void DailyRewardsManager::CreateDailyRewards() {
    if (!DateTimeNow) return;
    RewardData fresh = DailyRewardsDoc::Create(*DateTimeNow, knifePool);
    // Today already claimed (on this calendar before it was lost, or on another device through
    // the save copy): the new calendar starts with that day received.
    if (Prefs::DailyRewardLastClaimDate() == DateTimeNow->Text())
        fresh.dailyArray[0].rewardStatus = DailyRewardsDoc::Received;
    {
        engine::PreferenceTransaction tx;
        CachedPrefs::DeleteKey(DailyRewardsDoc::Key);
        CachedPrefs::SetStringUncached(DailyRewardsDoc::Key, DailyRewardsDoc::Write(fresh));
        if (!tx.Commit()) Log::Error("DailyRewards: the new calendar cannot be stored: " + tx.error());
    }
    Log::Info("DailyRewards: new calendar from " + DateTimeNow->Text());
    // Draws from the store and not from `fresh`, so after a failed commit the cells show what is
    // really stored.
    CreateUi();
}

// A result above 0 means today is still open to claim: 2 without a usable claim date, 1 when today
// is later than it. 0 stands for the same day or no service date, -1 for a service day before the
// last claim. With a last claim on 05.03.2024, the 6th gives 1 and the 4th gives -1.
int DailyRewardsManager::CompareLastClaimDate() const {
    auto pref = Prefs::DailyRewardLastClaimDate();
    if (!pref || pref->empty()) {
        Log::Info("prefDate empty -2");
        return 2;
    }
    auto last = DailyDate::Parse(*pref);
    if (!last) {
        Log::Warning("prefDate \"" + *pref + "\" is not a date; counted as never claimed");
        return 2;
    }
    if (!DateTimeNow) return 0;
    Log::Info("prefDate: " + last->Text());
    Log::Info("DateTimeNow: " + DateTimeNow->Text());
    int r = *DateTimeNow > *last ? 1 : (*DateTimeNow == *last ? 0 : -1);
    Log::Info("DateTimeNow compare: " + std::to_string(r));
    Log::Info("Result: " + std::to_string(r));
    return r;
}

void DailyRewardsManager::ResetUi() {
    for (auto& h : rewardItems)
        if (auto* c = h.get()) c->HideAll();
}

// Reads the state back from the cell's objects and not from rewardData. A day still to come has no
// badge and gives "", as do a bad index and an empty cell handle.
std::string DailyRewardsManager::Badge(int dayId) const {
    if (dayId < 0 || dayId >= static_cast<int>(rewardItems.size())) return "";
    auto* c = rewardItems[dayId].get();
    if (!c) return "";
    auto on = [](const engine::Handle<engine::GameObject>& h) { return h.get() && h->activeSelf(); };
    if (on(c->claimable)) return "claimable";
    if (on(c->received)) return "received";
    if (on(c->missed)) return "missed";
    return "";
}

void DailyRewardsManager::CreateUi() {
    ResetUi();
    ResetData();
    if (!DateTimeNow) return;
    const ItemBilgiData& kat = InventoryHelpers::Katalog();
    const std::string today = DateTimeNow->Text();
    for (size_t d = 0; d < rewardData.dailyArray.size() && d < rewardItems.size(); ++d) {
        DailyRewardsItem* c = rewardItems[d].get();
        if (!c) continue;
        const DailyRewardDay& day = rewardData.dailyArray[d];
        if (int zp = Amount(day.coinCount); zp > 0) {
            Goster(c->zpIcon, true);
            SetText(c->txtZp, "+" + std::to_string(zp));
        }
        if (int n = Amount(day.caseCount); n > 0) {
            Goster(c->caseIcon, true);
            SetText(c->txtCase, std::to_string(n) + "x Case");
        }
        if (int n = Amount(day.boosterCount); n > 0) {
            Goster(c->boosterIcon, true);
            SetText(c->txtBooster, std::to_string(n) + "x Booster");
        }
        if (Amount(day.itemActive) > 0) {
            int k = Amount(day.itemId);
            Goster(c->knifeIcon, true);
            // An index past the catalogue shows the icon without name and picture. No lower check
            // is needed, as DailyAmount refuses a minus sign.
            if (k < static_cast<int>(kat.Isimler.size())) {
                if (auto* img = c->knifePicture.get()) img->sprite(kat.Resimler[k]);
                SetText(c->txtKnife, kat.IsimlerBase[k] + " | " + kat.Isimler[k]);
            }
        }
        const bool received = day.rewardStatus == DailyRewardsDoc::Received;
        const bool isToday = day.rewardDate == today;
        if (isToday && !received) {
            Goster(c->claimable, true);
            Goster(c->glow, true);
            int cmp = CompareLastClaimDate();
            Log::Info("compareLastClaimDate: " + std::to_string(cmp));
            // Opens the calendar by itself when the claim date leaves today open. CreateUi can run
            // again while the routine waits, and popStarted_ keeps that from starting a second
            // one.
            if (cmp > 0 && SaveMarkers::openPop && !popStarted_) {
                popStarted_ = true;
                StartRoutine(PopRoutine());
            }
        } else {
            Goster(c->glow, false);
        }
        // Compared as dates because the texts do not sort by time: "01.04.2024" comes before
        // "31.03.2024".
        auto date = DailyDate::Parse(day.rewardDate);
        if (!isToday && !received && date && *date < *DateTimeNow) Goster(c->missed, true);
        if (received) Goster(c->received, true);
    }
}

engine::Routine DailyRewardsManager::PopRoutine() {
    co_await engine::Until([] { return SaveMarkers::saveDataLoaded; });
    co_await engine::NextFrame();
    Show();
    SaveMarkers::openPop = false;
    popStarted_ = false;
}

// Does not check the day itself: ClaimReward must have made sure that it is today's and unclaimed.
// The counts are read and raised inside the transaction, together with the marks that bar a
// repeat, so a failed commit leaves neither a reward without its mark nor a mark without its
// reward.
bool DailyRewardsManager::Pay(const DailyRewardDay& day, std::string& error) {
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        error = tx.error();
        return false;
    }
    if (int zp = Amount(day.coinCount); zp > 0) InventoryHelpers::CoinEkle(zp);
    if (int n = Amount(day.caseCount); n > 0) Prefs::ExtraCase(Prefs::ExtraCase() + n);
    if (int n = Amount(day.boosterCount); n > 0) Prefs::BoostCaseCount(Prefs::BoostCaseCount() + n);
    if (Amount(day.itemActive) > 0) InventoryHelpers::InventoryEkle(Amount(day.itemId));
    // Marks a copy, so rewardData does not show the day as received when the commit fails.
    RewardData marked = rewardData;
    for (auto& d : marked.dailyArray)
        if (d.rewardDate == day.rewardDate) d.rewardStatus = DailyRewardsDoc::Received;
    CachedPrefs::SetStringUncached(DailyRewardsDoc::Key, DailyRewardsDoc::Write(marked));
    Prefs::DailyRewardLastClaimDate(day.rewardDate);
    if (!tx.Commit()) {
        error = tx.error();
        return false;
    }
    return true;
}

void DailyRewardsManager::ClaimReward(int dayId) {
    if (!DateTimeNow) {
        Log::Warning("ClaimReward: no date from the game service, nothing can be claimed");
        return;
    }
    ResetData();
    if (dayId < 0 || dayId >= static_cast<int>(rewardData.dailyArray.size())) return;
    const DailyRewardDay day = rewardData.dailyArray[dayId];
    // Refuses missed days and coming ones alike, as well as a second click on a day already paid.
    if (day.rewardDate != DateTimeNow->Text() || day.rewardStatus == DailyRewardsDoc::Received) {
        Log::Info("ClaimReward day " + std::to_string(dayId + 1) + " refused: " + day.rewardDate + " " +
                  day.rewardStatus + ", today " + DateTimeNow->Text());
        return;
    }
    // One claim per service day, whatever the calendar says: a replaced calendar, a restored
    // claim date or a service day that went back cannot pay twice.
    if (CompareLastClaimDate() <= 0) {
        Log::Info("ClaimReward day " + std::to_string(dayId + 1) + " refused: already claimed on " +
                  Prefs::DailyRewardLastClaimDate().value_or(""));
        return;
    }
    std::string error;
    if (!Pay(day, error)) {
        Log::Error("ClaimReward day " + std::to_string(dayId + 1) + " not stored, nothing paid: " + error);
        CreateUi();
        return;
    }
    Log::Info("ClaimReward day " + std::to_string(dayId + 1) + ": +" + day.coinCount + " ZP, " + day.caseCount +
              " cases, " + day.boosterCount + " booster cases" +
              (Amount(day.itemActive) > 0 ? ", knife " + day.itemId : ""));
    sonSes = "claim";
    if (auto* s = ses.get()) s->PlayOneShot(engine::AudioClips::Get("claim"));
    // Runs after the commit, since the reward may have changed the stored booster-case count.
    if (BoostCaseGuiUpdate) BoostCaseGuiUpdate();
    const std::string balance = std::to_string(InventoryHelpers::Coin());
    for (auto& t : balanceTexts)
        if (auto* x = t.get()) x->text(balance);
    CreateUi();
}

void DailyRewardsManager::Show() {
    // Set again at each opening, as the calendar can be opened before a date has arrived.
    Goster(offlineText, !DateTimeNow);
    Goster(canvas, true);
}

void DailyRewardsManager::Hide() { Goster(canvas, false); }

// Goes by the whole hierarchy: a canvas switched on under a hidden parent does not count as shown.
bool DailyRewardsManager::Shown() const { return canvas.get() && canvas->activeInHierarchy(); }

}  // namespace zelto
