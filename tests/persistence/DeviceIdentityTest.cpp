// The two device-identifier chains (save document and analytics) and the secret that goes with
// the save document's identifier.
#include "persistence/DeviceIdentity.h"

#include <regex>

#include "SaveFixture.h"
#include "persistence/SaveDocument.h"
#include "persistence/Util.h"

using zelto::DeviceIdentity;
using zelto::Prefs;
using zelto::Util;

namespace {

using DeviceIdentityTest = SaveFixture;
using Source = DeviceIdentity::Source;

// Five digits with no leading zero, so 10000 to 99999. It is used with regex_match, which must
// match the whole text, so nothing may stand before or after.
const std::regex kFail("fail: [1-9][0-9]{4}");

// One row sets up all the sources and gives the answer of both chains. The two device ids are
// optional so that a row can tell an absent id from one that is present but empty.
struct Chain {
    const char* name;
    const char* account;  // nullptr: not signed in
    std::optional<std::string> secure, unique;
    const char* prefs;  // expected Prefs::DeviceID; "fail" for a fail value
    Source source;
    const char* util;  // expected Util::DeviceID
};

// The rows sit on both sides of each length limit. The save chain takes an account id from 6
// characters on and analytics from 4, so "abcde" gives "sec-1" for the save and "abcde" for
// analytics. Without a secure id the save chain still tries the engine's id, while analytics goes
// straight to a fail value.
const Chain kChains[] = {
    {"account of 6 is used by both", "abcdef", "sec-1", "uni-1", "abcdef", Source::Account, "abcdef"},
    {"account of 5 only by analytics", "abcde", "sec-1", "uni-1", "sec-1", Source::SecureDevice, "abcde"},
    {"account of 4 only by analytics", "abcd", "sec-1", "uni-1", "sec-1", Source::SecureDevice, "abcd"},
    {"account of 3 by neither", "abc", "sec-1", "uni-1", "sec-1", Source::SecureDevice, "sec-1"},
    {"not signed in", nullptr, "sec-1", "uni-1", "sec-1", Source::SecureDevice, "sec-1"},
    {"no secure id: the engine's (save only)", nullptr, std::nullopt, "uni-1", "uni-1", Source::EngineDevice, "fail"},
    {"an empty secure id counts as none", nullptr, std::string(), "uni-1", "uni-1", Source::EngineDevice, "fail"},
    {"an empty engine id counts as none", nullptr, std::nullopt, std::string(), "fail", Source::Fail, "fail"},
    {"nothing at all", nullptr, std::nullopt, std::nullopt, "fail", Source::Fail, "fail"},
};

TEST_F(DeviceIdentityTest, ChainsTakeTheFirstSourceThatAnswers) {
    for (const auto& c : kChains) {
        SCOPED_TRACE(c.name);
        // The fakes keep their state from row to row, so without signing out an earlier account
        // would answer for the rows that have none.
        fakes.signIn->SignOut();
        if (c.account) SignIn(c.account);
        fakes.deviceInfo->secureId = c.secure;
        fakes.deviceInfo->uniqueId = c.unique;
        // Only the source is compared here. Where the chain fails, each call makes its own value,
        // so who.id need not equal what DeviceID returns below.
        auto who = DeviceIdentity::Resolve();
        EXPECT_EQ(who.source, c.source);
        std::string prefs = Prefs::DeviceID(), util = Util::DeviceID();
        if (std::string(c.prefs) == "fail") EXPECT_TRUE(std::regex_match(prefs, kFail)) << prefs;
        else EXPECT_EQ(prefs, c.prefs);
        if (std::string(c.util) == "fail") EXPECT_TRUE(std::regex_match(util, kFail)) << util;
        else EXPECT_EQ(util, c.util);
    }
}

// The two chains log different texts, so a match also tells which chain ran. The texts are
// compared letter by letter, and changing one in the code means changing it here.
TEST_F(DeviceIdentityTest, TheSaveChainLogsItsSteps) {
    Prefs::DeviceID();  // secure id answers
    EXPECT_TRUE(Logged("DeviceID fuction start: "));
    EXPECT_TRUE(Logged("+++ DeviceID() Android api start: "));
    EXPECT_TRUE(Logged("--- DeviceID() Android api call result: fakesecureid0001"));
    // Entries with this text report a source that failed, and there must be none when the secure
    // id answers.
    EXPECT_EQ(LogCount("DeviceID: the"), 0);

    // Captured entries pile up, so each step starts by clearing them. Otherwise the Android api
    // line of the first step would still be found after the account has answered.
    engine::Log::ClearCaptured();
    SignIn("account-123");
    EXPECT_EQ(Prefs::DeviceID(), "account-123");
    EXPECT_FALSE(Logged("+++ DeviceID() Android api start: ")) << "the chain stops at the account";

    engine::Log::ClearCaptured();
    fakes.signIn->SignOut();
    fakes.deviceInfo->secureId.reset();
    fakes.deviceInfo->uniqueId.reset();
    Prefs::DeviceID();
    // An entry counts only if both its level and its text match. The secure id and the engine's id
    // are both gone, and each adds one.
    int errors = 0;
    for (const auto& e : engine::Log::Captured())
        errors += e.level == engine::LogLevel::Error && e.text.find("DeviceID: the") != std::string::npos;
    EXPECT_EQ(errors, 2) << "both failures are logged as errors";

    engine::Log::ClearCaptured();
    fakes.deviceInfo->secureId = "sec-2";
    Util::DeviceID();
    EXPECT_TRUE(Logged("DeviceID function start: "));
    EXPECT_TRUE(Logged("+++ DeviceID() Android api call start: "));
    EXPECT_TRUE(Logged("--- DeviceID() Android result: sec-2"));
}

// Fail values must be random without touching engine::Random, because a draw from it would shift
// every later number of a seeded game.
TEST_F(DeviceIdentityTest, FailValuesDifferAndLeaveTheGameRandomAlone) {
    fakes.deviceInfo->secureId.reset();
    fakes.deviceInfo->uniqueId.reset();
    engine::Random::Seed(77);
    // The first number after seed 77 is noted and the seed is set again. If any DeviceID call drew
    // from this sequence, the final Range would return a later number of it.
    int expected = engine::Random::Range(0, 1000000);
    engine::Random::Seed(77);
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        seen.insert(Prefs::DeviceID());
        seen.insert(Util::DeviceID());
    }
    // Eight values are drawn from the five-digit numbers, so a chance repeat is possible. Asking
    // for seven allows one such repeat.
    EXPECT_GE(seen.size(), 7u) << "a fail value names nobody: two calls (almost always) differ";
    for (const auto& s : seen) EXPECT_TRUE(std::regex_match(s, kFail)) << s;
    EXPECT_EQ(engine::Random::Range(0, 1000000), expected) << "the seeded game sequence is not drawn from";
}

