/*
 * Derives a rank from the saved lifetime counters and keeps the personal records, both through
 * CachedPrefs. A rank is never stored here: each question walks the ladder again with the counters
 * as they stand, so a caller has to save new totals before asking. Titles and indexes are turned
 * into each other by linear search over the same table. The last method is separate from the
 * ranks: it maps the active scene's name back to a map selection in GameState and restarts through
 * the base scene, at most once per process.
 */
#include "session/GameManagerHelpers.h"

#include <algorithm>

#include "level/TimeManager.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "shared/GameState.h"

namespace zelto {

// Built on the first call and shared afterwards. The rows leave out the last two fields, so
// avg_score and avg_scoretime stay 0. Rows must stay in rising order, because RankBelirle keeps
// the last match.
const std::vector<RankOzellik>& GameManagerHelpers::ranklar() {
    // title, index, total_score, play_time, games
    static const std::vector<RankOzellik> ladder = {
        {"Silver I", 1, 250, 0, 0},
        {"Silver II", 2, 1500, 0, 0},
        {"Silver III", 3, 2000, 0, 0},
        {"Silver IV", 4, 4000, 0, 10},
        {"Silver Zeltoer", 5, 7000, 0, 20},
        {"Silver Zeltoer Master", 6, 11000, 0, 40},
        {"Gold Zeltoer I", 7, 18000, 0, 80},
        {"Gold Zeltoer II", 8, 29000, 0, 160},
        {"Gold Zeltoer III", 9, 46000, 0, 200},
        {"Gold Zeltoer Master", 10, 65000, 0, 250},
        {"Master Zeltoer 1", 11, 95000, 0, 300},
        {"Master Zeltoer 2", 12, 126000, 0, 450},
        {"Master Zeltoer Elite", 13, 156000, 0, 500},
        {"Distinguished Master Zeltoer", 14, 198000, 0, 550},
        {"Legendary Zeltoer", 15, 248000, 0, 600},
        {"Legendary Zelto Master", 16, 316000, 0, 700},
        {"Supreme Zeltoer First Class", 17, 398000, 0, 750},
        {"The Zelto", 18, 500000, 0, 800},
    };
    return ladder;
}

RankSayaclari GameManagerHelpers::KayitliSayaclar() {
    return {CachedPrefs::GetInt(PInt::toplam_puan, 0), CachedPrefs::GetInt(PInt::toplam_oyun, 0),
            CachedPrefs::GetInt(PInt::toplam_sure, 0)};
}

std::string GameManagerHelpers::RankBelirle() { return RankBelirle(KayitliSayaclar()); }

// For example, 7500 points in 12 runs pass the first four rows; "Silver Zeltoer" has its 7000
// points but needs 20 runs, so the result is "Silver IV".
std::string GameManagerHelpers::RankBelirle(const RankSayaclari& s) {
    // The divisors are at least 1, so a player with no runs or no play time causes no division by
    // zero.
    const int avg = s.toplam_puan / std::max(s.toplam_oyun, 1);
    const int rate = s.toplam_puan / std::max(s.toplam_sure, 1);
    std::string rank;
    // Every entry is tried: the answer is the last one that passes, not the first that fails.
    for (const RankOzellik& r : ranklar()) {
        if (rate >= r.avg_scoretime && avg >= r.avg_score && s.toplam_sure >= r.play_time &&
            s.toplam_puan >= r.total_score && s.toplam_oyun >= r.games)
            rank = r.isim;
    }
    return rank;
}

int GameManagerHelpers::RankIndexBul(std::string_view rank) {
    for (const RankOzellik& r : ranklar())
        if (r.isim == rank) return r.index;
    return 0;
}

std::string GameManagerHelpers::RankBul(int rankid) {
    for (const RankOzellik& r : ranklar())
        if (r.index == rankid) return r.isim;
    return {};
}

// Any difference counts, a lower rank as well as a higher one.
bool GameManagerHelpers::rankDegisimKontrol(int suanki_rankid) {
    return RankIndexBul(RankBelirle()) != suanki_rankid;
}

// The two records are independent and may come from different runs. An equal value writes nothing.
void GameManagerHelpers::ScoreRegister(int score, int scoreTime) {
    if (score > CachedPrefs::GetInt(PInt::hiScore, 0)) CachedPrefs::SetInt(PInt::hiScore, score);
    if (scoreTime > CachedPrefs::GetInt(PInt::hiTime, 0)) CachedPrefs::SetInt(PInt::hiTime, scoreTime);
}

std::string GameManagerHelpers::FormatSeconds(int Seconds) { return TimeManager::RenderTime(Seconds); }

void GameManagerHelpers::EditordenBaslatmaFixi() {
    const bool triedBefore = editorFixTried;
    if (triedBefore) engine::Log::Warning("Editorden baslatma zaten denendi. Build settingse sahne ekli mi?");
    if (engine::SceneManager::sceneCount() > 1) return;
    // A second reload of the same lonely map scene would only repeat the first: stop here instead
    // of reloading forever.
    if (triedBefore) return;
    // Set before the load, because the mode manager created after the reload calls this method
    // again.
    editorFixTried = true;

    engine::Scene* active = engine::SceneManager::GetActiveScene();
    const std::string scene = active ? active->name() : std::string();
    bool found = false;
    for (const auto& [map, name] : GameState::ParkourSceneNames)
        if (name == scene) {
            GameState::OyunMode = OyunMode::Parkour;
            GameState::ParkourMap = map;
            found = true;
            break;
        }
    // Parkour names are searched first, so a name in both tables selects Parkour.
    if (!found)
        for (const auto& [map, name] : GameState::SpeedrunSceneNames)
            if (name == scene) {
                GameState::OyunMode = OyunMode::Speedrun;
                GameState::SpeedrunMap = map;
                found = true;
                break;
            }
    if (!found)
        engine::Log::Warning("sahne ismi ParkourSceneNames ve SpeedrunSceneNames de bulunamadi, eklemeyi unuttuk mu?");
    // Also reached when no table knows the scene; the base scene then starts with the selection
    // GameState already had.
    engine::SceneManager::LoadScene(std::string(GameState::GameSceneName), engine::LoadSceneMode::Single);
}

}  // namespace zelto
