// Ranks, avatars and flags on a headless menu scene: the own avatar of a fresh install, the avatar
// picker and its event, the online strip, the flag picker and the empty flag, the rank emblem, the
// showcase panel's price and its share action.
#include <filesystem>
#include <fstream>

#include "EconomyFixture.h"
#include "economy/AvatarCells.h"
#include "economy/AvatarImages.h"
#include "economy/AvatarPanel.h"
#include "economy/AvatarSelectCanvas.h"
#include "economy/BicakSahne.h"
#include "economy/EconomyWidgets.h"
#include "economy/FlagsSelectCanvas.h"
#include "economy/IdentityLinks.h"
#include "economy/IdentityPanel.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/PanelBicakGoster.h"
#include "economy/RankResimGosterici.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/UI.h"
#include "shared/SessionLinks.h"

using zelto::AvatarImages;
using zelto::IdentityHooks;
using zelto::Prefs;

namespace {

// Picture k is named "avatar_a" plus k, so a test can work out the expected picture from an index
// alone. Valid indexes run from 0 to 11, which makes 12 the first one past the end.
AvatarImages TwelveAvatars() {
    AvatarImages a;
    for (int k = 0; k < 12; ++k) a.Images.push_back("avatar_a" + std::to_string(k));
    return a;
}

// Fixture whose scene is only described in SetUp and is built by Load(). Tests about start-up
// behaviour write preferences and hooks first, then call Load(), then look at parts, which is not
// filled in before that. Platform services are replaced by fakes, so a test can read back what was
// handed to them.
class IdentityTest : public economytest::EconomyFixture {
protected:
    // The base runs first because it puts the preferences, the knife case and the shared catalogue
    // in place. The scene registry is emptied here before menu is registered, so a derived fixture
    // has to register its own scenes after calling this.
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        fakes = engine::Services::InstallFakes();
        // Runs again on each load of the menu and overwrites parts and second, so both belong to
        // the newest scene. The pictures are filled in here so that they are present before the
        // frame that Load() ticks.
        engine::SceneManager::Register("menu", [this](engine::Scene&) {
            engine::GameObject* canvas = zelto::ui::MakeCanvas("MenuCanvas");
            parts = zelto::BuildIdentityPanel(&canvas->transform());
            parts.avatars->avatarImages = TwelveAvatars();
            parts.avatarPicker->avatarImages = TwelveAvatars();
            parts.flagPicker->flagSprites = {"TR", "DE", "US"};
            parts.flagPicker->emptyFlag = "flag_none";
            // A second flag image elsewhere in the interface.
            second = zelto::ui::Picture("OtherFlag", &canvas->transform(), {0, 0}, {50, 50}, {60, 40}, "");
            // Tests read the picker's own tile at index 0, so the extra image has to go behind it.
            parts.flagPicker->flagBtnImages.emplace_back(second);
        });
    }
    // Takes things down from the inside out: the engine and its scenes, then the registry whose
    // builder captures this fixture, then the fake services, and the base fixture last.
    void TearDown() override {
        Frames(1);
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Services::Reset();
        EconomyFixture::TearDown();
    }
    // The extra frame lets start-up work finish before the test looks. A second call builds a new
    // menu while the preferences stay, which is how the tests imitate a restart.
    void Load() {
        engine::SceneManager::LoadSceneImmediate("menu");
        Frames(1);
    }
    static void Frames(int n) {
        for (int f = 0; f < n; ++f) engine::Engine::Tick(1.0f / 60.0f);
    }
    // Reads the picture on screen rather than the preference, so comparing the two reveals a panel
    // that did not follow the stored choice.
    std::string MainAvatar() const { return parts.avatars->mainAvatar->sprite(); }
    // Lists the strip's pictures in cell order. The hidden template is not among the cells, so the
    // result can be compared directly with the expected avatars.
    std::vector<std::string> StripPictures() const {
        std::vector<std::string> out;
        for (auto& h : parts.avatars->cells) {
            auto* cell = h->GetComponent<zelto::AvatarItem>();
            out.push_back(cell->resim.Get(*cell)->sprite());
        }
        return out;
    }

