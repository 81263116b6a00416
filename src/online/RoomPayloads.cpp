/*
 * Reads the JSON payloads of rooms, scores and traps into plain records and builds the JSON for
 * sending scores and replays. The readers share one scheme: a payload without its required part
 * returns false with a reason in `why`, while an unusable entry in a list is left out and the rest
 * is kept. Optional fields go through ReadText and ReadInt, which leave the target alone on
 * failure, so the record's default stays. Text passes CleanText and ids pass ValidId before they
 * are stored. Nothing is kept between calls.
 */
#include "online/RoomPayloads.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>

namespace zelto::RoomPayloads {

using engine::OrderedJson;

namespace {

// Decodes one code point at `i`; returns its length, 0 for a byte that starts no valid sequence.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length; a continuation byte (10xxxxxx) in first
    // place gives 0, as does a sequence cut off by the end. Example: C3 A9 has n = 2 and starts
    // with cp = 3, then (3 << 6) | 0x29 = 0xE9.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by n. It refuses overlong forms: C0 BC
    // would decode to 0x3C, a '<' in two bytes, but 0x3C is below 0x80. Surrogates and values
    // above 0x10FFFF are no characters either.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Tabs and line breaks count as control characters and go too. The zero width joiner (0x200D) is
// not listed, so joined emoji stay whole.
bool Invisible(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;       // control characters
    if (cp == 0x200E || cp == 0x200F || cp == 0x061C) return true;  // direction marks
    if (cp >= 0x202A && cp <= 0x202E) return true;                  // embeddings, overrides
    if (cp >= 0x2066 && cp <= 0x2069) return true;                  // isolates
    if (cp == 0x200B || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return true;
    return false;
}

// Length of a tag "<name...>" or "</...>" starting at i (no '<' inside, at most 64 bytes), else 0.
// "2 < 3 > 1" is text: a tag starts with a letter or '/'.
size_t TagAt(std::string_view s, size_t i) {
    if (s[i] != '<' || i + 1 >= s.size()) return 0;
    const char c = s[i + 1];
    if (!(c == '/' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
    // Up to 64 bytes after the '<' are searched, the '>' included, so the returned length is at
    // most 65. A '<' without a close in that range stays text.
    for (size_t k = i + 1; k < s.size() && k - i <= 64; ++k) {
        if (s[k] == '<') return 0;
        if (s[k] == '>') return k - i + 1;
    }
    return 0;
}

// Strings and booleans are refused, not converted. `out` is written before the finite test, so its
// value counts only when the result is true.
bool FiniteNumber(const OrderedJson& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

}  // namespace

// Works in two passes: the first drops malformed bytes and invisible code points, the second skips
// tags and copies the rest. maxChars counts code points, not bytes, and a skipped tag does not
// count against it.
std::string CleanText(std::string_view text, size_t maxChars) {
    // Tags first, so that "<si\u0000ze=400>" cannot become a tag once the control is dropped.
    std::string visible;
    visible.reserve(std::min(text.size(), kMaxRawTextBytes));
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t n = Decode(text, i, cp);
        if (n == 0) {
            // Only the one bad byte is dropped; reading resumes at the next, so good text after it
            // is kept.
            ++i;
            continue;
        }
        if (!Invisible(cp)) visible.append(text.substr(i, n));
        i += n;
    }
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < visible.size() && chars < maxChars;) {
        if (size_t tag = TagAt(visible, i)) {
            i += tag;
            continue;
        }
        char32_t cp = 0;
        // `visible` holds only whole, valid sequences and a tag ends at an ASCII '>', so Decode
        // cannot return 0 here and the loop moves forward each time.
        const size_t n = Decode(visible, i, cp);
        out.append(visible, i, n);
        i += n;
        ++chars;
    }
    return out;
}

bool ValidId(const OrderedJson& v) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > kMaxIdBytes) return false;
    // Leaves printable ASCII without the blank. Bytes from 0x80 up fail whether char is signed
    // (below 0x21) or unsigned (above 0x7E).
    for (char c : s)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

std::string Brief(const OrderedJson& v, size_t maxBytes) {
    // With `replace`, invalid UTF-8 in a string becomes a replacement character; the default
    // handler would throw, and this text is for reporting bad input.
    std::string s = v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    if (s.size() > maxBytes) {
        const size_t all = s.size();
        // The note comes on top of maxBytes: a dump of 500 bytes with maxBytes 100 gives its first
        // 100 bytes and "... (500 bytes)".
        s.resize(maxBytes);
        s += "... (" + std::to_string(all) + " bytes)";
    }
    return s;
}

// On false `out` is untouched. True can still mean an empty string, when cleaning leaves nothing,
// so callers that need text test for that as well. The raw size is checked first to bound the work
// of cleaning.
bool ReadText(const OrderedJson& obj, const char* key, size_t maxChars, std::string& out) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > kMaxRawTextBytes) return false;
    out = CleanText(s, maxChars);
    return true;
}

