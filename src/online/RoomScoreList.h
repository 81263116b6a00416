#pragma once
// The room's part of the run-end scoreboard: the score list of the room (reloaded once per
// showing, from the last "scores" the room client kept) and the own player's row.
#include <string>
#include <vector>

#include "online/RoomPayloads.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zelto {

class ScoreBoxItem : public engine::Component {
public:
    ZELTO_COMPONENT(ScoreBoxItem)
    engine::Handle<engine::Image> flag, imgRank, highlight;
    engine::Handle<engine::Text> nick, time, txtRanking;

    void setData(const ScoreData& row, int index);
    // The own nick's rows are drawn in this colour (empty nick: none).
    static bool IsOwn(const ScoreData& row);
};

class ScoreBoxPlayerItem : public engine::Component {
public:
    ZELTO_COMPONENT(ScoreBoxPlayerItem)
    static inline engine::Handle<ScoreBoxPlayerItem> i;
    engine::Handle<engine::Image> imgFlag, imgRank;
    engine::Handle<engine::Text> txtNick, txtCurrTime, txtZpAdd;
    engine::Handle<engine::GameObject> imgRankingBg;
    engine::Handle<engine::Text> txtBestTime, txtRanking;

    void SetRanking(const RankingData& r);
    void HideRankingItems();
    void Rank(int rankId);

    void Awake() override;
    void OnDestroy() override;
};

class GameScoreBoard : public engine::Component {
public:
    ZELTO_COMPONENT(GameScoreBoard)
    static inline engine::Handle<GameScoreBoard> i;
    engine::Handle<engine::GameObject> ScoresContent, goScoreBoxItem, playerLineScoreboard;

    void UpdateScores(const std::vector<ScoreData>& scores);
    // The reload routine: runs from a showing until the next "scores" has been read.
    void StartReload();
    void StopReload();
    bool Reloading() const { return reloading_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override { StopReload(); }
    void OnDestroy() override;

private:
    bool reloading_ = false;
};

}  // namespace zelto
