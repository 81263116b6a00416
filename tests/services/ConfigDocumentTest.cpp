// The configuration document read key by key: what is refused whole, and which keys fall back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Json.h"
#include "services/ResultReklamIds.h"

using zelto::ReadResultReklamIds;
using zelto::ResultReklamIds;

namespace {

// The kept list names the keys whose value was not taken from the document, because it was missing
// or refused. Entries of a list are named by position, as in "ids[1]".
bool Kept(const ResultReklamIds& r, const std::string& key) {
    return std::find(r.kept.begin(), r.kept.end(), key) != r.kept.end();
}

// A document with every key valid.
engine::Json Good() {
    // Other tests change one key of this document and expect exactly that key in kept. A key the
    // reader newly looks for must therefore be added here too, or it would be reported as missing
    // in each of them.
    return engine::Json::parse(R"({
      "ids": [{"freq": 70, "alias": "a", "andinters": "ai"}, {"freq": 30, "alias": "b"}],
      "wait": 90, "waitfirst": 180, "ads_max_prob": 30,
      "adnet3_inters_factor": 1, "adnet3_inters_factor_android": 0.5, "adnet3_inters_factor_ios": 0.25,
      "tutorial_enabled": false, "failtime": 6, "reset_playerinfosent": true,
      "boost": true, "boosttime": 600, "boostfactor": 3, "extracase": true, "extracasecount": 3, "extracasetime": 60,
      "SocketStatsEnabled": true, "SocketStatsUrl": "ws://127.0.0.1:3333/socket.io/?EIO=4&transport=websocket",
      "SocketStatsFreq": 10, "ScoreboardReklamBekle": 1.5, "tps_button_disabled": false,
      "url_stats_api": "https://stats.example/api", "analytics_http_enabled": true, "analog_bunny_mult": 1.5,
      "maxplayer": 16, "controlid": 4, "forcecontrol": false,
      "JumpForceKolaylastirPuan": 5000, "JumpForceKolaylastir": 1.2, "servers": []
    })");
}

TEST(ConfigDocument, AWholeValidDocumentKeepsNothing) {
    std::string why;
    auto r = ReadResultReklamIds("\n\t  " + Good().dump() + "  \r\n", why);  // white space is trimmed
    ASSERT_TRUE(r) << why;
    // The message is evaluated only when the check fails, and then kept has an entry, so front()
    // is valid.
    EXPECT_TRUE(r->kept.empty()) << r->kept.front();
    EXPECT_EQ(*r->failtime, 6.0f);
    EXPECT_EQ(*r->maxplayer, 16);
    ASSERT_EQ(r->ids->size(), 2u);
    EXPECT_EQ((*r->ids)[0].andinters, "ai");
    EXPECT_EQ(*r->JumpForceKolaylastir, 1.2f);
}

