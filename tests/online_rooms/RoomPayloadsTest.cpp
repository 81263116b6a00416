// What the room client accepts from the server: each bad payload is refused or cleaned, never a
// crash, and the room state stays bounded whatever arrives.
#include <gtest/gtest.h>

#include <cmath>

#include "online/Network.h"
#include "online/RoomPayloads.h"
#include "platform/core/GameObject.h"
#include "shared/GameState.h"
#include "support/GameFixture.h"

namespace zelto::test {
namespace {

using engine::OrderedJson;
using namespace RoomPayloads;

// The limit counts characters, not bytes: the row cut at 3 holds six two-byte letters and must
// keep the first three whole, six bytes. The escape row loses only its control bytes, so "[31m"
// stays behind as plain text.
TEST(RoomText, ShownAsTextWithoutMarkupControlsOrOverrides) {
    // Some inputs are split into adjacent literals because a hex escape takes in every hex digit
    // after it: "\x01b" would be one character, not a control byte followed by "b".
    struct Case {
        std::string in, out;
        size_t max;
    } cases[] = {
        {"<size=400>HUGE</size>", "HUGE", 80},
        {"<color=#ff0000>red</color> ok", "red ok", 80},
        {"a\x01"
         "b\x1b"
         "[31mc\x7f",
         "ab[31mc", 80},
        {"abc\xE2\x80\xAE"
         "cba",
         "abccba", 80},                              // right-to-left override
        {"x\xE2\x81\xA6y\xE2\x81\xA9", "xy", 80},    // isolates
        {"<si\x01ze=99>big", "big", 80},             // a control cannot hide a tag
        {"2 < 3 and 4 > 1", "2 < 3 and 4 > 1", 80},  // comparisons are text
        {"\xC3\xA7\xC3\xB6\xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1", "\xC3\xA7\xC3\xB6\xC4\x9F", 3},  // cut by characters
        {"\xFF\xFEok", "ok", 80},                                                             // invalid bytes dropped
        {std::string(100, 'a'), std::string(80, 'a'), 80},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanText(c.in, c.max), c.out) << c.in;
}

// A pose is taken or refused as a whole. A missing position is fine, which is why an id alone is
// kept, but x without y and z is not, and one bad field sends the entire pose to the skipped list.
TEST(RoomPoses, OutOfRangeWrongTypesAndOwnPosesAreLeftOut) {
    struct Case {
        const char* what;
        OrderedJson pose;
        bool kept;
    } cases[] = {
        {"whole pose", {{"id", "b"}, {"x", 1}, {"y", 2}, {"z", 3}, {"ry", 0}, {"rw", 1}, {"pr", "Platform1"}}, true},
        {"id only", {{"id", "b"}}, true},
        {"huge x", {{"id", "b"}, {"x", 1e308}, {"y", 2}, {"z", 3}}, false},
        {"beyond the map", {{"id", "b"}, {"x", 100001}, {"y", 2}, {"z", 3}}, false},
        {"text x", {{"id", "b"}, {"x", "1"}, {"y", 2}, {"z", 3}}, false},
        {"half a position", {{"id", "b"}, {"x", 1}}, false},
        {"rotation out of range", {{"id", "b"}, {"ry", 5}, {"rw", 1}}, false},
        {"numeric id", {{"id", 5}, {"x", 1}, {"y", 2}, {"z", 3}}, false},
        {"own pose", {{"id", "me"}, {"x", 1}, {"y", 2}, {"z", 3}}, false},
        {"platform name not text", {{"id", "b"}, {"pr", 3}}, false},
    };
    for (const auto& c : cases) {
        std::vector<PoseRecord> out;
        std::vector<std::string> skipped;
        std::string why;
        // The call still succeeds when its only pose is refused; the refusal shows in `skipped`,
        // not in the result. The map key "k" never matches an id, so the own pose can only be
        // recognised by the "id" inside it, compared with the list {"me"}.
        ASSERT_TRUE(ReadPlayersPos({{"res", {{"k", c.pose}}}}, {"me"}, out, skipped, why)) << c.what;
        EXPECT_EQ(out.size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(skipped.size(), c.kept ? 0u : 1u) << c.what;
    }
    std::vector<PoseRecord> out;
    std::vector<std::string> skipped;
    std::string why;
    // Failure is kept for a payload with no readable set of poses: a "res" that is not an object,
    // or a top level that is an array.
    EXPECT_FALSE(ReadPlayersPos({{"res", 3}}, {}, out, skipped, why));
    EXPECT_FALSE(ReadPlayersPos(OrderedJson::array(), {}, out, skipped, why));
}

class RoomHandlers : public GameFixture {
protected:
    // The handlers are called directly on this component with hand-made payloads, so these tests
    // start no service process.
    Network* Client() {
        auto* go = engine::GameObject::Create("Network");
        return go->AddComponent<Network>();
    }
};

TEST_F(RoomHandlers, TheRosterIsCleanedCappedAndRebuiltFromScratch) {
    auto* n = Client();
    OrderedJson res = OrderedJson::object();
    // Two of these 1000 entries are spoilt below, leaving 998 good ones; the size check therefore
    // relies on kMaxRoster being no more than that.
    for (int k = 0; k < 1000; ++k)
        res["id" + std::to_string(k)] = {
            {"nick", "<b>P</b>" + std::to_string(k)}, {"rank_str", "x"}, {"rank_id", 1}, {"score", 2}};
    res["id3"]["nick"] = 42;  // wrong type: left out
    res["id4"] = "not an object";
    res["id5"]["avatar_id"] = "7";  // optional field of the wrong type: default
    res["id6"]["cape_str"] = "cape-2004";
    n->OnPlayersInfo({{"res", res}});
    ASSERT_EQ(Network::AllPlayers.size(), kMaxRoster);
    EXPECT_EQ(Network::AllPlayers[0].nick, "P0");
    // OrderedJson keeps insertion order, and id3 and id4 were left out, so the kept ids run id0,
    // id1, id2, id5. Index 3 must name the same player in allPlayerIDs and AllPlayers.
    EXPECT_EQ(n->allPlayerIDs[3], "id5");
    EXPECT_EQ(Network::AllPlayers[3].avatar_id, -1);
    EXPECT_EQ(Network::AllPlayers[3].flag, "");

    // A later roster replaces the former one; a broken one leaves it alone but is survived.
    n->OnPlayersInfo({{"res", {{"solo", {{"nick", "Solo"}, {"rank_str", "x"}, {"rank_id", 1}, {"score", 2}}}}}});
    ASSERT_EQ(Network::AllPlayers.size(), 1u);
    n->OnPlayersInfo({{"res", "garbage"}});
    n->OnPlayersInfo(OrderedJson::array());
    EXPECT_EQ(Network::AllPlayers.size(), 1u);
    EXPECT_TRUE(Logged("Network OnPlayersInfo: \"res\" is not an object"));
}

TEST_F(RoomHandlers, StaleAvatarsGoEvenWhenTheRosterIsUnreadable) {
    auto* n = Client();
    // The last readable roster listed "kept" only; a broken one keeps that roster but still
    // clears what it does not list.
    n->allPlayerIDs = {"kept"};
    // Both members are filled by hand so that they disagree before the broken roster arrives:
    // "gone" has an avatar but no place in allPlayerIDs.
    n->players["gone"] = engine::GameObject::Create("A");
    n->players["kept"] = engine::GameObject::Create("B");
    n->OnPlayersInfo({{"res", 17}});
    EXPECT_EQ(n->players.count("gone"), 0u);
    EXPECT_EQ(n->players.count("kept"), 1u);
}

TEST_F(RoomHandlers, HugeOrBrokenChatAndScoresAreRefusedAndBounded) {
    auto* n = Client();
    int lines = 0;
    Network::Links().chatLine = [&](const std::string&, const std::string&, const std::string&) { ++lines; };
    // A megabyte message is refused outright instead of being cut to fit, so it adds no line.
    n->OnChat("chatmessage", {{"msg", std::string(1 << 20, 'x')}, {"nick", "Big"}});
    n->OnChat("chatmessage", {{"msg", 5}, {"nick", "Num"}});
    n->OnChat("chatmessage", {{"msg", "hi"}});
    // This nick is nothing but markup; once cleaned it is empty, and an empty king is not
    // announced.
    n->OnChat("chatking", {{"newking", "<i></i>"}});
    EXPECT_EQ(lines, 0);
    // The one good line proves the hook is connected, so the zero above means refusal and not a
    // missing listener.
    n->OnChat("chatinfo", {{"info", "3 online"}});
    EXPECT_EQ(lines, 1);

    OrderedJson rows = OrderedJson::array();
    // The nicks alone come to 5000 * 4000 = 20,000,000 bytes, to be held within kMaxScoresBytes.
    for (int k = 0; k < 5000; ++k)
        rows.push_back(
            {{"flag", "tr"}, {"nick", std::string(4000, 'n')}, {"time", "1"}, {"rank", "r"}, {"listing", "1"}});
    n->OnScores({{"scores", rows}});
    EXPECT_TRUE(Network::scoresChanged);
    EXPECT_LE(Network::scoresData.size(), Network::kMaxScoresBytes);
    // The flag is still set from the first list; without clearing it, the check after the bad
    // payload would say nothing.
    Network::scoresChanged = false;
    n->OnScores({{"scores", "none"}});
    EXPECT_FALSE(Network::scoresChanged);

    // Clock, meta, ranking, trap, leave: wrong types are logged, not applied.
    const double before = GameState::ServerTime;
    n->OnServerTime({{"time", "soon"}});
    n->OnServerTime({{"time", -1}});
    EXPECT_EQ(GameState::ServerTime, before);
    // A valid time is stored with its fraction, which also shows that the two refusals above were
    // not a handler ignoring everything.
    n->OnServerTime({{"time", 1700000000.5}});
    EXPECT_EQ(GameState::ServerTime, 1700000000.5);
    n->OnMeta({{"meta", 12}});
    EXPECT_EQ(n->meta, "");
    n->OnTrap({{"trapIdx", 1e308}, {"nick", "x"}});  // no trap manager: nothing to play
    n->OnLeaveRoom({{"id", OrderedJson::array()}});
    n->OnRanking({{"besttime", 3}});
    n->OnLevelComplete({{"res", "Peer"}});
    // An id of 500 characters is refused, so it is not recorded among our own ids.
    n->OnRegister({{"id", std::string(500, 'i')}});
    EXPECT_TRUE(n->thisPlayerIds.empty());
}

TEST_F(RoomHandlers, InfoSaysPleaseLoginInWordsAndHidesOnlyWithATime) {
    auto* n = Client();
    std::string text;
    float secs = -1;
    bool hide = true;
    Network::Links().info = [&](const std::string& t, float s, bool h) { text = t, secs = s, hide = h; };
    n->OnInfo({{"msg", "please login"}, {"time", 4}, {"hide", true}});
    EXPECT_EQ(text, "Please login to Google Play Game Services");
    EXPECT_EQ(secs, 4.0f);
    EXPECT_TRUE(hide);
    // `hide` is still true from the first message, so reading false here proves that the hook ran
    // again and that the request to hide was dropped for want of a time.
    n->OnInfo({{"msg", "no time"}, {"hide", true}});
    EXPECT_FALSE(hide);
}

// Three bytes make four letters; one byte left over gives two letters and "==", two give three
// letters and "=". Bytes must be read as unsigned: ff 00 fe splits into 63, 48, 3, 62, which is
// "/wD+".
TEST(NewScoreReplay, Base64OfEveryTailLengthAndHighBytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\xfe", 3), "/wD+"},
        {std::string("\x00", 1), "AA=="},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in.size() << " bytes";
}

TEST(NewScoreReplay, AppendedLastAndOnlyWithAFile) {
    OrderedJson j{{"nick", "n"}, {"score", 3}, {"time", 12.5}};
    // With no replay the key is absent altogether, not present with an empty value.
    AddReplay(j, "");
    EXPECT_FALSE(j.contains("replay"));
    // The explicit length keeps the zero byte, which would otherwise end the string after "ZRP".
    // The five bytes encode as "WlJQ" for the first three and "AAE=" for the last two.
    AddReplay(j, std::string("ZRP\x00\x01", 5));
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"nick", "score", "time", "replay"}));
    EXPECT_EQ(j["replay"], "WlJQAAE=");
}

}  // namespace
}  // namespace zelto::test
