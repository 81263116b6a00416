/*
 * Fills the room's score list on the scoreboard and the own player's row.
 * GameScoreBoard::StartReload arms the board; Update then waits for Network::scoresChanged, parses
 * the kept Network::scoresData and passes the rows to UpdateScores, which clones the template once
 * per row and has ScoreBoxItem::setData fill the clone. The own row takes separate calls for its
 * ranking and its rank picture. ScoreBoxPlayerItem and GameScoreBoard publish themselves through
 * static handles that Awake sets and OnDestroy clears.
 */
#include "online/RoomScoreList.h"

#include <algorithm>

#include "economy/AvatarImages.h"
#include "online/Network.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/GameManagerHelpers.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::GameObject;
using engine::Log;

namespace {
void Put(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (t) t->text(s);
}
std::string RankPictureOf(int rankId) { return ScoreBoardManager::RankPictureOrDefault(rankId); }
bool FlagPictureExists(const std::string& code) {
    const auto& flags = IdentityContent::Default().flagSprites;
    return !code.empty() && std::find(flags.begin(), flags.end(), code) != flags.end();
}
}  // namespace

bool ScoreBoxItem::IsOwn(const ScoreData& row) {
    const std::string own = Prefs::ServerNick();
    return !own.empty() && row.nick == own;
}

void ScoreBoxItem::setData(const ScoreData& row, int index) {
    // A code that is empty or not in the flag list leaves the picture the clone took from the
    // template.
    if (engine::Image* f = flag.get(); f && FlagPictureExists(row.flag)) f->sprite(row.flag);
    Put(nick, row.nick);
    Put(time, row.time);
    // The index counts from 0, so the first row shows "1".
    Put(txtRanking, std::to_string(index + 1));
    if (engine::Image* r = imgRank.get()) r->sprite(RankPictureOf(GameManagerHelpers::RankIndexBul(row.rank)));
    // The own player's row stands out in the room's list.
    if (engine::Image* h = highlight.get()) h->enabled(IsOwn(row));
}

void ScoreBoxPlayerItem::Awake() { i = this; }
void ScoreBoxPlayerItem::OnDestroy() {
    // A newer instance may already have taken the handle in its Awake, and its entry must survive
    // the old one's destruction.
    if (i.get() == this) i = nullptr;
}

void ScoreBoxPlayerItem::SetRanking(const RankingData& r) {
    Log::Info("SetRanking");
    if (GameObject* bg = imgRankingBg.get()) bg->SetActive(true);
    if (txtBestTime) txtBestTime->gameObject().SetActive(true);
    if (txtRanking) txtRanking->gameObject().SetActive(true);
    // "-" is the default of RankingData::besttime and is shown as a blank.
    Put(txtBestTime, r.besttime == "-" ? std::string() : r.besttime);
    Put(txtRanking, std::to_string(r.rank));
}

void ScoreBoxPlayerItem::HideRankingItems() {
    if (GameObject* bg = imgRankingBg.get()) bg->SetActive(false);
    if (txtBestTime) txtBestTime->gameObject().SetActive(false);
    if (txtRanking) txtRanking->gameObject().SetActive(false);
}

void ScoreBoxPlayerItem::Rank(int rankId) {
    engine::Image* img = imgRank.get();
    if (!img) return;
    img->enabled(rankId != 0);
    if (rankId != 0) img->sprite(RankPictureOf(rankId));
}

void GameScoreBoard::Awake() { i = this; }
void GameScoreBoard::OnDestroy() {
    if (i.get() == this) i = nullptr;
}

void GameScoreBoard::UpdateScores(const std::vector<ScoreData>& scores) {
    Log::Info("UpdateScores " + RoomPayloads::ScoresJson(scores).dump());
    GameObject* box = ScoresContent.get();
    GameObject* tpl = goScoreBoxItem.get();
    if (!box || !tpl) return;
    // Walking backwards keeps the lower indexes valid if a child leaves the list on Destroy. The
    // template and the own row live in the same box and have to outlive the clearing.
    for (int k = box->transform().childCount() - 1; k >= 0; --k) {
        GameObject* child = &box->transform().GetChild(k)->gameObject();
        if (child != tpl && child != playerLineScoreboard.get()) GameObject::Destroy(child);
    }
    int k = 0;
    for (const ScoreData& row : scores) {
        GameObject* go = GameObject::Instantiate(*tpl, &box->transform());
        go->name = "ScoreBoxItem";
        go->SetActive(true);
        auto* item = go->AddComponent<ScoreBoxItem>();
        // Gives null when the child is missing, and setData then skips that cell.
        auto text = [go](const char* n) -> engine::Text* {
            engine::Transform* t = go->transform().Find(n);
            return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        };
        auto image = [go](const char* n) -> engine::Image* {
            engine::Transform* t = go->transform().Find(n);
            return t ? t->gameObject().GetComponent<engine::Image>() : nullptr;
        };
        item->flag = image("Flag");
        item->imgRank = image("Rank");
        item->highlight = go->GetComponent<engine::Image>();
        item->nick = text("Nick");
        item->time = text("Time");
        item->txtRanking = text("Order");
        item->setData(row, k++);
    }
}

void GameScoreBoard::StartReload() {
    Log::Info("ReloadScoreboard routine");
    reloading_ = true;
}

void GameScoreBoard::StopReload() { reloading_ = false; }

void GameScoreBoard::Update() {
    // The flag is consumed only while armed, so scores that arrive with the board hidden stay
    // pending and are read after the next StartReload.
    if (!reloading_ || !Network::scoresChanged) return;
    Network::scoresChanged = false;
    reloading_ = false;  // once per showing, also when the list cannot be read
    std::vector<ScoreData> rows;
    std::string why;
    const auto doc = engine::OrderedJson::parse(Network::scoresData, nullptr, false);
    // Parsing runs without exceptions, so bad JSON comes back discarded and leaves `why` empty,
    // which the log turns into "not JSON". The rows already shown stay.
    if (doc.is_discarded() || !RoomPayloads::ReadScores(doc, rows, why)) {
        Log::Warning("Scoreboard not reloaded: " + (why.empty() ? std::string("not JSON") : why));
        return;
    }
    UpdateScores(rows);
    Log::Info("Scoreboard Reloaded");
}

}  // namespace zelto
