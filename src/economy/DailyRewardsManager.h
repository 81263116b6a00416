#pragma once
// The seven-day reward calendar of the main menu. Today is the game service's date ("/date"),
// never the device clock: without a well-formed answer nothing is shown and nothing can be
// claimed. A claim pays the bundle and marks the day in one store transaction.
// docs/economy.md, "Daily rewards".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/DailyRewardsData.h"
#include "economy/DailyRewardsItem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/media/AudioSource.h"
#include "platform/net/Http.h"
#include "platform/ui/Text.h"

namespace zelto {

class DailyRewardsManager : public engine::Component {
public:
    ZELTO_COMPONENT(DailyRewardsManager)
    static inline engine::Handle<DailyRewardsManager> i;

    // Refreshes the booster-case display after a claim; the booster screen fills it.
    static inline std::function<void()> BoostCaseGuiUpdate;
    // The knives day 7 draws from: the catalogue's "DailyRewards"."knifePool" (content/catalogue).
    static const std::vector<int>& KnifePoolFromCatalogue();

    std::optional<DailyDate> DateTimeNow;  // the service's today; empty until it answered well
    RewardData rewardData;
    std::vector<engine::Handle<DailyRewardsItem>> rewardItems;  // 7, in day order
    std::vector<int> knifePool;

    // --- Scene wiring ----------------------------------------------------------------------------
    engine::Handle<engine::GameObject> canvas;       // the calendar panel
    engine::Handle<engine::GameObject> offlineText;  // shown in the panel while there is no date
    std::vector<engine::Handle<engine::Text>> balanceTexts;
    engine::Handle<engine::AudioSource> ses;
    std::string sonSes;  // last sound played (traces)

    // --- Operations ------------------------------------------------------------------------------
    void ClaimReward(int dayId);
    void CreateUi();
    void ResetUi();
    void LoadDailyRewards();
    void CreateDailyRewards();
    void ResetData();         // the calendar again from the store
    bool DateStatus() const;  // today is one of the calendar's dates
    // 2 when never claimed; else 1 / 0 / -1 as today is later than / equal to / earlier than the
    // last claim. A stored claim date that does not read as a date counts as never claimed.
    int CompareLastClaimDate() const;

    // The menu's entry: shows the panel (with the calendar when there is one).
    void Show();
    void Hide();
    bool Shown() const;
    // The day cell's badge as drawn: "claimable", "received", "missed" or "".
    std::string Badge(int dayId) const;

    void Start() override;
    void OnDestroy() override;

private:
    void OnDate(const engine::HttpRequest& req);
    engine::Routine PopRoutine();
    bool Pay(const DailyRewardDay& day, std::string& error);
    std::shared_ptr<engine::HttpRequest> pending_;
    bool popStarted_ = false;
};

}  // namespace zelto
