/*
 * Fills and switches the run-end board, and passes the room's side of each change on through
 * GameManager::Links(), where each link is tested before it is called. Awake registers the
 * instance and makes sure there are rank pictures; Start then hides the board and puts in the nick
 * and flag. Show refreshes the texts before it opens the panel, and Hide brings the music back.
 * Delayed actions run through Invoke under a name, so a later call can cancel or replace the one
 * still waiting.
 */
#include "session/ScoreBoardManager.h"

#include <cctype>

#include "level/TimeManager.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"

namespace zelto {
using engine::Log;

namespace {
// Member functions must call this as ::zelto::Show, because the class's own Show(int) hides it
// inside the class.
void Show(const ScoreBoardManager::ObjRef& go, bool on) {
    if (go) go->SetActive(on);
}
void Put(const ScoreBoardManager::TextRef& t, const std::string& s) {
    if (t) t->text(s);
}
}  // namespace

std::vector<std::string> ScoreBoardManager::DefaultRankPictures() {
    std::vector<std::string> names;
    for (int k = 0; k <= 18; ++k) names.push_back("rank_" + std::to_string(k));
    return names;
}

std::string ScoreBoardManager::RankPicture(int rankId) const {
    // With the 19 default names, 18 gives "rank_18", while 19 and -1 both fall back to "rank_0".
    // An empty list gives an empty name.
    if (rankId >= 0 && static_cast<size_t>(rankId) < replaceImages.size()) return replaceImages[static_cast<size_t>(rankId)];
    return replaceImages.empty() ? std::string() : replaceImages.front();
}

void ScoreBoardManager::Awake() {
    i = this;
    // A list already set on the component is kept; the defaults step in just for an empty one.
    if (replaceImages.empty()) replaceImages = DefaultRankPictures();
    ::zelto::Show(goTxtKose, false);
    ::zelto::Show(goInfo, false);
    ::zelto::Show(m_PnlRankingBox, false);
}

void ScoreBoardManager::Start() {
    ::zelto::Show(goTxtOrta, false);
    if (engine::GameObject* board = m_ScoreBoard.get()) {
        engine::Vector3 p = board->transform().localPosition();
        // Centres the board sideways and in depth but keeps its own height.
        board->transform().localPosition(engine::Vector3{0.0f, p.y, 0.0f});
        board->SetActive(false);
    }
    ::zelto::Show(m_PnlResetRewarded, false);
    Put(txtScoreboardNick, Prefs::ServerNick());
    const std::string flag = Prefs::SelectedFlag();
    if (!flag.empty()) {
        if (flagImage) flagImage->sprite(flag);
        if (GameManager::Links().ownRowFlag) GameManager::Links().ownRowFlag(flag);
    }
}

void ScoreBoardManager::OnDisable() {
    // Hide calls the same link, so a board that is hidden and then disabled reports it twice.
    if (GameManager::Links().scoreboardHidden) GameManager::Links().scoreboardHidden();
}

// Reads the panel's own switch, so an inactive parent does not change the answer.
bool ScoreBoardManager::IsShown() const { return m_ScoreBoard && m_ScoreBoard->activeSelf(); }

void ScoreBoardManager::Show(int score) {
    RefreshUI(score);
    // The room's list reloads once per showing.
    if (GameManager::Links().scoreboardShown) GameManager::Links().scoreboardShown();
    ::zelto::Show(m_ScoreBoard, true);
}

void ScoreBoardManager::Hide() {
    if (engine::AudioSource* music = bgMusic.get()) music->enabled(true);
    ::zelto::Show(m_ScoreBoard, false);
    if (GameManager::Links().scoreboardHidden) GameManager::Links().scoreboardHidden();
}

void ScoreBoardManager::Restart() {
    // Buttons still waiting from the last run end must not pop up during the new run.
    CancelInvoke("ShowScoreBoardButtons");
    ::zelto::Show(m_PnlScoreboardButtons, false);
    ::zelto::Show(m_PnlResetRewarded, false);
}

void ScoreBoardManager::RefreshUI(int score) {
    Put(m_score, std::to_string(score));
    Put(m_time, "time: " + TimeManager::hudTime);
    if (GameManager::Links().ownRowTime) GameManager::Links().ownRowTime(TimeManager::hudTime);
    // The best score is read here, not updated: a new best appears only if it was stored before
    // this call.
    Put(m_hiscore, "BEST SCORE : " + std::to_string(CachedPrefs::GetInt(PInt::hiScore, 0)));
    if (engine::GameObject* board = m_ScoreBoard.get()) board->transform().localScale(engine::Vector3::one());
}

void ScoreBoardManager::ShowScoreBoardButtons() {
    CancelInvoke("ShowScoreBoardButtons");
    ::zelto::Show(m_PnlScoreboardButtons, true);
}

void ScoreBoardManager::HideScoreBoardButtons() {
    // Without the cancel, a delayed show still waiting would reopen the panel after this call
    // closed it.
    CancelInvoke("ShowScoreBoardButtons");
    ::zelto::Show(m_PnlScoreboardButtons, false);
}

void ScoreBoardManager::ShowScoreBoardButtonsDelay(float seconds) {
    // The latest request wins: a 3 second delay followed by one of 1 second leaves a single call,
    // the one after 1 second.
    CancelInvoke("ShowScoreBoardButtons");
    Invoke([this] { ::zelto::Show(m_PnlScoreboardButtons, true); }, seconds, "ShowScoreBoardButtons");
}

void ScoreBoardManager::RankResmiDegistir(int rank_id) {
    if (engine::Image* img = m_rankImage.get()) {
        // Rank 0 has no picture on the board, so the image is switched off. Picture 0 can still
        // appear here for a rank outside the list, through RankPicture's fallback.
        img->enabled(rank_id != 0);
        if (rank_id != 0) img->sprite(RankPicture(rank_id));
    }
    if (GameManager::Links().ownRowRank) GameManager::Links().ownRowRank(rank_id);
}

void ScoreBoardManager::RankTextDegistir(const std::string& rank_str) {
    std::string upper = rank_str;
    // The cast to unsigned char is required, since toupper is undefined for negative values other
    // than EOF. The text is changed byte by byte, so UTF-8 letters outside ASCII are not converted
    // as whole characters.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Put(m_rankText, upper);
}

void ScoreBoardManager::InfoGoster(const std::string& info, float seconds, bool hide) {
    Log::Info("InfoGoster");
    Put(txtInfo, info);
    ::zelto::Show(goInfo, true);
    // Cancelled even when the new message is to stay, or the timer of an earlier message would
    // close it.
    CancelInvoke("InfoGizle");
    if (hide) Invoke([this] { ::zelto::Show(goInfo, false); }, seconds, "InfoGizle");
}

void ScoreBoardManager::MultiLevelSonuAyarla(const std::string& nick, const std::string&, int) {
    Put(txtKingKose, nick);
    Put(txtKingOrta, nick);
    ::zelto::Show(goTxtKose, true);
    ::zelto::Show(goTxtOrta, true);
    if (GameManager::Links().optionsRefreshHideGui) GameManager::Links().optionsRefreshHideGui();
    // A second call restarts the 3 seconds of the centre banner. The corner banner has no timer
    // and stays up.
    CancelInvoke("KingOrtaGizle");
    Invoke([this] { ::zelto::Show(goTxtOrta, false); }, 3.0f, "KingOrtaGizle");
}

void ScoreBoardManager::SetBackgroundHeight(float height) {
    engine::RectTransform* bg = m_ScoreBoardBg.get();
    if (!bg) return;
    bg->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void ScoreBoardManager::CoinTexts(const std::string& balance, const std::string& earned) {
    Put(txtCoinTotal, balance);
    Put(txtCoin, earned);
}

std::string ScoreBoardManager::RankPictureOrDefault(int rankId) {
    if (ScoreBoardManager* sb = i.get()) return sb->RankPicture(rankId);
    const auto names = DefaultRankPictures();
    return rankId >= 0 && rankId < static_cast<int>(names.size()) ? names[static_cast<size_t>(rankId)] : names[0];
}

}  // namespace zelto
