#pragma once
// Readers of the room server's payloads. Whatever the server sends, a reader either returns
// clean, bounded values or says why it refused: texts without control characters, direction
// overrides or markup, numbers finite and within the map, rosters and lists capped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace zelto {

// One row of the room roster ("playersinfo"), in message order.
struct PlayerRow {
    std::string nick, rank_str;
    int rank_id = 0;
    std::string flag;  // empty when absent
    int avatar_id = -1, inv_value = -1, knife_id = -1, glove_id = -1;
};

// A roster entry with what the avatars need besides the row.
struct PlayerInfoRecord {
    std::string id;
    PlayerRow row;
    int score = 0;
    std::string cape_str = "-", playereffect_str = "-";  // prefixes "cape-" / "playereffect-" removed
};

// A relayed pose ("playersPos"). Missing parts keep their has-flag false.
struct PoseRecord {
    std::string id;
    bool hasPosition = false, hasLocal = false, hasRotation = false;
    float x = 0, y = 0, z = 0, lx = 0, ly = 0, lz = 0, ry = 0, rw = 1;
    std::string pr = "-";
};

struct ScoreData {
    std::string flag, nick, time, rank, listing;
};

struct RankingData {
    std::string room, besttime = "-";
    int rank = 0, count = 0;
};

namespace RoomPayloads {

inline constexpr size_t kMaxRoster = 64;          // roster entries and poses per message
inline constexpr size_t kMaxScores = 50;          // score list rows
inline constexpr size_t kMaxIdBytes = 128;        // a player id
inline constexpr size_t kMaxRawTextBytes = 4096;  // a text longer than this on the wire is refused
inline constexpr size_t kNickChars = 15;
inline constexpr size_t kChatChars = 80;
inline constexpr size_t kLineChars = 200;  // info boxes, notifications, score cells
inline constexpr float kMaxCoordinate = 100000.0f;

// `text` shown as text: control characters, direction overrides and marks, and every <...>
// tag removed, then cut to `maxChars` characters. Invalid UTF-8 bytes are dropped.
std::string CleanText(std::string_view text, size_t maxChars);

// A usable player id: 1-128 printable ASCII bytes.
bool ValidId(const engine::OrderedJson& v);

// The first characters of a JSON dump, for log lines.
std::string Brief(const engine::OrderedJson& v, size_t maxBytes = 300);

// A text field of at most kMaxRawTextBytes, cleaned and cut; false when absent or not text.
bool ReadText(const engine::OrderedJson& obj, const char* key, size_t maxChars, std::string& out);
// A finite number within the int range, taken as an integer (fraction cut off).
bool ReadInt(const engine::OrderedJson& obj, const char* key, int& out);

// "playersinfo": every usable entry of "res" in order (at most kMaxRoster). An entry that is not
// an object, has a bad id or lacks a nick is left out and named in `skipped`. False when "res" is
// not an object.
bool ReadPlayersInfo(const engine::OrderedJson& d, std::vector<PlayerInfoRecord>& out,
                     std::vector<std::string>& skipped, std::string& why);
// "playersPos": every usable pose of "res" (object or array), skipping the ids in `own`. A pose
// with a coordinate that is not finite or beyond kMaxCoordinate, or a rotation part outside
// [-1, 1], is left out whole.
bool ReadPlayersPos(const engine::OrderedJson& d, const std::vector<std::string>& own, std::vector<PoseRecord>& out,
                    std::vector<std::string>& skipped, std::string& why);
// "scores": the rows (at most kMaxScores), each cell cleaned.
bool ReadScores(const engine::OrderedJson& d, std::vector<ScoreData>& out, std::string& why);
engine::OrderedJson ScoresJson(const std::vector<ScoreData>& rows);
bool ReadRanking(const engine::OrderedJson& d, RankingData& out, std::string& why);
// "trap": a whole number 0 <= trapIdx < trapCount (a fraction is cut off), and the nick.
bool ReadTrap(const engine::OrderedJson& d, int trapCount, int& trapIdx, std::string& nick, std::string& why);

// Standard base64 (with padding) of `bytes`.
std::string Base64(std::string_view bytes);
// The run's replay file on its "newscore": "replay" (base64) appended after every other key,
// nothing when there is no file.
void AddReplay(engine::OrderedJson& newscore, std::string_view replayFile);

}  // namespace RoomPayloads
}  // namespace zelto