    zelto::IdentityPanelParts parts;
    engine::Image* second = nullptr;
    engine::FakeServices fakes;
};

// 0, 1 and 11 lie inside the set of twelve; 12, 400 and -1 lie outside and give picture 0. An
// empty set has no picture 0 to fall back to and must give an empty name instead of reading out of
// range.
TEST_F(IdentityTest, PictureByIndexFallsBackToPictureZero) {
    const AvatarImages a = TwelveAvatars();
    struct Case {
        int index;
        std::string picture;
    };
    for (const Case& c : std::vector<Case>{{0, "avatar_a0"},
                                           {1, "avatar_a1"},
                                           {11, "avatar_a11"},
                                           {12, "avatar_a0"},
                                           {400, "avatar_a0"},
                                           {-1, "avatar_a0"}})
        EXPECT_EQ(a.ResimOrFallback(c.index), c.picture) << c.index;
    EXPECT_EQ(AvatarImages{}.ResimOrFallback(3), "") << "no pictures at all";
}

// Each seed plays one first start. The range checks limit the result to 1 to 11, so eleven
// distinct values in seen mean that each of them occurred. The seeds are fixed, so the outcome
// does not vary between runs.
TEST_F(IdentityTest, FreshInstallGetsOneOfAvatarsOneToElevenNeverZero) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::Random::Seed(seed);
        // The previous round stored its avatar. Without this delete the first pick would be kept
        // for all 200 rounds; -1 is what the missing key reads as.
        zelto::CachedPrefs::DeleteKey("SelectedAvatar");
        ASSERT_EQ(Prefs::SelectedAvatar(), -1);
        Load();
        int a = Prefs::SelectedAvatar();
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 11);
        seen.insert(a);
        EXPECT_EQ(MainAvatar(), "avatar_a" + std::to_string(a));
    }
    EXPECT_EQ(seen.size(), 11u) << "every avatar 1-11 is handed out";
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "random avatar atandi: "));
}

// Index 0 is a legitimate stored choice and must not be confused with the unset value -1, even
// though picture 0 also serves as the fallback.
TEST_F(IdentityTest, AStoredAvatarIsKeptEvenTheFallbackOne) {
    Prefs::SelectedAvatar(0);
    Load();
    EXPECT_EQ(Prefs::SelectedAvatar(), 0);
    EXPECT_EQ(MainAvatar(), "avatar_a0");
    EXPECT_FALSE(Logged(engine::LogLevel::Info, "random avatar atandi"));
}

TEST_F(IdentityTest, PickerStoresTheChoiceRaisesTheEventSendsAndCloses) {
    // A stored avatar other than 7 makes the later click a real change and keeps the random first
    // pick out of this test.
    Prefs::SelectedAvatar(2);
    int raised = 0, sent = 0, storedWhenRaised = -1;
    // The handler samples the preference at the moment of the event. storedWhenRaised starts at
    // -1, so it can only end at 7 if the choice was stored before the event was raised.
    zelto::AvatarSelectCanvas::OnPlayerAvatarChanged.Add([&] {
        ++raised;
        storedWhenRaised = Prefs::SelectedAvatar();
    });
    IdentityHooks().sendPlayerInfo = [&] { ++sent; };
    Load();
    ASSERT_EQ(parts.avatarPicker->cells.size(), 12u);
    // The id is what gets stored and the picture is what the player sees, so both must equal k in
    // each cell; a shift between them would store a different avatar from the one clicked.
    for (size_t k = 0; k < 12; ++k) {
        auto* cell = parts.avatarPicker->cells[k]->GetComponent<zelto::AvatarSelectItem>();
        EXPECT_EQ(cell->avatar_id, static_cast<int>(k)) << "index order";
        EXPECT_EQ(cell->resim.Get(*cell)->sprite(), "avatar_a" + std::to_string(k));
    }
    parts.avatarPicker->Open();
    Frames(1);
    ASSERT_TRUE(engine::UI::ClickByName("AvatarPicker/Content/Avatar7"));
    EXPECT_EQ(Prefs::SelectedAvatar(), 7);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(storedWhenRaised, 7) << "the event comes after the choice is stored";
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(parts.avatarPicker->picker->activeSelf());
    EXPECT_EQ(MainAvatar(), "avatar_a7") << "the panel listens to the event";
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "avatarid: 7 clicked"));
}

