/*
 * Checks how settings from files, the environment and "key=value" text override each other, and
 * how values are converted, refused or marked secret. Settings is shared static state, so the
 * fixture resets it before and after each test, and Write puts small JSON files into a temporary
 * folder for LoadFile to read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Settings.h"

using engine::Json;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time apart; TearDown deletes the
    // whole folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zelto-settings-" + std::to_string(::getpid()));
    void SetUp() override {
        Settings::Reset();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Settings::Reset();
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnes) {
    std::string err;
    ASSERT_TRUE(Settings::LoadFile(Write("base.json", R"({"service": {"roomPort": 8888, "host": "127.0.0.1"}})"), true, err)) << err;
    ASSERT_TRUE(Settings::LoadFile(Write("local.json", R"({"service": {"roomPort": 9000}})"), false, err)) << err;
    EXPECT_EQ(Settings::GetInt("service.roomPort"), 9000);
    ::setenv("ZELTO_SERVICE_ROOMPORT", "9100", 1);
    // Copies the variable's value at this moment, which is why 9100 still holds after unsetenv.
    Settings::LoadEnvironment();
    ::unsetenv("ZELTO_SERVICE_ROOMPORT");
    EXPECT_EQ(Settings::GetInt("service.roomPort"), 9100);
    ASSERT_TRUE(Settings::SetFromText("service.roomPort=9200", err)) << err;
    EXPECT_EQ(Settings::GetInt("service.roomPort"), 9200);
    // Only base.json gives the host, so local.json must have been merged into "service" and not
    // have replaced it.
    EXPECT_EQ(Settings::GetString("service.host"), "127.0.0.1");
}

TEST_F(SettingsTest, ValuesAreConvertedToTheDeclaredTypeOrRefused) {
    Settings::Declare("ads.ready", true, "");
    Settings::Declare("ads.seconds", 5, "");
    Settings::Declare("name", "x", "");
    std::string err;
    EXPECT_TRUE(Settings::SetFromText("ads.ready=false", err)) << err;
    // The fallback is the opposite of the expected value, so a setting that was never stored would
    // fail here.
    EXPECT_FALSE(Settings::GetBool("ads.ready", true));
    EXPECT_TRUE(Settings::SetFromText("ads.seconds=7", err)) << err;
    EXPECT_EQ(Settings::GetInt("ads.seconds"), 7);
    EXPECT_FALSE(Settings::SetFromText("ads.seconds=seven", err));
    EXPECT_NE(err.find("ads.seconds"), std::string::npos) << err;
    EXPECT_EQ(Settings::GetInt("ads.seconds"), 7);  // unchanged by the refused value
    EXPECT_FALSE(Settings::SetFromText("no.such=1", err));
    EXPECT_FALSE(Settings::SetFromText("missing-equals", err));
    EXPECT_TRUE(Settings::Apply(Json::parse(R"({"ads": {"ready": true}, "name": "y"})"), "scenario", err)) << err;
    EXPECT_TRUE(Settings::GetBool("ads.ready"));
    EXPECT_EQ(Settings::GetString("name"), "y");
}

TEST_F(SettingsTest, UnreadableFilesAreErrorsThatKeepWhatWasThere) {
    std::string err;
    ASSERT_TRUE(Settings::LoadFile(Write("base.json", R"({"a": 1})"), true, err));
    EXPECT_FALSE(Settings::LoadFile(Write("broken.json", "{\"a\": "), false, err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(Settings::LoadFile((dir / "absent.json").string(), false, err));
    EXPECT_EQ(Settings::GetInt("a"), 1);
}

TEST_F(SettingsTest, TokensAreSecret) {
    std::string err;
    ASSERT_TRUE(Settings::LoadFile(Write("s.json", R"({"logService": {"url": "", "token": "abc"}})"), true, err));
    // The mark belongs to the single key: "url" in the same section stays readable.
    for (auto& e : Settings::All())
        if (e.key == "logService.token") EXPECT_TRUE(e.secret);
        else EXPECT_FALSE(e.secret) << e.key;
}

}  // namespace
