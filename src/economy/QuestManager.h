#pragma once
// Daily quests: finish levels, reach a score, play runs or play seconds within one quest day
// (QuestDay), each paying its ZP once a day when its counter reaches the target. The counters
// live in the store (Prefs::QuestDaily*), advanced by the session at each run end and level
// completion; the session then asks for a refresh (SessionHooks().refreshQuests).
//
// A reward and its day's "_comp" mark are one store transaction: paid and marked, or neither.
#include <functional>
#include <string>
#include <vector>

#include "economy/QuestPanel.h"
#include "persistence/QuestType.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"

namespace zelto {

// One quest as the content lists it.
struct QuestTanim {
    std::string QuestName;
    std::string sprQuest;
    QuestType questType = QuestType::DailyLevelComplete;
    int max = 1;
    int reward_coin = 0;
};

class QuestData {
public:
    QuestTanim tanim;
    engine::Handle<QuestPanel> pnlQuest;
    int curr = -1;  // last shown value
    int prev = -1;  // value shown before the last change

    // Writing applies the clamp-and-complete rule.
    int Curr() const { return curr; }
    void Curr(int v);

    void QuestComplete();
    // Pays the reward unless today's mark says it was paid; true when it paid now.
    bool OdulKontrol();
    void ReloadPanel();
};

class QuestManager : public engine::Component {
public:
    ZELTO_COMPONENT(QuestManager)

    static inline engine::Handle<QuestManager> i;

    std::vector<QuestData> questDatas;
    engine::Handle<engine::GameObject> panel;  // the main quest panel

    // Part of the refresh: the booster cases update themselves (empty: no booster logic).
    static inline std::function<void()> BoostCaseUpdate;
    // A reward was paid: the new balance, for whoever shows it (the run-end scoreboard).
    static inline std::function<void(int coin)> bakiyeGoster;

    void ReloadQuestData();
    static std::string DateString();

    // The shipped quest list (content/catalogue/items.json "Quests"); empty, with one logged
    // error, when the section breaks a rule.
    static const std::vector<QuestTanim>& Liste();
    static std::vector<QuestTanim> ListeOku(const engine::Json& document, const std::string& origin);
    static inline std::string Path;  // empty: the shipped catalogue document
    static void Forget();

    // Today's counter of a type as the quests read it: a negative stored value is logged and
    // reads as 0 (it is stored back as 0 so the session's counting starts from there).
    static int Sayac(QuestType type);
    // The session's refresh when no quest panel is live (in a game scene): pays every quest of
    // the list whose counter reached its target.
    static void OdulleriKontrolEt();
    // What the session's seam calls: the live panel's refresh, else the check without one.
    static void Yenile();
    // Fills SessionHooks().refreshQuests with Yenile (again after a reset of the hooks).
    static void Link();

    // Seconds between two asks for the service's date while the panel lives.
    static constexpr float DateAskPeriod = 60.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float dateTimer_ = 0;
};

// Pays `t`'s reward once for today (shared by the rows and the check without a panel).
bool QuestOdulOde(const QuestTanim& t);

}  // namespace zelto