TEST_F(IdentityTest, StripShowsAtMostMaxCellsSkipsNegativesAndFallsBackBeyondTheSet) {
    Load();
    parts.avatars->MaxAvatarCount = 3;
    // With room for 3: -1 is skipped, 3 gives a3, -5 is skipped, 40 is past the set and gives a0,
    // 0 gives a0, and the strip is full before 9 and 4. Skipped negatives therefore use up no
    // place.
    parts.avatars->ReloadContent({-1, 3, -5, 40, 0, 9, 4});
    EXPECT_EQ(StripPictures(), (std::vector<std::string>{"avatar_a3", "avatar_a0", "avatar_a0"}));
    EXPECT_FALSE(parts.avatars->avatarItem->activeSelf()) << "the template stays hidden";
    parts.avatars->ReloadContent({5});
    // The children are counted only after a frame has passed. If the three earlier cells were
    // still there, the count would be 5 instead of 2.
    Frames(1);
    EXPECT_EQ(StripPictures(), (std::vector<std::string>{"avatar_a5"}));
    EXPECT_EQ(parts.avatars->avatarPanel->transform().childCount(), 2) << "old cells removed: template + one";
}

TEST_F(IdentityTest, StripFollowsTheRoomListWhileEnabledOnly) {
    // The hook returns this local by reference capture, so assigning to list changes what the
    // panel gets at the next update. An empty optional means there is no list at all, which
    // differs from a list without players.
    std::optional<std::vector<int>> list;
    IdentityHooks().onlineAvatarIds = [&] { return list; };
    Load();
    parts.avatars->ReloadContent({1, 2});
    IdentityHooks().OnPlayersInfoUpdated();
    EXPECT_EQ(StripPictures().size(), 2u) << "no list in the room client: the strip is left as it is";
    list = std::vector<int>{6, -1, 8};
    IdentityHooks().OnPlayersInfoUpdated();
    EXPECT_EQ(StripPictures(), (std::vector<std::string>{"avatar_a6", "avatar_a8"}));
    // The list shrinks to one avatar afterwards, so a panel that still listened would show 1 cell;
    // the 2 cells left prove that it ignored the update.
    parts.avatars->enabled(false);
    list = std::vector<int>{1};
    IdentityHooks().OnPlayersInfoUpdated();
    EXPECT_EQ(StripPictures().size(), 2u) << "a disabled panel does not listen";
}

// One click has to reach several places: the stored preference, each registered flag image, the
// own row through the session hook, and the picker itself, which closes.
TEST_F(IdentityTest, FlagPickerStoresTheNameAndUpdatesEveryFlagImage) {
    std::vector<std::string> ownRow;
    zelto::SessionHooks().ownRowFlag = [&](const std::string& f) { ownRow.push_back(f); };
    Load();
    ASSERT_EQ(parts.flagPicker->cells.size(), 3u);
    EXPECT_EQ(parts.flagPicker->cells[1]->name, "DE") << "cells are named after their pictures, in list order";
    parts.flagPicker->Open();
    Frames(1);
    ASSERT_TRUE(engine::UI::ClickByName("FlagPicker/Content/DE"));
    EXPECT_EQ(zelto::CachedPrefs::GetString(zelto::PString::Pref_SelectedFlag, ""), "DE");
    EXPECT_EQ(parts.flagPicker->flagBtnImages[0]->sprite(), "DE");
    EXPECT_EQ(second->sprite(), "DE");
    EXPECT_EQ(ownRow, std::vector<std::string>{"DE"});
    EXPECT_FALSE(parts.flagPicker->canvas->activeSelf());
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "FlagsSelectCanvas click DE"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Pref_SelectedFlag DE"));
    auto* label = parts.flagPicker->flagBtnImages[0]->transform().Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text(), "DE") << "the tile's code";
}