// The secret sent must belong to the same owner as the id. It therefore depends on which source
// gave the id and not on whether somebody is signed in: "abcde" is signed in, but the id is the
// device's, and so is the secret.
TEST_F(DeviceIdentityTest, TheSecretFollowsTheSourceOfTheId) {
    fakes.signIn->secret = "account-secret";
    fakes.deviceInfo->saveSecret = "device-secret";
    struct Case {
        const char* account;
        std::optional<std::string> secure;
        const char* secret;
    } cases[] = {
        {"abcdef", "sec", "account-secret"},  // the id is the account's
        {"abcde", "sec", "device-secret"},    // too short: the device's id, so the device's secret
        {nullptr, "sec", "device-secret"},
        {nullptr, std::nullopt, "device-secret"},  // the engine's id is the device's too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account ? c.account : "signed out");
        fakes.signIn->SignOut();
        if (c.account) SignIn(c.account);
        fakes.deviceInfo->secureId = c.secure;
        auto doc = zelto::SaveDocument::Build();
        EXPECT_EQ(doc["secret"], c.secret);
        // Build and this Resolve work out the id separately. They can be compared because every
        // row has a source that answers; fail values would differ from call to call.
        EXPECT_EQ(doc["deviceid"], DeviceIdentity::Resolve().id);
    }
    fakes.deviceInfo->saveSecret.reset();
    fakes.signIn->SignOut();
    EXPECT_EQ(zelto::SaveDocument::Build()["secret"], "") << "a device without one sends an empty text";
    // The log is not cleared in this test, so the search covers all the documents built above.
    for (const auto& e : engine::Log::Captured()) {
        EXPECT_EQ(e.text.find("account-secret"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("device-secret"), std::string::npos) << e.text;
    }
}

// Header names ignore case, so the caller's "X-App-Version" is the same header as "x-app-version".
// It must be replaced and not joined by a second one, while the unrelated Accept header passes
// through.
TEST_F(DeviceIdentityTest, EachInfoHeaderIsSentOnceWithOurValue) {
    // Only the version is set here; the other four values are the ones the fixture's fake device
    // supplies.
    fakes.deviceInfo->app.version = "3.1.4";
    auto h = Util::AddInfoHeaders({{"Accept", "application/json"}, {"X-App-Version", "forged"}});
    engine::HttpHeaders expected = {
        {"Accept", "application/json"}, {"x-app-version", "3.1.4"},    {"x-app-installerName", "com.android.vending"},
        {"x-app-installMode", "Store"}, {"x-app-platform", "Android"}, {"x-app-identifier", "com.zelto.bhop"}};
    EXPECT_EQ(h, expected);
}

}  // namespace
