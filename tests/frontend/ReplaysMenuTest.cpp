// The main menu's REPLAYS popup on a folder of real run files: rows (order, best, finished or
// fell, unreadable), deleting (asked first for a best), watching and sharing through fakes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "SessionFixture.h"
#include "app/App.h"
#include "economy/EconomyRegistration.h"
#include "frontend/MainMenuScript.h"
#include "frontend/ReplaysPanel.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/presentation/PresentationContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/modes/ModeContent.h"
#include "shared/GameState.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using zelto::ReplaysPanel;

// Writes a replay file that holds just a header, which is what the list's rows are checked
// against. ageSeconds is how long ago the file was last changed, so a larger number means an older
// run. The ages used in the tests agree with the dates in the file names.
void WriteRun(const fs::path& p, const std::string& scene, const std::string& room, bool finished, double time,
              int ageSeconds) {
    Replay r;
    r.header = {{"kind", "run"},
                {"room", room},
                {"map", {{"scenes", {scene}}, {"hash", "0"}}},
                {"claim", {{"finished", finished}, {"time", time}, {"score", 7}}}};
    std::string err;
    ASSERT_TRUE(WriteReplayFile(p.string(), r, err)) << err;
    // Has to follow the writing, which would set the file's time back to the present.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// Opens the REPLAYS popup of the real main menu on a temporary folder and reads the rows back by
// widget name. Run files are written before Open(), which points the panel at the folder and
// clicks the menu button. Starting a program and sharing are replaced by fakes that record their
// calls, so no process is launched and nothing leaves the test.
class ReplaysMenu : public sessiontest::SessionFixture {
protected:
    fs::path dir;
    // Not owned: Services holds the fake, and this pointer just lets a test read the recorded
    // requests.
    FakeShare* share = nullptr;
    struct Spawned {
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Spawned> spawned;
    ReplaysPanel::Spawner savedSpawner;

    void SetUp() override {
        SessionFixture::SetUp();
        zelto::GameState::Paused = false;
        zelto::RegisterEconomy();
        zelto::RegisterLevelObjectContent();
        zelto::RegisterModeContent();
        zelto::RegisterPresentationContent();
        zelto::app::RegisterScenes();
        // The process id keeps test processes that run at the same time out of each other's files.
        // A leftover folder from an earlier process with the same id is removed first.
        dir = fs::temp_directory_path() / ("zelto-replays-menu-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto s = std::make_unique<FakeShare>();
        // The raw pointer is taken before the move, because afterwards s is empty.
        share = s.get();
        Services::UseShare(std::move(s));
        savedSpawner = ReplaysPanel::spawner();
        // Records the program and its arguments and reports success. The lambda captures this
        // fixture, so TearDown has to put the saved spawner back before the fixture is destroyed.
        ReplaysPanel::spawner() = [this](const std::string& p, const std::vector<std::string>& a, std::string&) {
            spawned.push_back({p, a});
            return true;
        };
    }
    void TearDown() override {
        ReplaysPanel::spawner() = savedSpawner;
        fs::remove_all(dir);
        SessionFixture::TearDown();
    }
    // Returns null on failure, since ASSERT cannot be used in a function with a return value; each
    // caller asserts on the result before going on.
    ReplaysPanel* Open() {
        EXPECT_NE(SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
        Frames(5);
        ReplaysPanel* p = ReplaysPanel::i.get();
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        // Set after the scene has created the panel and before the click that opens it, so that
        // the list is filled from the test's folder.
        p->folder = dir.string();
        Click("OnReplaysClicked");
        Frames(2);
        return p;
    }
    void Click(const std::string& target) {
        std::string why;
        ASSERT_TRUE(UI::Click(target, why)) << target << ": " << why;
    }
    // Tells a missing row ("<no row>") from a missing label (an empty string). A row without a
    // BEST mark therefore passes whether its label is blank or was not created at all.
    static std::string TextOf(const std::string& row, const std::string& label) {
        GameObject* r = GameObject::Find(row);
        if (!r) return "<no row>";
        Transform* t = r->transform().Find(label);
        if (!t) return "";
        return t->gameObject().GetComponent<Text>()->text();
    }
    // Lists the active children in their order under the content object, which is the order of the
    // rows. Inactive children are left out.
    std::vector<std::string> Rows(ReplaysPanel* p) {
        std::vector<std::string> out;
        for (Transform* t : p->content->transform().children())
            if (t->gameObject().activeSelf()) out.push_back(t->gameObject().name);
        return out;
    }
};

// The mark is given per map and to finished runs: on Highline 38.5 beats 40.0, while the 3.0 run
// is quicker but fell and does not count. The single run on game2 is the best of its own map.
TEST_F(ReplaysMenu, RowsAreNewestFirstWithEachMapsFastestFinishedRunMarked) {
    WriteRun(dir / "gameHighline-20240101-100000.zrp", "gameHighline", "Parkour-Highline", true, 40.0, 500);
    WriteRun(dir / "gameHighline-20240102-100000.zrp", "gameHighline", "Parkour-Highline", true, 38.5, 400);
    WriteRun(dir / "gameHighline-20240103-100000.zrp", "gameHighline", "Parkour-Highline", false, 3.0, 300);
    WriteRun(dir / "game2-20240104-093005.zrp", "game2", "Casual-Harbor-Normal", true, 61.25, 200);
    ReplaysPanel* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Rows(p), (std::vector<std::string>{"replay game2-20240104-093005.zrp",
                                                 "replay gameHighline-20240103-100000.zrp",
                                                 "replay gameHighline-20240102-100000.zrp",
                                                 "replay gameHighline-20240101-100000.zrp"}));
    // The expected texts are derived from the file name and the header: 20240104-093005 gives the
    // date down to the minute, 61.25 seconds becomes 1:01.25, and the room "Casual-Harbor-Normal"
    // loses its mode and shows as "Harbor Normal".
    struct Row {
        const char* file;
        const char* map;
        const char* date;
        const char* time;
        const char* result;
        bool best;
    } rows[] = {{"game2-20240104-093005.zrp", "Harbor Normal", "2024-01-04 09:30", "1:01.25", "FINISHED", true},
                {"gameHighline-20240103-100000.zrp", "Highline", "2024-01-03 10:00", "0:03.00", "FELL", false},
                {"gameHighline-20240102-100000.zrp", "Highline", "2024-01-02 10:00", "0:38.50", "FINISHED", true},
                {"gameHighline-20240101-100000.zrp", "Highline", "2024-01-01 10:00", "0:40.00", "FINISHED", false}};
    for (const Row& r : rows) {
        const std::string row = std::string("replay ") + r.file;
        SCOPED_TRACE(row);
        EXPECT_EQ(TextOf(row, "txtReplayRowMap"), std::string("<b>") + r.map + "</b>");
        EXPECT_EQ(TextOf(row, "txtReplayRowDate"), r.date);
        EXPECT_EQ(TextOf(row, "txtReplayRowTime"), r.time);
        EXPECT_EQ(TextOf(row, "txtReplayRowResult"), r.result);
        EXPECT_EQ(TextOf(row, "txtReplayRowBest"), r.best ? "BEST" : "");
    }
    EXPECT_FALSE(p->empty->activeSelf());
}

TEST_F(ReplaysMenu, AnEmptyFolderSaysSo) {
    ReplaysPanel* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Rows(p).empty());
    GameObject* empty = GameObject::Find("txtReplaysEmpty");
    ASSERT_NE(empty, nullptr);
    // Asks for the whole chain of parents, so the text counts as shown only when the popup around
    // it is open too.
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_EQ(empty->GetComponent<Text>()->text(), "No replays yet — play a map");
}

TEST_F(ReplaysMenu, DeleteRemovesAtOnceButAsksFirstForTheBest) {
    const fs::path best = dir / "gameHighline-20240102-100000.zrp", other = dir / "gameHighline-20240103-100000.zrp";
    WriteRun(best, "gameHighline", "Parkour-Highline", true, 38.5, 400);
    WriteRun(other, "gameHighline", "Parkour-Highline", true, 45.0, 300);
    ReplaysPanel* p = Open();
    ASSERT_NE(p, nullptr);
    // Each row's buttons carry the file name, which lets a click pick one row. This run took 45.0
    // against the best's 38.5, so it goes without a question.
    Click("btnReplayDelete gameHighline-20240103-100000.zrp");
    Frames(2);
    EXPECT_FALSE(fs::exists(other));
    EXPECT_FALSE(p->confirm->activeSelf());
    EXPECT_EQ(Rows(p), std::vector<std::string>{"replay gameHighline-20240102-100000.zrp"});

    Click("btnReplayDelete gameHighline-20240102-100000.zrp");
    Frames(2);
    EXPECT_TRUE(fs::exists(best)) << "the best is kept until the player confirms";
    ASSERT_TRUE(p->confirm->activeSelf());
    EXPECT_EQ(p->confirmText->text(), "This is your best run on Highline. Delete it?");
    // Answering no closes the question and keeps the file; the next click on delete has to ask
    // again before yes removes it.
    Click("btnReplayDeleteNo");
    Frames(2);
    EXPECT_TRUE(fs::exists(best));
    EXPECT_FALSE(p->confirm->activeSelf());

    Click("btnReplayDelete gameHighline-20240102-100000.zrp");
    Frames(2);
    Click("btnReplayDeleteYes");
    Frames(2);
    EXPECT_FALSE(fs::exists(best));
    // With the last run gone, the list falls back to the same empty text as a folder that had no
    // files to begin with.
    EXPECT_TRUE(Rows(p).empty());
    EXPECT_TRUE(p->empty->activeSelf());
}

TEST_F(ReplaysMenu, WatchStartsThisProgramOnTheFileAndShareHandsTheFileToTheOpener) {
    const fs::path a = dir / "gameHighline-20240102-100000.zrp", b = dir / "gameHighline-20240103-100000.zrp";
    WriteRun(a, "gameHighline", "Parkour-Highline", true, 38.5, 400);
    WriteRun(b, "gameHighline", "Parkour-Highline", false, 5.0, 300);
    ReplaysPanel* p = Open();
    ASSERT_NE(p, nullptr);
    Click("btnReplayWatch gameHighline-20240102-100000.zrp");
    ASSERT_EQ(spawned.size(), 1u);
    // Both sides are resolved first, because /proc/self/exe is a symbolic link and the two paths
    // may be spelled differently.
    EXPECT_EQ(fs::canonical(spawned[0].program), fs::canonical("/proc/self/exe"));
    EXPECT_EQ(spawned[0].args, (std::vector<std::string>{"--replay", a.string()}));
    // Shares the run that fell, so sharing does not depend on having finished.
    Click("btnReplayShare gameHighline-20240103-100000.zrp");
    ASSERT_EQ(share->requests.size(), 1u);
    EXPECT_EQ(share->requests[0].filePath, b.string());
    // Still the one entry from watching: sharing goes through the share service and starts no
    // program.
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(ReplaysMenu, AnUnreadableFileShowsAsSuchAndCanOnlyBeDeleted) {
    const fs::path bad = dir / "gameHighline-20240105-120000.zrp";
    std::ofstream(bad) << "not a replay\n";
    ReplaysPanel* p = Open();
    ASSERT_NE(p, nullptr);
    const std::string row = "replay gameHighline-20240105-120000.zrp";
    EXPECT_EQ(TextOf(row, "txtReplayRowResult"), "UNREADABLE");
    // The header cannot be read, so the map's name has to come from the file name:
    // "gameHighline-..." still gives "Highline".
    EXPECT_EQ(TextOf(row, "txtReplayRowMap"), "<b>Highline</b>");
    // The buttons must not exist at all, as there is nothing that could be played or passed on.
    EXPECT_EQ(GameObject::Find("btnReplayWatch gameHighline-20240105-120000.zrp"), nullptr);
    EXPECT_EQ(GameObject::Find("btnReplayShare gameHighline-20240105-120000.zrp"), nullptr);
    Click("btnReplayDelete gameHighline-20240105-120000.zrp");
    Frames(2);
    EXPECT_FALSE(fs::exists(bad));
    // An unreadable file has no time and cannot be a best run, so it is deleted without the
    // question.
    EXPECT_FALSE(p->confirm->activeSelf());
}

}  // namespace