// Names are matched exactly, so "tr" does not find "TR". An unknown name falls back to the empty
// flag on both images, not just on the picker's tile.
TEST_F(IdentityTest, UnknownStoredFlagShowsTheEmptyFlag) {
    Prefs::SelectedFlag("XX");
    Load();
    EXPECT_EQ(parts.flagPicker->flagBtnImages[0]->sprite(), "flag_none");
    EXPECT_EQ(second->sprite(), "flag_none");
    struct Case {
        std::string name, sprite;
    };
    for (const Case& c :
         std::vector<Case>{{"TR", "TR"}, {"US", "US"}, {"tr", "flag_none"}, {"", "flag_none"}, {"XX", "flag_none"}})
        EXPECT_EQ(parts.flagPicker->getFlagSpriteFromName(c.name), c.sprite) << c.name;
    // The menu is loaded again because this part checks the flag shown at start, not a click.
    Prefs::SelectedFlag("US");
    Load();
    EXPECT_EQ(second->sprite(), "US") << "a known stored flag is shown on start";
}

// The order of the cases matters, since hiding only disables the image and leaves its last sprite.
// Rank 0 follows 5 and still holds rank_5; 19, the first index past the 19 entries, follows 18 and
// still holds rank_18.
TEST_F(IdentityTest, RankEmblemHidesForZeroAndShowsThePictureOfTheIndex) {
    engine::GameObject* go = engine::GameObject::Create("Emblem");
    auto* img = go->AddComponent<engine::Image>();
    auto* r = go->AddComponent<zelto::RankResimGosterici>();
    ASSERT_EQ(r->replaceImages.size(), 19u) << "shipped: no rank and the 18 ranks";
    struct Case {
        int rank;
        bool shown;
        std::string sprite;
    };
    for (const Case& c : std::vector<Case>{{5, true, "rank_5"},
                                           {0, false, "rank_5"},
                                           {1, true, "rank_1"},
                                           {18, true, "rank_18"},
                                           {19, false, "rank_18"},
                                           {-1, false, "rank_18"}}) {
        r->RankResmiDegistir(c.rank);
        EXPECT_EQ(img->enabled(), c.shown) << c.rank;
        EXPECT_EQ(img->sprite(), c.sprite) << c.rank;
    }
}

