/*
 * Keeps the daily quests in step with their stored counters and pays their rewards. A refresh
 * comes from Start, from the timer in Update, or from the session hook through Yenile. With a live
 * manager, ReloadQuestData compares each row with its counter and passes changes to
 * QuestData::Curr, which completes a quest at its target; without one, OdulleriKontrolEt walks the
 * list directly. Both routes end in QuestOdulOde, where the day's stored mark decides whether
 * coins are added. The quest list is parsed strictly on first use and cached until Forget.
 */
#include "economy/QuestManager.h"

#include <memory>

#include "economy/InventoryHelpers.h"
#include "economy/QuestDay.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/SessionLinks.h"

namespace zelto {

using engine::Json;
using engine::Log;

// Returns true just when this call paid. QuestComplete and OdulleriKontrolEt may both come here
// again for a finished quest, and the stored mark is what turns the repeat away. A mark other than
// 0 or 1 counts as unpaid and is overwritten with 1 by the payment.
bool QuestOdulOde(const QuestTanim& t) {
    const int flag = Prefs::QuestCompleteFlag(t.questType);
    if (flag == 1) return false;
    if (flag != 0)
        Log::Error("Quests: the reward mark " + Prefs::QuestKey(t.questType) + "_comp holds " + std::to_string(flag) +
                   ", not 0 or 1; read as not paid");
    // The reward and its mark together: a crash between them must not pay twice or not at all.
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        Log::Error("Quests: the reward of " + t.QuestName + " could not start (" + tx.error() + "); kept for later");
        return false;
    }
    InventoryHelpers::CoinEkle(t.reward_coin);
    Prefs::QuestCompleteFlag(t.questType, 1);
    // Success is logged and returned after Commit, because the true result makes QuestComplete
    // announce the new balance.
    if (!tx.Commit()) {
        Log::Error("Quests: the reward of " + t.QuestName + " could not be stored (" + tx.error() +
                   "); kept for later");
        return false;
    }
    Log::Info("Quests: " + t.QuestName + " paid " + std::to_string(t.reward_coin) + " ZP");
    return true;
}

void QuestData::Curr(int v) {
    // The old value is saved before curr changes, since ReloadPanel draws both. A value past the
    // target is cut to it: with max 3 and curr 2, v = 5 leaves prev 2 and curr 3.
    prev = curr;
    if (v >= tanim.max) {
        QuestComplete();
        v = tanim.max;
    }
    curr = v;
}

bool QuestData::OdulKontrol() { return QuestOdulOde(tanim); }

void QuestData::QuestComplete() {
    Log::Warning("!! QuestComplete");
    bool paid = OdulKontrol();
    if (auto* p = pnlQuest.get())
        if (auto* c = p->completed.get()) c->SetActive(true);
    if (paid && QuestManager::bakiyeGoster) QuestManager::bakiyeGoster(InventoryHelpers::Coin());
}

void QuestData::ReloadPanel() {
    QuestPanel* p = pnlQuest.get();
    if (!p) return;
    p->setQuestStatus(curr, prev, tanim.max);
    if (auto* t = p->txtName.get()) t->text(tanim.QuestName);
}

int QuestManager::Sayac(QuestType type) {
    int v = Prefs::QuestCounter(type);
    if (v < 0) {
        Log::Error("Quests: the counter " + Prefs::QuestKey(type) + " holds " + std::to_string(v) + "; read as 0");
        // Writing the 0 back also keeps the error from being logged again at the next read.
        Prefs::QuestCounter(type, 0);
        v = 0;
    }
    return v;
}

std::string QuestManager::DateString() { return QuestDay::Today(); }

void QuestManager::ReloadQuestData() {
    Log::Warning("ReloadQuestData");
    if (BoostCaseUpdate) BoostCaseUpdate();
    for (QuestData& q : questDatas) {
        int v = Sayac(q.tanim.questType);
        // curr starts at -1 and Sayac returns 0 or more, so the first refresh passes this check
        // even for a counter of 0 and fills the row.
        if (v == q.curr) continue;
        q.Curr(v);
        // On the first refresh prev has just taken the -1 start value. Setting it to curr makes
        // both bars start at the same length, with no change shown that did not happen.
        if (q.prev == -1) q.prev = q.curr;
        q.ReloadPanel();
    }
}

void QuestManager::OdulleriKontrolEt() {
    for (const QuestTanim& t : Liste())
        if (Sayac(t.questType) >= t.max) QuestOdulOde(t);
}