bool ReadInt(const OrderedJson& obj, const char* key, int& out) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    double v = 0;
    if (it == obj.end() || !FiniteNumber(*it, v)) return false;
    // Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3. The range must be checked
    // before the cast, because converting a double that does not fit an int is undefined.
    v = std::trunc(v);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// Entries are appended to `out`, which is not cleared; what it already holds counts toward
// kMaxRoster. False means that "res" itself is unusable; single bad players only add a line to
// `skipped`.
bool ReadPlayersInfo(const OrderedJson& d, std::vector<PlayerInfoRecord>& out, std::vector<std::string>& skipped,
                     std::string& why) {
    auto res = d.is_object() ? d.find("res") : d.end();
    if (res == d.end() || !res->is_object()) {
        why = "\"res\" is not an object";
        return false;
    }
    for (auto it = res->begin(); it != res->end(); ++it) {
        if (out.size() >= kMaxRoster) {
            skipped.push_back("roster beyond " + std::to_string(kMaxRoster) + " players");
            break;
        }
        // The key is wrapped as JSON because ValidId takes a JSON value.
        const OrderedJson key = it.key();
        const OrderedJson& v = it.value();
        if (!ValidId(key)) {
            skipped.push_back("an entry with an unusable id");
            continue;
        }
        PlayerInfoRecord r;
        r.id = it.key();
        if (!v.is_object() || !ReadText(v, "nick", kNickChars, r.row.nick) || r.row.nick.empty()) {
            skipped.push_back(r.id + ": no usable nick");
            continue;
        }
        // From here on the results are ignored on purpose: only id and nick are required, and a
        // missing or wrong field keeps its default.
        ReadText(v, "rank_str", 40, r.row.rank_str);
        ReadInt(v, "rank_id", r.row.rank_id);
        ReadInt(v, "score", r.score);
        ReadText(v, "flag_id", 16, r.row.flag);
        ReadInt(v, "avatar_id", r.row.avatar_id);
        ReadInt(v, "inv_value", r.row.inv_value);
        ReadInt(v, "knife_id", r.row.knife_id);
        ReadInt(v, "glove_id", r.row.glove_id);
        // Takes the prefix off if the text starts with it: "cape-red" and "red" both store "red".
        // Missing or empty text leaves the target as it was.
        auto item = [&](const char* k, const std::string& prefix, std::string& to) {
            std::string s;
            if (!ReadText(v, k, 64, s) || s.empty()) return;
            if (s.rfind(prefix, 0) == 0) s.erase(0, prefix.size());
            to = s;
        };
        item("cape_str", "cape-", r.cape_str);
        item("playereffect_str", "playereffect-", r.playereffect_str);
        out.push_back(std::move(r));
    }
    return true;
}

bool ReadPlayersPos(const OrderedJson& d, const std::vector<std::string>& own, std::vector<PoseRecord>& out,
                    std::vector<std::string>& skipped, std::string& why) {
    auto res = d.is_object() ? d.find("res") : d.end();
    if (res == d.end() || !(res->is_object() || res->is_array())) {
        why = "\"res\" is neither an object nor an array";
        return false;
    }
    // Iterating gives the values for an array and an object alike, so the keys of an object are
    // not used; the id comes from the pose itself.
    for (const OrderedJson& v : *res) {
        if (out.size() >= kMaxRoster) {
            skipped.push_back("poses beyond " + std::to_string(kMaxRoster));
            break;
        }
        auto idIt = v.is_object() ? v.find("id") : v.end();
        if (idIt == v.end() || !ValidId(*idIt)) {
            skipped.push_back("a pose without a usable id");
            continue;
        }
        PoseRecord p;
        p.id = idIt->get<std::string>();
        // The local player moves on this machine; a pose sent back for one of its own ids must not
        // be applied as another player's.
        if (std::find(own.begin(), own.end(), p.id) != own.end()) {
            skipped.push_back(p.id + ": the local player's own pose");
            continue;
        }
        bool bad = false;
        // All three of a group, or none of it.
        auto group = [&](std::initializer_list<const char*> keys, std::initializer_list<float*> to, float limit) {
            // `keys` and `to` are walked side by side, so they must have the same length and
            // order. With x and y but no z, found is 2 of 3 and the pose is bad; with none of them
            // the group is just reported absent.
            int found = 0;
            auto t = to.begin();
            for (const char* k : keys) {
                auto f = v.find(k);
                if (f != v.end()) {
                    double x = 0;
                    // One bad value marks the whole pose, so coordinates already written to `p`
                    // are never handed out.
                    if (!FiniteNumber(*f, x) || std::fabs(x) > limit) bad = true;
                    else **t = static_cast<float>(x);
                    ++found;
                }
                ++t;
            }
            if (found != 0 && found != static_cast<int>(keys.size())) bad = true;
            return found == static_cast<int>(keys.size());
        };
        p.hasPosition = group({"x", "y", "z"}, {&p.x, &p.y, &p.z}, kMaxCoordinate);
        p.hasLocal = group({"lx", "ly", "lz"}, {&p.lx, &p.ly, &p.lz}, kMaxCoordinate);
        // The limit leaves a little room above 1 for rounding: 1.0005 passes, 1.01 drops the pose.
        p.hasRotation = group({"ry", "rw"}, {&p.ry, &p.rw}, 1.001f);
        if (auto pr = v.find("pr"); pr != v.end()) {
            if (!pr->is_string() || pr->get_ref<const std::string&>().size() > 256) bad = true;
            else p.pr = CleanText(pr->get_ref<const std::string&>(), 64);
            // Reached only when "pr" was sent: text that cleans to nothing becomes "-". Without
            // the key the record's default stays.
            if (p.pr.empty()) p.pr = "-";
        }
        if (bad) {
            skipped.push_back(p.id + ": a pose out of range or of the wrong type");
            continue;
        }
        out.push_back(std::move(p));
    }
    return true;
}

