#pragma once
// The run-end scoreboard of a game scene (its local part): the score, best score and time texts,
// the rank picture and title, the coin texts, the delayed button panel (try again, continue after
// a video, random map, menu), the information box and the king banners. The room's score list and
// the own row belong to the room subsystem, reached through GameManager::Links().
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace zelto {

class ScoreBoardManager : public engine::Component {
public:
    ZELTO_COMPONENT(ScoreBoardManager)
    static inline engine::Handle<ScoreBoardManager> i;

    using ObjRef = engine::Handle<engine::GameObject>;
    using TextRef = engine::Handle<engine::Text>;

    ObjRef m_ScoreBoard;            // the panel
    ObjRef m_PnlResetRewarded;      // continue-after-video panel
    ObjRef m_PnlScoreboardButtons;  // button panel
    TextRef m_score, m_hiscore, m_time, m_rankText, txtScoreboardNick, txtCoin, txtCoinTotal;
    engine::Handle<engine::Image> m_rankImage;
    // Rank pictures by rank index 0-18 (sprite names; other screens use them too).
    std::vector<std::string> replaceImages;
    engine::Handle<engine::Image> flagImage;
    ObjRef goInfo;
    TextRef txtInfo;
    ObjRef goTxtKose;  // king banner in the corner
    TextRef txtKingKose;
    ObjRef goTxtOrta;  // king banner in the centre
    TextRef txtKingOrta;
    ObjRef m_PnlRankingBox;
    TextRef m_txtBestTime, m_txtRanking, m_lblBesttime;
    engine::Handle<engine::AudioSource> bgMusic;
    // The background whose height grows by the new-rank row.
    engine::Handle<engine::RectTransform> m_ScoreBoardBg;

    // The default picture names "rank_0" ... "rank_18".
    static std::vector<std::string> DefaultRankPictures();
    // The picture of a rank index; picture 0 outside the list.
    std::string RankPicture(int rankId) const;
    // The live scoreboard's picture for `rankId`, or the default list's when none is in the scene
    // (index 0 for a rank outside it).
    static std::string RankPictureOrDefault(int rankId);

    void Show(int score);
    void Hide();
    void RefreshUI(int score);
    void ShowScoreBoardButtons();
    void HideScoreBoardButtons();
    void ShowScoreBoardButtonsDelay(float seconds);
    void RankResmiDegistir(int rank_id);
    void RankTextDegistir(const std::string& rank_str);
    void InfoGoster(const std::string& info, float seconds, bool hide);
    void MultiLevelSonuAyarla(const std::string& nick, const std::string& time, int score);
    // Back to the state of a new run: buttons and rewarded panel closed, no delayed buttons.
    void Restart();
    void SetBackgroundHeight(float height);
    // The balance ("{0}") and the coins earned this run ("+{0} zp").
    void CoinTexts(const std::string& balance, const std::string& earned);

    bool IsShown() const;

    // Engine hooks (main thread).
    void Awake() override;      // registers `i`; corner banner, info box and ranking box hidden
    void Start() override;      // centre banner hidden, panel placed and hidden, nick and flag
    void OnDisable() override;  // the room list stops reloading
};

}  // namespace zelto