void QuestManager::Yenile() {
    if (auto* m = i.get()) m->ReloadQuestData();
    else OdulleriKontrolEt();
}

void QuestManager::Link() {
    SessionHooks().refreshQuests = [] { Yenile(); };
}

void QuestManager::Start() {
    i = this;
    // Ask comes first because it installs the quest day that the counters are then read under. An
    // answer arriving after this refresh takes effect at a later one.
    QuestDay::Ask();
    ReloadQuestData();
}

void QuestManager::Update() {
    dateTimer_ += engine::Time::deltaTime();
    if (dateTimer_ < DateAskPeriod) return;
    dateTimer_ = 0;
    QuestDay::Ask();
    ReloadQuestData();
}

void QuestManager::OnDestroy() {
    if (i.get() == this) i.reset();
}

// --- The quest list ---------------------------------------------------------------------------

std::vector<QuestTanim> QuestManager::ListeOku(const Json& doc, const std::string& origin) {
    // One broken entry drops the whole list, not just itself: each caller returns this empty
    // vector at once.
    auto fail = [&](const std::string& why) {
        Log::Error("Quest list " + origin + ": " + why + "; no quests");
        return std::vector<QuestTanim>{};
    };
    if (!doc.is_object() || !doc.contains("Quests")) return fail("no \"Quests\" section");
    const Json& list = doc["Quests"];
    if (!list.is_array()) return fail("\"Quests\" is not a list");
    std::vector<QuestTanim> out;
    for (size_t n = 0; n < list.size(); ++n) {
        const Json& e = list[n];
        std::string at = "entry " + std::to_string(n);
        if (!e.is_object()) return fail(at + " is not an object");
        QuestTanim t;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "QuestName" || k == "sprQuest") {
                if (!v.is_string()) return fail(at + " \"" + k + "\" is not a text");
                (k == "QuestName" ? t.QuestName : t.sprQuest) = v.get<std::string>();
            } else if (k == "questType") {
                auto type = v.is_string() ? ParseEnumExact<QuestType>(v.get<std::string>()) : std::nullopt;
                if (!type) return fail(at + " \"questType\" is not a quest type");
                t.questType = *type;
            } else if (k == "max" || k == "reward_coin") {
                // The range is checked as 64 bits before the value is narrowed to int, so
                // 3000000000 is refused instead of wrapping.
                if (!v.is_number_integer() || v.get<int64_t>() < (k == "max" ? 1 : 0) || v.get<int64_t>() > INT32_MAX)
                    return fail(at + " \"" + k + "\" is not a whole number " +
                                (k == "max" ? "of 1 or more" : "of 0 or more"));
                (k == "max" ? t.max : t.reward_coin) = v.get<int>();
            } else {
                // Refusing unknown keys turns a misspelled "reward_coin" into a logged error;
                // otherwise the quest would quietly pay the default 0.
                return fail(at + " has an unknown field \"" + k + "\"");
            }
        }
        // These two have defaults in QuestTanim that would pass for real settings. A missing name
        // or picture stays empty and a missing reward stays 0.
        if (!e.contains("questType") || !e.contains("max")) return fail(at + " needs \"questType\" and \"max\"");
        out.push_back(std::move(t));
    }
    return out;
}

namespace {
// A null pointer means not read yet, while an empty vector is a finished read without quests.
// Liste therefore does not retry a failed file until Forget.
std::unique_ptr<std::vector<QuestTanim>>& CachedList() {
    static std::unique_ptr<std::vector<QuestTanim>> l;
    return l;
}
}  // namespace

const std::vector<QuestTanim>& QuestManager::Liste() {
    auto& l = CachedList();
    if (!l) {
        std::string file = Path.empty() ? engine::SceneLoader::ContentPath("catalogue/items.json") : Path;
        Json doc;
        std::string err;
        if (!engine::SceneLoader::ReadJsonFile(file, doc, err)) {
            Log::Error("Quest list " + file + " cannot be read: " + err);
            l = std::make_unique<std::vector<QuestTanim>>();
        } else {
            l = std::make_unique<std::vector<QuestTanim>>(ListeOku(doc, file));
        }
    }
    return *l;
}

// Ends the life of the vector, so references obtained from Liste before this must not be used
// afterwards.
void QuestManager::Forget() { CachedList().reset(); }

}  // namespace zelto
