/*
 * Runs the rating prompt from the number of won games and two stored values: the last limit shown
 * and a mark that the player is done with it. Start sets up the panel and calls CheckVote, which
 * opens the canvas when a new limit is reached. A star click then replaces the cancel button with
 * either close or vote, and both of those store the mark. Cancelling only hides the canvas, so a
 * higher limit can open it again.
 */
#include "online/VoteSystem.h"

#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"

namespace zelto {
using engine::Log;

namespace {
// An unset handle is skipped, so the panel works with some of its parts left unassigned.
void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
bool Voted() { return CachedPrefs::GetString(PString::voted, "False") == "True"; }
}  // namespace

void VoteSystem::DeclareSettings() {
    if (!engine::Settings::Has("store.googlePlayId"))
        engine::Settings::Declare("store.googlePlayId", "com.zelto.game", "the game's id on the Android store");
    if (!engine::Settings::Has("store.itunesId"))
        engine::Settings::Declare("store.itunesId", "", "the game's id on the Apple store");
    if (!engine::Settings::Has("store.huaweiId"))
        engine::Settings::Declare("store.huaweiId", "", "the game's id on the Huawei store");
}

std::string VoteSystem::StoreUrl(const std::string& installer, bool mobile) {
    // The Huawei installer is tested before the mobile flag; every other installer name, an empty
    // one included, gets a Google Play link.
    if (installer == "com.huawei.appmarket")
        return "https://appgallery.huawei.com/app/" + engine::Settings::GetString("store.huaweiId");
    const std::string id = engine::Settings::GetString("store.googlePlayId");
    return mobile ? "market://details?id=" + id : "https://play.google.com/store/apps/details?id=" + id;
}

bool VoteSystem::Showing() const { return goCanvasVote && goCanvasVote->activeSelf(); }

void VoteSystem::Start() {
    // Hiding comes before CheckVote, which may show the canvas again.
    Show(goCanvasVote, false);
    Show(btnCancel, true);
    Show(btnClose, false);
    Show(btnVote, false);
    Show(txtThanks, false);
    CheckVote();
    storeUrl = StoreUrl(engine::Services::DeviceInfo().InstallerName(), engine::Input::IsMobilePlatform());
}

void VoteSystem::CheckVote() {
    if (Voted()) return;
    const int won = Prefs::GamesWon();
    for (int limit : showLimits) {
        const int shown = CachedPrefs::GetInt(PInt::VoteShown, 0);
        // The stored limit is read again on each pass, so overdue limits collapse into one
        // opening: with 20 wins and nothing shown yet, the passes for 3 and 15 leave 15 stored,
        // and 30 waits. This relies on showLimits rising.
        if (won >= limit && shown < limit) {
            Log::Info("l: " + std::to_string(limit) + " VoteShown: " + std::to_string(shown));
            CachedPrefs::SetInt(PInt::VoteShown, limit);
            Show(goCanvasVote, true);
            Show(btnCancel, true);
        }
    }
}

void VoteSystem::On_StarClicked(int k) {
    // Only the first click counts; later ones cannot change the stars or the button offered.
    if (starclicked) return;
    starclicked = true;
    for (size_t s = 0; s < StarImages.size(); ++s)
        if (engine::Image* img = StarImages[s].get()) img->sprite(static_cast<int>(s) <= k ? starActive : starPassive);
    Show(btnClose, false);
    Show(btnVote, false);
    Show(btnCancel, false);
    Show(txtThanks, true);
    // k counts from 0: k = 2 lights three stars and offers close, k = 3 lights four and offers the
    // vote button.
    Show(k < 3 ? btnClose : btnVote, true);
}

void VoteSystem::Hide() { Show(goCanvasVote, false); }

void VoteSystem::On_VoteClicked() {
    CachedPrefs::SetString(PString::voted, "True");
    Hide();
    if (!storeUrl.empty()) engine::Services::UrlOpener().OpenURL(storeUrl);
}

void VoteSystem::On_CloseClicked() {
    CachedPrefs::SetString(PString::voted, "True");
    Hide();
}

void VoteSystem::On_CancelClicked() { Hide(); }

void VoteSystem::Update() {
    if (dbg_wonGame) {
        Prefs::GamesWon(Prefs::GamesWon() + 1);
        Log::Info("Prefs.GamesWon: " + std::to_string(Prefs::GamesWon()));
        CheckVote();
    }
    if (dbg_reset) {
        Prefs::GamesWon(0);
        CachedPrefs::SetInt(PInt::VoteShown, 0);
        CachedPrefs::SetString(PString::voted, "False");
        Log::Info("vote reset");
        CheckVote();
    }
    dbg_wonGame = dbg_reset = false;
}

}  // namespace zelto