TEST(ConfigDocument, DocumentsRefusedWhole) {
    // Both texts are well-formed JSON, so only size or depth can be the reason for refusal. The
    // first is 10 bytes over the limit, the length of the wrapping around the padding.
    std::string big = R"({"pad":")" + std::string(zelto::kMaxConfigBytes, 'x') + R"("})";
    std::string deep = std::string(2000, '[') + std::string(2000, ']');
    struct Case {
        const char* name;
        std::string body;
        const char* why;
    } cases[] = {
        {"empty", "", "empty"},
        {"blank", " \n\t ", "empty"},
        {"malformed", R"({"failtime": 6,)", "not valid JSON"},
        {"array", "[1, 2]", "not an object"},
        {"text", R"("failtime")", "not an object"},
        {"number", "6", "not an object"},
        {"over-large", big, "larger than"},
        {"too deep", deep, "nested too deep"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadResultReklamIds(c.body, why)) << c.name;
        // Matching part of the reason shows that each document was refused for its own fault and
        // not for an earlier check.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
}

// Each case puts one bad value into a fresh valid document. The values cover a wrong type, a
// number out of range, a fraction where a whole number is needed, and an address with the wrong
// scheme. 1e12 is whole but too large for a 32-bit integer, and 1 is not taken as a flag.
TEST(ConfigDocument, ABadKeyIsKeptAloneAndTheOthersRead) {
    struct Case {
        const char* key;
        const char* value;  // JSON
    } cases[] = {
        {"failtime", R"("6")"},  // text for a number
        {"failtime", "0"},       // 0 would rebuild the room connection at every watch
        {"failtime", "-3"},
        {"failtime", "null"},
        {"maxplayer", "12.5"},  // not whole
        {"maxplayer", "0"},
        {"maxplayer", "1e12"},
        {"ads_max_prob", "101"},
        {"wait", "-1"},
        {"boost", R"("true")"},  // text for a flag
        {"boost", "1"},
        {"boosttime", "0"},
        {"boostfactor", "0"},
        {"SocketStatsUrl", R"("http://127.0.0.1:3333")"},  // not a socket address
        {"SocketStatsUrl", "7"},
        {"url_stats_api", R"("file:///etc/passwd")"},
        {"analog_bunny_mult", "-1"},
        {"JumpForceKolaylastir", "0"},
        {"ids", R"({"freq": 1})"},
    };
    for (const auto& c : cases) {
        engine::Json doc = Good();
        doc[c.key] = engine::Json::parse(c.value);
        std::string why;
        auto r = ReadResultReklamIds(doc.dump(), why);
        ASSERT_TRUE(r) << c.key << " " << c.value << ": " << why;
        // Comparing the whole list also catches a bad value that makes a neighbouring key fall
        // back.
        EXPECT_EQ(r->kept, std::vector<std::string>{c.key}) << c.key << " = " << c.value;
        EXPECT_EQ(*r->extracasecount, 3) << "the other keys are still read";
    }
}

TEST(ConfigDocument, MissingKeysAreListedAndWholeFloatsCountAsWhole) {
    std::string why;
    auto r = ReadResultReklamIds(R"({"maxplayer": 12.0, "failtime": 4})", why);
    ASSERT_TRUE(r) << why;
    // 12.0 has no fraction and is read as 12, while 12.5 is refused in the test above.
    EXPECT_EQ(*r->maxplayer, 12);
    EXPECT_EQ(*r->failtime, 4.0f);
    // A missing key leaves its optional empty, so the caller has to supply the fallback.
    EXPECT_FALSE(r->analog_bunny_mult);
    EXPECT_TRUE(Kept(*r, "analog_bunny_mult"));
    EXPECT_TRUE(Kept(*r, "boosttime"));
    EXPECT_FALSE(Kept(*r, "maxplayer"));
    EXPECT_FALSE(Kept(*r, "servers")) << "an unused key is never reported";
}

TEST(ConfigDocument, ABadAdvertisingSetIsDroppedAlone) {
    std::string why;
    auto r = ReadResultReklamIds(
        R"({"ids": [{"freq": 5, "alias": "a"}, {"freq": "5", "alias": "b"}, 7, {"freq": 2, "alias": 3}, {"alias": "e"}]})",
        why);
    ASSERT_TRUE(r) << why;
    // Entry 1 has text for freq, entry 2 is no object and entry 3 has a number for alias, so three
    // of the five go. The last has no freq at all, which is allowed and reads as 0.
    ASSERT_EQ(r->ids->size(), 2u);
    EXPECT_EQ((*r->ids)[0].alias, "a");
    EXPECT_EQ((*r->ids)[1].alias, "e");
    EXPECT_EQ((*r->ids)[1].freq, 0);
    // Positions are those in the document, not in the result: "e" is entry 4 there but second in
    // the list read.
    EXPECT_TRUE(Kept(*r, "ids[1]"));
    EXPECT_TRUE(Kept(*r, "ids[2]"));
    EXPECT_TRUE(Kept(*r, "ids[3]"));
}

}  // namespace