// Unlike the roster reader, this one leaves out bad rows and rows beyond kMaxScores without a
// note. A row needs a nick of type string, but it may be empty after cleaning.
bool ReadScores(const OrderedJson& d, std::vector<ScoreData>& out, std::string& why) {
    auto s = d.is_object() ? d.find("scores") : d.end();
    if (s == d.end() || !s->is_array()) {
        why = "\"scores\" is not an array";
        return false;
    }
    for (const OrderedJson& row : *s) {
        if (out.size() >= kMaxScores) break;
        if (!row.is_object()) continue;
        ScoreData r;
        ReadText(row, "flag", 16, r.flag);
        if (!ReadText(row, "nick", 40, r.nick)) continue;
        ReadText(row, "time", 32, r.time);
        ReadText(row, "rank", 40, r.rank);
        ReadText(row, "listing", 16, r.listing);
        out.push_back(std::move(r));
    }
    return true;
}

// Uses the same keys as ReadScores, so a list written here can be read back by it.
OrderedJson ScoresJson(const std::vector<ScoreData>& rows) {
    OrderedJson list = OrderedJson::array();
    for (const auto& r : rows)
        list.push_back(
            {{"flag", r.flag}, {"nick", r.nick}, {"time", r.time}, {"rank", r.rank}, {"listing", r.listing}});
    return OrderedJson{{"scores", std::move(list)}};
}

bool ReadRanking(const OrderedJson& d, RankingData& out, std::string& why) {
    // Filled apart from `out`, so a refused payload changes nothing and an accepted one replaces
    // the old ranking whole, with defaults for missing fields.
    RankingData r;
    if (!ReadText(d, "besttime", 32, r.besttime) || r.besttime.empty()) {
        why = "\"besttime\" is not text";
        return false;
    }
    ReadText(d, "room", 64, r.room);
    ReadInt(d, "rank", r.rank);
    ReadInt(d, "count", r.count);
    out = r;
    return true;
}

bool ReadTrap(const OrderedJson& d, int trapCount, int& trapIdx, std::string& nick, std::string& why) {
    auto t = d.is_object() ? d.find("trapIdx") : d.end();
    double v = 0;
    if (t == d.end() || !FiniteNumber(*t, v)) {
        why = "\"trapIdx\" is not a finite number";
        return false;
    }
    // Truncated, then checked as a double before the cast. With trapCount 5, 4.9 gives trap 4 and
    // 5 is refused; with trapCount 0 every index is.
    v = std::trunc(v);
    if (v < 0 || v >= trapCount) {
        why = "trap " + Brief(*t) + " is not one of this map's " + std::to_string(trapCount);
        return false;
    }
    trapIdx = static_cast<int>(v);
    // Cleared first, because ReadText leaves the old value in place when there is no usable nick.
    nick.clear();
    ReadText(d, "nick", kNickChars, nick);
    return true;
}

std::string Base64(std::string_view bytes) {
    static constexpr char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each begun group of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // The step over unsigned char keeps a byte above 0x7F from being sign-extended into the
        // other bits of the chunk.
        uint32_t chunk = uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += abc[(chunk >> 18) & 63];
        out += abc[(chunk >> 12) & 63];
        // Missing bytes count as zero bits and their characters become '='. The two bytes "Ma"
        // give "TWE=".
        out += left > 1 ? abc[(chunk >> 6) & 63] : '=';
        out += left > 2 ? abc[chunk & 63] : '=';
    }
    return out;
}

void AddReplay(OrderedJson& newscore, std::string_view replayFile) {
    // The service stores a best time only with its replay; without one the key stays out.
    if (!replayFile.empty()) newscore["replay"] = Base64(replayFile);
}

}  // namespace zelto::RoomPayloads
