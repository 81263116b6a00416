// The save document sent to the game service: its fields, their order and their sources.
#include "persistence/SaveDocument.h"

#include <regex>

#include "SaveFixture.h"
#include "persistence/CachedPrefs.h"

using zelto::CachedPrefs;
using zelto::PBool;
using zelto::PInt;
using zelto::PString;
using zelto::Prefs;
using zelto::SaveDocument;

namespace {

using SaveDocumentTest = SaveFixture;

// Returns the names in iteration order, which for an ordered document is the order the fields were
// added. Comparing the whole list therefore catches a moved, extra or absent field at once.
std::vector<std::string> Keys(const engine::OrderedJson& d) {
    std::vector<std::string> out;
    for (auto it = d.begin(); it != d.end(); ++it) out.push_back(it.key());
    return out;
}

// Both the level and the full text must match, so the same message logged at another level, or
// with anything appended, does not count.
bool Warned(const std::string& text) {
    for (const auto& e : engine::Log::Captured())
        if (e.level == engine::LogLevel::Warning && e.text == text) return true;
    return false;
}

TEST_F(SaveDocumentTest, AFreshInstallSendsZerosAndAGeneratedNickInTheFieldOrder) {
    // Nothing has been saved or signed in yet, so the values below are the defaults a new player
    // sends.
    auto d = Prefs::GetPrefJson();
    std::vector<std::string> order = {"deviceid",       "nick",        "coin",        "inventory",       "kayittarihi",
                                      "ServerNick",     "toplam_puan", "toplam_oyun", "toplam_sure",     "os",
                                      "installerName",  "sid",         "FirstCase",   "rewardClaimDate", "SelectedFlag",
                                      "SelectedAvatar", "secret"};
    EXPECT_EQ(Keys(d), order) << "\"version\" is the sender's";
    // Without a sign-in the device's secure id identifies the player. Once signed in, the account
    // id takes its place, as the next test shows.
    EXPECT_EQ(d["deviceid"], "fakesecureid0001");
    // The type is checked first because get throws on a value that is not a string. regex_match
    // needs the whole text to fit, so exactly five digits must follow Player.
    EXPECT_TRUE(d["nick"].is_string() && std::regex_match(d["nick"].get<std::string>(), std::regex("Player[0-9]{5}")))
        << d["nick"];
    EXPECT_EQ(d["ServerNick"], d["nick"]) << "the nick is read (and stored) first";
    // Building the document has a side effect here: the generated nick is saved, so later reads
    // find the same one instead of drawing another.
    EXPECT_EQ(store().GetString("ServerNick"), d["nick"]);
    EXPECT_EQ(d["coin"], 0);
    // Checks the kind of number as well as its value, so that coin goes out as an integer and not
    // as 0.0.
    EXPECT_TRUE(d["coin"].is_number_integer());
    EXPECT_EQ(d["inventory"], "");
    EXPECT_EQ(d["kayittarihi"], "");
    EXPECT_EQ(d["toplam_puan"], 0);
    EXPECT_EQ(d["toplam_oyun"], 0);
    EXPECT_EQ(d["toplam_sure"], 0);
    EXPECT_EQ(d["os"], "Android OS 13 / API-33");
    // Compared with the current static value instead of a literal, since this test does not set
    // it.
    EXPECT_EQ(d["installerName"], zelto::GameState::installerName);
    EXPECT_EQ(d["sid"], "") << "not signed in";
    // The flag travels as the text True or False, not as a JSON boolean. The restore side compares
    // that exact spelling, so the two must change together.
    EXPECT_EQ(d["FirstCase"], "False");
    EXPECT_EQ(d["rewardClaimDate"], "");
    EXPECT_EQ(d["SelectedFlag"], "");
    // Minus one stands for no avatar chosen, and a restore accepts it as such.
    EXPECT_EQ(d["SelectedAvatar"], -1);
    // Signed out, the secret is the device's own. After a sign-in it is the one the sign-in
    // service holds.
    EXPECT_EQ(d["secret"], "fake-device-save-secret");
    EXPECT_TRUE(Warned("SendSaveData coin: 0"));
    EXPECT_TRUE(Warned("SendSaveData toplam_sure: 0"));
}

TEST_F(SaveDocumentTest, EveryFieldComesFromTheStore) {
    // The sign-in has to be finished before Build runs, because deviceid, sid and secret all
    // depend on it.
    SignIn("player-account-1");
    fakes.signIn->secret = "acc-secret";
    zelto::GameState::installerName = "com.huawei.appmarket";
    // Each value differs from the defaults in the test above, so a field that is not read from its
    // source shows up as a mismatch.
    CachedPrefs::SetInt(PInt::coin, 250);
    CachedPrefs::SetString(PString::inventory, "48,1003,2001");
    CachedPrefs::SetString(PString::kayittarihi, "202401021530451234");
    // One stored nick feeds two fields, nick and ServerNick. As one is already set, none is
    // generated.
    Prefs::ServerNick("Hopper");
    CachedPrefs::SetInt(PInt::toplam_puan, 9000);
    CachedPrefs::SetInt(PInt::toplam_oyun, 31);
    CachedPrefs::SetInt(PInt::toplam_sure, 4321);
    CachedPrefs::SetBool(PBool::FirstCaseUsed, true);
    Prefs::DailyRewardLastClaimDate("05.11.2024");
    Prefs::SelectedFlag("tr");
    Prefs::SelectedAvatar(4);
    // Calls Build directly, where the first test goes through Prefs::GetPrefJson, so both ways in
    // are covered.
    auto d = SaveDocument::Build();
    engine::OrderedJson expected = {{"deviceid", "player-account-1"},
                                    {"nick", "Hopper"},
                                    {"coin", 250},
                                    {"inventory", "48,1003,2001"},
                                    {"kayittarihi", "202401021530451234"},
                                    {"ServerNick", "Hopper"},
                                    {"toplam_puan", 9000},
                                    {"toplam_oyun", 31},
                                    {"toplam_sure", 4321},
                                    {"os", "Android OS 13 / API-33"},
                                    {"installerName", "com.huawei.appmarket"},
                                    {"sid", "player-account-1"},
                                    {"FirstCase", "True"},
                                    {"rewardClaimDate", "05.11.2024"},
                                    {"SelectedFlag", "tr"},
                                    {"SelectedAvatar", 4},
                                    {"secret", "acc-secret"}};
    EXPECT_EQ(d, expected);
    EXPECT_TRUE(Warned("SendSaveData coin: 250"));
    EXPECT_TRUE(Warned("SendSaveData toplam_sure: 4321"));
}

}  // namespace
