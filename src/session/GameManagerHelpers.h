#pragma once
// The rank ladder, the personal records, the play-time text and the start fix for a map scene
// opened on its own. Static members only; main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// One step of the ladder. A requirement of 0 always holds.
struct RankOzellik {
    std::string isim;  // the rank's title
    int index = 0;     // 1-based position on the ladder
    int total_score = 0;
    int play_time = 0;
    int games = 0;
    int avg_score = 0;
    int avg_scoretime = 0;
};

// The lifetime counters a rank is earned with.
struct RankSayaclari {
    int toplam_puan = 0;  // lifetime score
    int toplam_oyun = 0;  // runs
    int toplam_sure = 0;  // play seconds
};

class GameManagerHelpers {
public:
    // The 18 ranks, lowest first. Index 0 with the empty title means no rank yet.
    static const std::vector<RankOzellik>& ranklar();
    static inline bool editorFixTried = false;

    // The title the saved lifetime counters earn ("" below the first rank).
    static std::string RankBelirle();
    // The same for given counters: the last ladder entry whose every requirement holds.
    static std::string RankBelirle(const RankSayaclari& s);
    // The saved lifetime counters.
    static RankSayaclari KayitliSayaclar();
    // The ladder index of a title; 0 when no entry has it.
    static int RankIndexBul(std::string_view rank);
    // The title at a ladder index; "" when there is none.
    static std::string RankBul(int rankid);
    // Whether the saved counters now earn a rank other than `suanki_rankid`.
    static bool rankDegisimKontrol(int suanki_rankid);

    // Keeps the largest score and the longest run seen (hiScore, hiTime).
    static void ScoreRegister(int score, int scoreTime);
    // "mm:ss" below an hour, "HH:mm:ss" from an hour on (hours 0-23, whole days dropped).
    static std::string FormatSeconds(int Seconds);

    // A mode manager calls this when it is created. A map scene opened on its own selects its map
    // (Parkour and Speedrun scenes) and reloads through the base game scene, which loads it again.
    static void EditordenBaslatmaFixi();
};

}  // namespace zelto
