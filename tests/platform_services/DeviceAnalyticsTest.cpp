/*
 * Checks the desktop device identifiers, the secrets derived from them, locale parsing and the
 * analytics sinks. Machine ids are written to files in a temporary directory and handed over by
 * path, so the expected results don't depend on the host's own id. Settings and the log capture
 * are global, so the DeviceTest fixture resets them around its tests, and a value set halfway
 * through a test reaches objects that were built earlier. Sign-ins answer through MainThreadQueue,
 * which has to be drained before their state is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Services.h"

using namespace engine;

namespace {

// Owns a temporary directory for as long as the object lives. Paths handed out by File stop being
// valid when it is destroyed.
class Scratch {
public:
    Scratch() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and path can only
        // be taken from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-device-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Scratch() {
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name, const std::string& text) const {
        auto p = path / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the text is there before a reader gets the path.
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path path;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before the declarations so that values from an earlier test don't carry
        // over. Clearing the captured log lets tests count warnings from zero.
        Settings::Reset();
        Services::DeclareSettings();
        Log::StartCapture();
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::StopCapture();
        Settings::Reset();
    }
    static void Set(const std::string& k, const Json& v) {
        std::string err;
        // ASSERT_TRUE returns only from this helper. A rejected setting marks the test as failed,
        // but the calling test body goes on.
        ASSERT_TRUE(Settings::Set(k, v, "test", err)) << err;
    }
    Scratch dir;
};

TEST(Sha256Test, KnownVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(DeviceTest, IdentifiersAreStableHashesOfTheMachineId) {
    std::string a = dir.File("a", "4c4c4544004a3510804cb4c04f4e4d32\n");
    std::string b = dir.File("b", "0123456789abcdef0123456789abcdef\n");
    // The first two read the same file and the third reads another, which separates "same machine,
    // new instance" from "different machine".
    DesktopDeviceInfo one({}, a), again({}, a), other({}, b);
    auto id = one.DeviceUniqueIdentifier();
    // Fatal, because the optional is dereferenced in the lines that follow.
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 40u);
    EXPECT_EQ(one.DeviceUniqueIdentifier(), id) << "the same on every call";
    EXPECT_EQ(again.DeviceUniqueIdentifier(), id) << "and for every instance";
    EXPECT_NE(other.DeviceUniqueIdentifier(), id);
    EXPECT_EQ(id->find("4c4c4544"), std::string::npos) << "the machine id itself is not revealed";
    auto secure = one.SecureDeviceId();
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->size(), 16u);
    // The shorter secure id must not be just the first 16 characters of the 40-character one, or
    // knowing one would give away the other.
    EXPECT_NE(id->substr(0, 16), *secure);
    AppIdentity otherApp;
    otherApp.identifier = "com.other.app";
    // A different application identifier changes the secure id, while the device identifier
    // depends on the machine alone and stays equal.
    EXPECT_NE(DesktopDeviceInfo(otherApp, a).SecureDeviceId(), secure) << "the secure id is per application";
    EXPECT_EQ(DesktopDeviceInfo(otherApp, a).DeviceUniqueIdentifier(), id);

    // The setting stands in for the machine id, so two local clients can be two devices.
    Set("device.id", "second-client");
    // These objects had already answered before the setting changed, so the setting must be looked
    // up again on later calls. Both now see the same setting and agree with each other.
    EXPECT_NE(one.DeviceUniqueIdentifier(), id);
    EXPECT_EQ(one.DeviceUniqueIdentifier(), again.DeviceUniqueIdentifier());
}

TEST_F(DeviceTest, MissingMachineIdGivesNoIdentifierAndOneWarning) {
    // The path is inside the scratch directory but no such file is created, which stands for a
    // machine without an id.
    DesktopDeviceInfo d({}, (dir.path / "nothing").string());
    EXPECT_FALSE(d.DeviceUniqueIdentifier());
    EXPECT_FALSE(d.SecureDeviceId());
    int warnings = 0;
    // Each matching entry adds 1. Two failed queries on the same object must give a total of one
    // warning.
    for (auto& e : Log::Captured()) warnings += e.text.find("no usable machine id") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A file with only white space counts as having no id. It is queried after the count, so
    // whatever it logs doesn't affect the total.
    DesktopDeviceInfo blank({}, dir.File("blank", "  \n"));
    EXPECT_FALSE(blank.DeviceUniqueIdentifier());
}

TEST_F(DeviceTest, SaveSecretIsStableAndNotTheIdentifiers) {
    std::string a = dir.File("a", "4c4c4544004a3510804cb4c04f4e4d32\n");
    DesktopDeviceInfo one({}, a), reinstalled({}, a), other({}, dir.File("b", "0123456789abcdef"));
    auto secret = one.SaveSecret();
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 64u);
    EXPECT_EQ(reinstalled.SaveSecret(), secret) << "derived, so a reinstall finds it again";
    EXPECT_NE(other.SaveSecret(), secret);
    // Neither identifier (both travel in requests and logs) is a part of it.
    for (const auto& id : {*one.DeviceUniqueIdentifier(), *one.SecureDeviceId()})
        EXPECT_EQ(secret->find(id.substr(0, 12)), std::string::npos);
    // The secret must differ from a plain hash of this prefix joined to the machine id.
    EXPECT_NE(*secret, Sha256Hex("zelto-device-v1:4c4c4544004a3510804cb4c04f4e4d32"));
    EXPECT_FALSE(DesktopDeviceInfo({}, (dir.path / "nothing").string()).SaveSecret());
}

TEST_F(DeviceTest, AccountSecretFollowsTheAccountTheMachineAndTheSetting) {
    std::string machine = dir.File("m", "4c4c4544004a3510804cb4c04f4e4d32");
    // Makes a fresh sign-in for the given account and machine file. The answer arrives only when
    // the queue is drained, so Drain must come before the state is checked. The returned pointer
    // keeps the service alive until the caller's full expression has read the secret.
    auto signedIn = [&](const std::string& id, const std::string& path) {
        Set("player.id", id);
        auto s = std::make_unique<DesktopSignIn>(path);
        s->Authenticate(nullptr);
        MainThreadQueue::Drain();
        EXPECT_TRUE(s->IsAuthenticated());
        return s;
    };
    DesktopSignIn out(machine);
    EXPECT_EQ(out.AccountSecret(), "") << "nothing while not signed in";
    std::string secret = signedIn("p-123456", machine)->AccountSecret();
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(signedIn("p-123456", machine)->AccountSecret(), secret);
    EXPECT_NE(signedIn("p-654321", machine)->AccountSecret(), secret);
    EXPECT_NE(signedIn("p-123456", dir.File("m2", "another machine"))->AccountSecret(), secret);
    // With player.id set, the sign-in itself still succeeds without a machine id (the helper
    // checks that), but the account secret is empty.
    EXPECT_EQ(signedIn("p-123456", (dir.path / "none").string())->AccountSecret(), "");
    // An explicit player.secret takes precedence over the derived value and is returned unchanged.
    Set("player.secret", "given-by-the-platform");
    EXPECT_EQ(signedIn("p-123456", machine)->AccountSecret(), "given-by-the-platform");
    for (const auto& e : Settings::All()) {
        if (e.key == "player.secret") {
            EXPECT_TRUE(e.secret) << "hidden from --list-settings";
        }
    }
}

TEST_F(DeviceTest, WithoutAnAccountIdEachMachineSignsInAsItsOwnLocalAccount) {
    Set("player.id", "");
    // Authenticates against the given machine file and reads the user id while the service still
    // exists. A failed sign-in shows up as an empty id.
    auto idOn = [&](const std::string& path) {
        DesktopSignIn s(path);
        s.Authenticate(nullptr);
        MainThreadQueue::Drain();
        return s.UserId();
    };
    const std::string a = idOn(dir.File("ma", "4c4c4544004a3510804cb4c04f4e4d32"));
    // rfind with position 0 can match only at the start, so this is a prefix test. The six
    // characters of "local-" plus 16 more give the length of 22 checked next.
    EXPECT_EQ(a.rfind("local-", 0), 0u) << a;
    EXPECT_EQ(a.size(), 22u);
    EXPECT_EQ(idOn(dir.File("ma2", "4c4c4544004a3510804cb4c04f4e4d32")), a) << "stable on one machine";
    EXPECT_NE(idOn(dir.File("mb", "another machine")), a) << "two machines never share one account";
    EXPECT_EQ(idOn((dir.path / "none").string()), "") << "no machine id: the sign-in fails";
}

TEST_F(DeviceTest, DesktopDescribesItselfAndFollowsItsSettings) {
    DesktopDeviceInfo d({"2.0.1", "com.zelto.bhop", "Zelto"}, dir.File("m", "abc"));
    EXPECT_EQ(d.PlatformName(), "Linux");
    EXPECT_FALSE(d.IsMobilePlatform());
    EXPECT_EQ(d.AppVersion(), "2.0.1");
    EXPECT_EQ(d.InstallerName(), "local");
    // These values depend on the host, so only their shape is checked, not an exact text or
    // number.
    EXPECT_NE(d.OperatingSystem().find("Linux"), std::string::npos);
    EXPECT_FALSE(d.DeviceName().empty());
    EXPECT_GT(d.Hardware().processorCount, 0);
    EXPECT_GT(d.Hardware().systemMemorySize, 0);
    // The settings change after d was built, and its answers must follow them without a new
    // object.
    Set("app.installerName", "com.huawei.appmarket");
    Set("device.language", "Turkish");
    Set("device.region", "TR");
    Set("device.installedApps", Json::array({"com.partner.game"}));
    EXPECT_EQ(d.InstallerName(), "com.huawei.appmarket");
    EXPECT_EQ(d.SystemLanguage(), "Turkish");
    EXPECT_EQ(d.RegionCode(), "TR");
    EXPECT_TRUE(d.IsAppInstalled("com.partner.game"));
    // A leading part of an installed name is not a match, so the lookup has to compare whole
    // names.
    EXPECT_FALSE(d.IsAppInstalled("com.partner"));
}

// The encoding after a dot and the modifier after @ are ignored. C, POSIX and an empty locale
// count as English without a region. An unknown language still yields its region (xx_YY gives YY),
// while a three-letter region such as GBR is rejected and gives an empty one.
TEST(LocaleTest, LanguageAndRegionTable) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    } cases[] = {
        {"en_GB.UTF-8", "English", "GB"}, {"tr_TR.UTF-8", "Turkish", "TR"}, {"de_DE@euro", "German", "DE"},
        {"pt_BR", "Portuguese", "BR"},    {"fr", "French", ""},            {"C.UTF-8", "English", ""},
        {"POSIX", "English", ""},         {"", "English", ""},             {"xx_YY", "Unknown", "YY"},
        {"en_GBR", "English", ""},        {"nb_NO.UTF-8", "Norwegian", "NO"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(LanguageNameFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(RegionFromLocale(c.locale), c.region) << c.locale;
    }
}

TEST(AnalyticsTest, FileSinkWritesOneValidJsonLinePerEvent) {
    Log::StartCapture();
    Scratch dir;
    // The "sub" directory does not exist yet, so the sink has to create the parent directory
    // itself.
    std::string path = (dir.path / "sub" / "analytics.jsonl").string();
    double now = 1700000000.5;
    // The clock is passed in and captures now by reference, so changing the variable moves the
    // sink's time without waiting.
    FileAnalyticsSink sink(path, [&] { return now; });
    sink.CustomEvent("level_exit", {{"mode", "Parkour"}, {"say_dusme", 3}, {"rank_str", "Silver \"IV\"\n"}});
    now += 60;
    // The two bytes are not valid UTF-8. The event must still become a parsable line that keeps
    // the readable text after them.
    sink.CustomEvent("scene", {{"scene", std::string("bad \xff\xfe utf8")}, {"say_dk", 1}});
    sink.CustomEvent("game_started", nullptr);
    // Parameters that are an array and an event with an empty name are both dropped, so five calls
    // leave three lines. Null parameters, as in the call before, are accepted and written as an
    // object.
    sink.CustomEvent("broken", Json::array({1, 2}));
    sink.CustomEvent("", {});
    EXPECT_TRUE(Log::Contains("must be an object"));

    // The sink is still alive here, so a line must have reached the file by the time CustomEvent
    // returns.
    std::ifstream in(path);
    std::vector<Json> lines;
    std::string line;
    while (std::getline(in, line)) {
        Json j;
        ASSERT_NO_THROW(j = Json::parse(line)) << line;
        lines.push_back(j);
    }
    ASSERT_EQ(lines.size(), 3u) << "bad events are dropped, not written half";
    EXPECT_EQ(lines[0]["event"], "level_exit");
    EXPECT_EQ(lines[0]["params"]["say_dusme"], 3);
    EXPECT_EQ(lines[0]["params"]["rank_str"], "Silver \"IV\"\n");
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 1700000000.5);
    EXPECT_EQ(lines[1]["event"], "scene");
    EXPECT_EQ(lines[1]["params"]["say_dk"], 1);
    EXPECT_NE(lines[1]["params"]["scene"].get<std::string>().find("utf8"), std::string::npos);
    EXPECT_TRUE(lines[2]["params"].is_object());
    Log::StopCapture();
}

TEST(AnalyticsTest, MemorySinkRecordsInOrder) {
    MemoryAnalyticsSink m;
    m.CustomEvent("a", {{"x", 1}});
    m.CustomEvent("b", nullptr);
    m.CustomEvent("a", {{"x", 2}});
    ASSERT_EQ(m.events.size(), 3u);
    // Named filters by event name and keeps the recording order, so index 1 is the third event
    // recorded, the one with x equal to 2.
    auto as = m.Named("a");
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(as[1].params["x"], 2);
}

}  // namespace