// Adds a viewer scene and a folder for shared pictures to the identity fixture. Open() builds the
// viewer with knife 48 in it; viewer and show stay null until then.
class ShowcaseTest : public IdentityTest {
protected:
    void SetUp() override {
        IdentityTest::SetUp();
        engine::SceneManager::Register("viewer", [this](engine::Scene&) {
            viewer = zelto::BuildBicakSahne(nullptr);
            show = viewer->panel->GetComponent<zelto::PanelBicakGoster>();
        });
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder. The folder is removed but not created here, so a successful share also
        // shows that it gets created on demand.
        dir = std::filesystem::temp_directory_path() / ("zelto-share-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        zelto::PanelBicakGoster::cacheFolder = dir.string();
    }
    // The base goes first because it still ticks a frame; the folder is deleted only after that.
    void TearDown() override {
        IdentityTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    void Open() {
        engine::SceneManager::LoadSceneImmediate("viewer");
        Frames(1);
        viewer->Degistir("Finish48", "Skipper", 48);
        Frames(1);
    }
    zelto::KutuBicakSahneManager* viewer = nullptr;
    zelto::PanelBicakGoster* show = nullptr;
    std::filesystem::path dir;
};

// The nick and the rank hook are set before Open() because the panel reads them when it becomes
// active.
TEST_F(ShowcaseTest, NewPanelHidesShareButtonPriceAndHeaderAndShowsNickAndRank) {
    Prefs::ServerNick("Hopper");
    IdentityHooks().currentRankIndex = [] { return 7; };
    Open();
    EXPECT_FALSE(show->btnShare->gameObject().activeSelf());
    EXPECT_FALSE(show->txtPrice->gameObject().activeSelf());
    EXPECT_FALSE(show->header->activeSelf());
    EXPECT_EQ(show->txtNick->text(), "Hopper");
    EXPECT_EQ(show->resimGosterici->shownRank, 7);
    EXPECT_EQ(show->resimGosterici->resim->sprite(), "rank_7");
    // Every activation reads the statistics again.
    IdentityHooks().currentRankIndex = [] { return 0; };
    // Rank 0 hides the emblem, so a disabled image after switching the panel off and on proves
    // that the earlier 7 was not kept.
    viewer->panel->SetActive(false);
    viewer->panel->SetActive(true);
    EXPECT_FALSE(show->resimGosterici->resim->enabled());
}

// Hidden and shown prices alternate, so the label also has to come back after it was hidden. 999
// and 1000 sit on either side of the first separator.
TEST_F(ShowcaseTest, PriceHasThousandsSeparatorsAndHidesAtZeroOrBelow) {
    Open();
    struct Case {
        int price;
        bool shown;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{12500, true, "12,500 $ZP"},
                                           {0, false, ""},
                                           {999, true, "999 $ZP"},
                                           {1000, true, "1,000 $ZP"},
                                           {-3, false, ""},
                                           {1234567, true, "1,234,567 $ZP"}}) {
        show->SetPrice(c.price);
        EXPECT_EQ(show->txtPrice->gameObject().activeSelf(), c.shown) << c.price;
        if (c.shown) EXPECT_EQ(show->txtPrice->text(), c.text);
    }
}

TEST_F(ShowcaseTest, ShareWritesTheScreenPictureAndOpensTheShareSheet) {
    Open();
    // A new panel hides the share button, so it has to be brought up before it can be clicked.
    show->ShowInspectExtras();
    ASSERT_TRUE(engine::UI::ClickByName("ViewerPanel/BtnShare"));
    EXPECT_FALSE(show->btnShare->gameObject().activeSelf()) << "buttons hidden for the picture";
    EXPECT_FALSE(show->btnClose->gameObject().activeSelf());
    EXPECT_TRUE(fakes.share->requests.empty()) << "not before the frame is drawn";
    // The picture is taken from a drawn frame, so file, share request and returning buttons can be
    // checked only after ticking.
    Frames(2);
    ASSERT_EQ(fakes.share->requests.size(), 1u);
    const engine::ShareRequest& r = fakes.share->requests[0];
    EXPECT_EQ(r.filePath, (dir / "share-zelto.png").string());
    EXPECT_EQ(r.subject, "zelto");
    EXPECT_EQ(r.text, "Check out my ★Skipper Finish48 in zelto!");
    std::ifstream f(r.filePath, std::ios::binary);
    // Eight bytes is the length of the PNG signature. The buffer starts as zeros, so an empty or
    // shorter file cannot match by accident.
    std::string head(8, '\0');
    f.read(head.data(), 8);
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8)) << "the screen as a PNG file";
    EXPECT_TRUE(show->btnShare->gameObject().activeSelf());
    EXPECT_TRUE(show->btnClose->gameObject().activeSelf());
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "InspectShareClicked: "));
}

TEST_F(ShowcaseTest, AFailedWriteOpensNoShareSheetAndGivesTheButtonsBack) {
    std::filesystem::create_directories(dir);
    // SetUp removed the folder, so the test makes it and puts an ordinary file inside. Using that
    // file as the cache folder makes the write fail, because nothing can be created beneath it.
    std::ofstream(dir / "blocker") << "x";
    zelto::PanelBicakGoster::cacheFolder = (dir / "blocker").string();  // a file, not a folder
    Open();
    show->ShowInspectExtras();
    show->OnShareClicked();
    Frames(2);
    EXPECT_TRUE(fakes.share->requests.empty());
    EXPECT_TRUE(show->btnShare->gameObject().activeSelf());
    EXPECT_TRUE(show->btnClose->gameObject().activeSelf());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "InspectShare: "));
}

}  // namespace
