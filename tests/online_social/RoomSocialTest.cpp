// The room's shared screens as the game scene builds them, fed through the room client's and the
// session's hooks (the same entries the room client calls on its events).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movement/InputData.h"
#include "movement/InputManager.h"
#include "online/ChatCanvas.h"
#include "online/Network.h"
#include "online/PlayerList.h"
#include "online/RoomCodeUI.h"
#include "online/RoomPayloads.h"
#include "online/RoomScene.h"
#include "online/RoomScoreList.h"
#include "online/RoomSocial.h"
#include "online/VoteSystem.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/ScoreBoardManager.h"
#include "session/StrafeMeter.h"
#include "session/StrafePanel.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"

namespace zelto::test {
namespace {
using engine::GameObject;
using engine::KeyCode;

// Moves game time on in ticks of at most `step`, so timers and per-frame code see many small
// frames rather than one jump. Advance(0.1f) makes two ticks of 0.05. The 1e-4 bound keeps a
// rounding remainder from the repeated subtraction from causing one more, nearly empty tick.
void Advance(float seconds, float step = 0.05f) {
    for (; seconds > 1e-4f; seconds -= step) engine::Engine::Tick(std::min(seconds, step));
}

// The texts of the live rows under `container` that carry component T, top first.
template <class T>
std::vector<std::string> Rows(GameObject* container, const char* label) {
    std::vector<std::string> out;
    for (int k = 0; k < container->transform().childCount(); ++k) {
        GameObject& row = container->transform().GetChild(k)->gameObject();
        // Children without T are other things kept in the same container. Destroyed or inactive
        // rows are skipped too, so the result is what a player would see, not what the hierarchy
        // still holds.
        if (!row.GetComponent<T>() || row.destroyed() || !row.activeSelf()) continue;
        // With a null label the text is read from the row object itself, otherwise from its direct
        // child of that name.
        engine::Transform* t = label ? row.transform().Find(label) : &row.transform();
        engine::Text* txt = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        // A row whose label can't be found still yields an entry, so the count stays right and the
        // comparison fails with a readable text.
        out.push_back(txt ? txt->text() : "<no label>");
    }
    return out;
}

// Fixture that assembles the canvases by hand and keeps pointers to the board and the chat. Tests
// push events in through the hooks, move time on with Advance and then read the texts back from
// the UI objects.
class RoomSocial : public GameFixture {
protected:
    RoomSocial() : GameFixture(EngineParts{.ui = true, .scriptedInput = true, .seed = 7u}) {}

    // The order matters: the base fixture comes first, then the fakes and the selected run, then
    // the scoreboard objects, and only then BuildRoomSocial, which places the room's list into a
    // board that has to exist by then.
    void SetUp() override {
        GameFixture::SetUp();
        fakes_ = engine::Services::InstallFakes();
        SelectHighlineRun();  // nick "Tester"
        LinkRoomSocial();
        // The scoreboard's own part, as the game scene has it (the room's list is built into it).
        GameObject* canvas = engine::UI::CreateCanvas("ScoreboardCanvas", 20);
        GameObject* board =
            engine::UI::CreateAnchored("ScoreBoard", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {640, 440});
        auto* host = GameObject::Create("GameManager");
        sb = host->AddComponent<ScoreBoardManager>();
        sb->m_ScoreBoard = board;
        // Creates a holder object with a Text child and stores both through the reference
        // parameters, so each call below fills one pair of the scoreboard's fields. The holder is
        // what gets switched on and off, the child is what shows the words.
        auto label = [&](const char* name, engine::Handle<GameObject>& go, engine::Handle<engine::Text>& t) {
            go = engine::UI::CreateAnchored(name, &canvas->transform(), {0, 1}, {0, 0}, {300, 30});
            t = engine::UI::CreateLabel("Text", &go->transform(), {0.5f, 0.5f}, {0, 0}, {300, 30}, "", 18);
        };
        label("KingKose", sb->goTxtKose, sb->txtKingKose);
        label("KingOrta", sb->goTxtOrta, sb->txtKingOrta);
        label("Info", sb->goInfo, sb->txtInfo);
        BuildRoomSocial(*engine::SceneManager::GetActiveScene());
        chat = ChatCanvas::i.get();
        // One tick before the test body, so that the freshly built objects have been through a
        // frame when the first event arrives.
        Advance(0.05f);
    }

    GameObject* ChatColumn() { return chat->content.get(); }
    std::vector<std::string> ChatLines() { return Rows<ChatTextItem>(ChatColumn(), "Text"); }

    engine::FakeServices fakes_;
    // Neither pointer owns its object: both belong to the scene and are set anew by SetUp for each
    // test.
    ScoreBoardManager* sb = nullptr;
    ChatCanvas* chat = nullptr;
};

// Needs no fixture, because LineText and LineColor are static and work from their arguments alone,
// without a scene.
TEST(ChatLineText, ByKindCutAndPlain) {
    // Both are longer than the cut: 100 characters against 80 for a message, 20 against 15 for a
    // nick, which leaves "abcdefghijklmno". The table keeps a raw pointer into longNick, so the
    // string has to outlive it.
    const std::string longMsg(100, 'm'), longNick = "abcdefghijklmnopqrst";
    struct Case {
        const char *type, *nick, *numb;
        std::string data, want;
    } cases[] = {
        {"notification", "", "", "room code 123", "Notification:room code 123"},
        {"info", "", "", "server restarts", "Info:server restarts"},
        {"king", "", "", "abc", "New King: abc"},
        {"msg", "bob", "7", "hi", "bob#7: hi"},
        {"msg", "bob", "", "hi", "bob: hi"},
        // A message is cut to 80 characters, a nick to 15 (also when someone else than the room
        // client hands them in).
        {"msg", longNick.c_str(), "", longMsg, "abcdefghijklmno: " + std::string(80, 'm')},
        // Markup stays text.
        {"msg", "<b>x</b>", "", "<color=red>y</color>", "<b>x</b>: <color=red>y</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChatCanvas::LineText(c.type, c.data, c.nick, c.numb), c.want) << c.type;
    // A difference in the red channel alone is enough to show that the two kinds don't share a
    // colour.
    EXPECT_NE(ChatCanvas::LineColor("king").r, ChatCanvas::LineColor("notification").r);
}

TEST_F(RoomSocial, ChatLinesNewestOnTopGoneAfterTenSecondsAndBounded) {
    // The arguments are kind, nick and text. This line is added at 0 s and the next at 1 s, which
    // lets the checks below tell the two lifetimes apart.
    Network::Links().chatLine("chatmessage", "ann", "first");
    Advance(1.0f);
    Network::Links().chatLine("chatmessage", "bob", "second");
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"bob: second", "ann: first"}));
    // Shown as plain text: the label does not read others' texts as markup.
    engine::Text* top = ChatColumn()->transform().GetChild(0)->Find("Text")->gameObject().GetComponent<engine::Text>();
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->richText());
    Advance(9.1f);  // 10.1 s after the first, 9.1 s after the second
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"bob: second"}));
    // Now 11.1 s after the first line and 10.1 s after the second, so the second has passed its
    // ten seconds as well.
    Advance(1.0f);
    EXPECT_TRUE(ChatLines().empty());

    // The numbers 0 to kMaxLines + 2 go in without a tick between them, so none can time out and
    // only the bound on the column can remove lines.
    for (int k = 0; k < ChatCanvas::kMaxLines + 3; ++k) Network::Links().chatLine("chatinfo", "", std::to_string(k));
    Advance(0.05f);
    const auto lines = ChatLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(ChatCanvas::kMaxLines));
    EXPECT_EQ(lines.front(), "Info:" + std::to_string(ChatCanvas::kMaxLines + 2));
    EXPECT_EQ(lines.back(), "Info:3");  // the three oldest went first
}

TEST_F(RoomSocial, RoomEventKindsAndTheRoomCodeNotificationReachTheColumn) {
    BuildGame2Online(*engine::SceneManager::GetActiveScene());  // the room client (not connected)
    // Goes through the room client's own handler instead of the link, so the reading of the
    // payload is covered too. With "numb" the line starts "pat#7744", and the next payload has
    // none and gives the bare nick.
    Network::i->OnChat("chatmessage", engine::OrderedJson::parse(R"({"msg":"yo","nick":"pat","numb":"7744"})"));
    Network::i->OnChat("chatmessage", engine::OrderedJson::parse(R"({"msg":"hey","nick":"kim"})"));
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"kim: hey", "pat#7744: yo"}));
    // Lets the two chat lines run out, so that the comparison at the end holds just the three
    // lines added from here on.
    Advance(10.1f);
    // For this kind the name travels in the nick argument and the text stays empty, yet the line
    // reads "New King: abc".
    Network::Links().chatLine("chatking", "abc", "");
    Network::Links().chatLine("notification", "", "welcome");
    // Asserted rather than expected, because the next statement calls the hook and an unset one
    // must stop the test here.
    ASSERT_TRUE(RoomCodeHooks().chatNotification);
    RoomCodeHooks().chatNotification("ROOM CODE: 4711");
    EXPECT_EQ(ChatLines(),
              (std::vector<std::string>{"Notification:ROOM CODE: 4711", "Notification:welcome", "New King: abc"}));
}

TEST_F(RoomSocial, KingBannerCentreClosesAfterThreeSecondsCornerStays) {
    // One event fills both labels with the same name. They differ only in how long they stay: the
    // checks at 2.9 s and 3.1 s lie on either side of the centre banner's three seconds.
    Network::Links().king("abc", "12.5");
    EXPECT_EQ(sb->txtKingKose->text(), "abc");
    EXPECT_EQ(sb->txtKingOrta->text(), "abc");
    EXPECT_TRUE(sb->goTxtOrta->activeSelf());
    Advance(2.9f);
    EXPECT_TRUE(sb->goTxtOrta->activeSelf());
    Advance(0.2f);
    EXPECT_FALSE(sb->goTxtOrta->activeSelf());
    EXPECT_TRUE(sb->goTxtKose->activeSelf());
    // Here the caller gives the duration, 1 second, so the label is shown at once and gone by 1.1
    // s.
    Network::Links().info("server says hi", 1.0f, true);
    EXPECT_EQ(sb->txtInfo->text(), "server says hi");
    EXPECT_TRUE(sb->goInfo->activeSelf());
    Advance(1.1f);
    EXPECT_FALSE(sb->goInfo->activeSelf());
}

// Adds the means to hand over a score list the way the room client leaves it, and to read which
// rows are highlighted.
class RoomScoreBoard : public RoomSocial {
protected:
    // What the room client keeps of a "scores" payload.
    static void Scores(const char* payload) {
        std::vector<ScoreData> rows;
        std::string why;
        // A failed ASSERT returns from this helper only, not from the calling test, which would go
        // on with the previous list.
        ASSERT_TRUE(RoomPayloads::ReadScores(engine::OrderedJson::parse(payload), rows, why)) << why;
        // The rows are written back to JSON text after being read, so the list receives the
        // client's own form of them and not the raw payload. The flag on the next line marks that
        // text as not yet shown.
        Network::scoresData = RoomPayloads::ScoresJson(rows).dump();
        Network::scoresChanged = true;
    }
    GameObject* Content() { return GameScoreBoard::i->ScoresContent.get(); }
    // One entry per score row, top first: the highlight is the row's own Image being enabled. The
    // ScoreBoxItem test leaves out the player's own line, which sits in the same container.
    std::vector<bool> Highlights() {
        std::vector<bool> out;
        for (int k = 0; k < Content()->transform().childCount(); ++k) {
            GameObject& row = Content()->transform().GetChild(k)->gameObject();
            if (row.GetComponent<ScoreBoxItem>() && !row.destroyed())
                out.push_back(row.GetComponent<engine::Image>()->enabled());
        }
        return out;
    }
};

TEST_F(RoomScoreBoard, ListFromScoresOncePerShowingOwnRowHighlighted) {
    // The second row carries three cases at once: a nick equal to the fixture's own, a flag code
    // that has no picture and a rank title that isn't in the ladder.
    Scores(R"({"scores":[{"flag":"tr","nick":"ann","time":"00:31.2","rank":"Gold"},
                         {"flag":"nosuchflag","nick":"Tester","time":"00:35.0","rank":"nonsense"}]})");
    // Hidden: the list waits in the room client.
    Advance(0.1f);
    EXPECT_TRUE(Rows<ScoreBoxItem>(Content(), "Nick").empty());
    sb->Show(120);
    Advance(0.05f);
    EXPECT_EQ(Rows<ScoreBoxItem>(Content(), "Nick"), (std::vector<std::string>{"ann", "Tester"}));
    EXPECT_EQ(Rows<ScoreBoxItem>(Content(), "Order"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Rows<ScoreBoxItem>(Content(), "Time"), (std::vector<std::string>{"00:31.2", "00:35.0"}));
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, true}));
    // Building the list clears the flag, so the same scores aren't built again on later frames of
    // this showing.
    EXPECT_FALSE(Network::scoresChanged);
    // The own row stays in the container, first.
    EXPECT_EQ(&Content()->transform().GetChild(0)->gameObject(), GameScoreBoard::i->playerLineScoreboard.get());
    // A rank title outside the ladder shows picture 0.
    GameObject& second = Content()->transform().GetChild(Content()->transform().childCount() - 1)->gameObject();
    EXPECT_EQ(second.transform().Find("Rank")->gameObject().GetComponent<engine::Image>()->sprite(),
              ScoreBoardManager::DefaultRankPictures()[0]);
    // An unknown flag code leaves the template's flag.
    EXPECT_EQ(second.transform().Find("Flag")->gameObject().GetComponent<engine::Image>()->sprite(), "flag_empty");

    // A newer list while still shown waits for the next showing.
    Scores(R"({"scores":[{"nick":"zed","time":"1","rank":"Gold"}]})");
    Advance(0.1f);
    EXPECT_EQ(Rows<ScoreBoxItem>(Content(), "Nick").size(), 2u);
    // Hide and Show without a tick between them still count as a new showing. The waiting list
    // then replaces both old rows instead of being added below them.
    sb->Hide();
    sb->Show(120);
    Advance(0.05f);
    EXPECT_EQ(Rows<ScoreBoxItem>(Content(), "Nick"), (std::vector<std::string>{"zed"}));
}

TEST_F(RoomScoreBoard, UnreadableListEndsTheShowingsReload) {
    sb->Show(0);
    // Set after Show, so the list is already waiting for data when the broken text turns up. The
    // failed parse has to end that wait: Reloading() goes back to false and the log has the
    // failure line but not the success line.
    Network::scoresData = "{not json";
    Network::scoresChanged = true;
    Advance(0.05f);
    EXPECT_FALSE(GameScoreBoard::i->Reloading());
    EXPECT_TRUE(Logged("Scoreboard not reloaded"));
    EXPECT_FALSE(Logged("Scoreboard Reloaded"));
}

TEST_F(RoomScoreBoard, OwnRowFromTheSessionSeams) {
    auto* own = ScoreBoxPlayerItem::i.get();
    ASSERT_TRUE(own);
    // The session hooks act on the own row at once, so the checks below need no Advance.
    SessionHooks().ownRowTime("00:42.100");
    SessionHooks().ownRowZp("+15 zp");
    // Rank 0 has no picture and switches the image off. The later call with 4 must switch it on
    // again as well as choose the sprite.
    SessionHooks().ownRowRank(0);
    EXPECT_EQ(own->txtCurrTime->text(), "00:42.100");
    EXPECT_EQ(own->txtZpAdd->text(), "+15 zp");
    EXPECT_FALSE(own->imgRank->enabled());
    SessionHooks().ownRowRank(4);
    EXPECT_TRUE(own->imgRank->enabled());
    EXPECT_EQ(own->imgRank->sprite(), sb->RankPicture(4));
    // Shows the ranking block with the best time and the place, 3. The own row's hide hook below
    // closes that block again.
    Network::Links().ranking(RankingData{"Parkour-Highline", "00:30.000", 3, 9});
    EXPECT_TRUE(own->imgRankingBg->activeSelf());
    EXPECT_EQ(own->txtBestTime->text(), "00:30.000");
    EXPECT_EQ(own->txtRanking->text(), "3");
    SessionHooks().ownRowHideRanking();
    EXPECT_FALSE(own->imgRankingBg->activeSelf());
}

// Zero and negative values give an empty label, while 1 to 999 give no value at all, which is a
// different result. Above that the number is cut, not rounded: 12345 is "12K" and 999999 stays
// "999K" rather than becoming "1M". 12345678 falls under the fixed "10M+".
TEST(PlayerListValue, InventoryValueLabel) {
    struct Case {
        int v;
        std::optional<std::string> want;
    } cases[] = {{0, ""},        {-1, ""},         {1, std::nullopt}, {999, std::nullopt}, {1500, "1K"},
                 {12345, "12K"}, {999999, "999K"}, {1000000, "1M"},   {1234567, "1M"},     {12345678, "10M+"}};
    for (const Case& c : cases) EXPECT_EQ(PlayerListCanvas::InvValueText(c.v), c.want) << c.v;
}

TEST_F(RoomSocial, PlayerListFromTheRosterWhileTabHeld) {
    BuildGame2Online(*engine::SceneManager::GetActiveScene());  // the roster's owner (not connected)
    // Yields null when the list is already open, so the assertion below checks both that it was
    // found and that it starts closed. The list is reached through its canvas and transform, which
    // also works while it is inactive.
    GameObject* list = GameObject::Find("PlayerListCanvas")->transform().Find("PlayerList")->gameObject().activeSelf()
                           ? nullptr
                           : &GameObject::Find("PlayerListCanvas")->transform().Find("PlayerList")->gameObject();
    ASSERT_TRUE(list) << "the list is closed at start";
    // The second player is the awkward one: no nick, no flag, a rank outside the ladder and a
    // value above the largest label.
    Network::AllPlayers = {PlayerRow{"ann", "Gold", 5, "tr", 1, 1500}, PlayerRow{"", "Silver", 99, "", 999, 12345678}};
    input_->Key(KeyCode::Tab, true);
    Advance(0.1f);
    ASSERT_TRUE(list->activeSelf());
    EXPECT_TRUE(engine::Input::cursorVisible());
    auto* canvas = list->GetComponent<PlayerListCanvas>();
    GameObject* content = canvas->ContentPanel.get();
    EXPECT_EQ(canvas->txtPlayerCount->text(), "2 Players");
    EXPECT_EQ(Rows<PlayerListItem>(content, "Order"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Rows<PlayerListItem>(content, "InvValue"), (std::vector<std::string>{"1K", "10M+"}));
    const auto nicks = Rows<PlayerListItem>(content, "Nick");
    ASSERT_EQ(nicks.size(), 2u);
    EXPECT_EQ(nicks[0], "ann");
    // A player without a nick is shown as "Player" and a five-digit number, 6 + 5 = 11 characters.
    // The number is drawn at random, so only its range is checked. The length is asserted first
    // because substr and stoi below rely on it.
    ASSERT_EQ(nicks[1].size(), 11u) << nicks[1];
    EXPECT_EQ(nicks[1].substr(0, 6), "Player");
    const int drawn = std::stoi(nicks[1].substr(6));
    EXPECT_GE(drawn, 12000);
    EXPECT_LE(drawn, 99998);
    // Rank 99 is outside the ladder: picture 0.
    GameObject& second = content->transform().GetChild(content->transform().childCount() - 1)->gameObject();
    EXPECT_EQ(second.transform().Find("Rank")->gameObject().GetComponent<engine::Image>()->sprite(),
              ScoreBoardManager::DefaultRankPictures()[0]);

    // Rebuilt at each "playersinfo" while shown.
    // The room client raises its listeners after applying a roster.
    Network::i->OnPlayersInfo(
        engine::OrderedJson::parse(R"({"res":{"p1":{"nick":"cid","rank_str":"Gold","rank_id":3,"inv_value":0}}})"));
    Advance(0.05f);
    EXPECT_EQ(canvas->txtPlayerCount->text(), "1 Players");
    EXPECT_EQ(Rows<PlayerListItem>(content, "Nick"), (std::vector<std::string>{"cid"}));
    EXPECT_EQ(Rows<PlayerListItem>(content, "InvValue"), (std::vector<std::string>{""}));
    // Letting go of Tab closes the list and also gives the cursor back to the game, the reverse of
    // what opening it did.
    input_->Key(KeyCode::Tab, false);
    Advance(0.05f);
    EXPECT_FALSE(list->activeSelf());
    EXPECT_TRUE(engine::Input::cursorLocked());
}

TEST_F(RoomSocial, TypingInChatDoesNotMoveThePlayerEnterSendsEscapeCancels) {
    GameObject* player = GameObject::Create("Input");
    InputData* in = player->AddComponent<InputData>();
    // InputManager shares the object with InputData. The test watches `fwd` there to see whether a
    // key reached the movement.
    auto* im = player->AddComponent<InputManager>();
    Advance(0.05f);
    ASSERT_TRUE(in);
    // Enter opens the line; W is now a letter.
    input_->Key(KeyCode::Return, true);
    Advance(0.05f);
    input_->Key(KeyCode::Return, false);
    ASSERT_TRUE(chat->Typing());
    // The key press and its character arrive in the same tick, as from a real keyboard, so one W
    // is offered to the movement and to the line together.
    input_->Key(KeyCode::W, true);
    input_->Text("w");
    Advance(0.05f);
    EXPECT_FALSE(in->fwd) << "a typed W moved the player";
    input_->Key(KeyCode::W, false);
    // Two characters in one tick are both appended: "w" and then "ow" make "wow".
    input_->Text("ow");
    Advance(0.05f);
    EXPECT_EQ(chat->input->text(), "wow");
    // Escape cancels: nothing typed remains, movement is back.
    input_->Key(KeyCode::Escape, true);
    Advance(0.05f);
    input_->Key(KeyCode::Escape, false);
    EXPECT_FALSE(chat->Typing());
    EXPECT_EQ(chat->input->text(), "");
    // The same key as before, now with the line closed, so the earlier false came from typing and
    // not from an input that never worked.
    input_->Key(KeyCode::W, true);
    Advance(0.05f);
    EXPECT_TRUE(in->fwd);
    input_->Key(KeyCode::W, false);
    Advance(0.05f);
    // Enter, text, Enter: the line closes (sending needs the room client; none here).
    input_->Key(KeyCode::Return, true);
    input_->Text("hi");
    Advance(0.05f);
    input_->Key(KeyCode::Return, false);
    Advance(0.05f);
    EXPECT_EQ(chat->input->text(), "hi") << "text typed with the opening Enter belongs to the line";
    input_->Key(KeyCode::Return, true);
    Advance(0.05f);
    EXPECT_FALSE(chat->Typing());
    (void)im;
}

TEST_F(RoomSocial, RatingPromptAtLimitsStarsAndStoreLink) {
    auto* vote = GameObject::Find("VoteCanvas")->GetComponent<VoteSystem>();
    GameObject* prompt = vote->goCanvasVote.get();
    EXPECT_FALSE(prompt->activeSelf()) << "no won games: no prompt";
    // With an argument GamesWon stores the count. CheckVote is then called by hand, and 2 is still
    // below the first limit.
    Prefs::GamesWon(2);
    vote->CheckVote();
    EXPECT_FALSE(prompt->activeSelf());
    Prefs::GamesWon(3);
    vote->CheckVote();
    EXPECT_TRUE(prompt->activeSelf());
    vote->On_CancelClicked();
    vote->CheckVote();
    EXPECT_FALSE(prompt->activeSelf()) << "cancel: back at the next limit, not before";
    // 40 wins lie past the next limit. What is stored as shown is the limit, 30, and not the
    // number of wins.
    Prefs::GamesWon(40);
    vote->CheckVote();
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(CachedPrefs::GetInt(PInt::VoteShown, 0), 30);
    // Three stars: close; a second click changes nothing.
    vote->On_StarClicked(2);
    EXPECT_TRUE(vote->btnClose->activeSelf());
    EXPECT_FALSE(vote->btnVote->activeSelf());
    EXPECT_FALSE(vote->btnCancel->activeSelf());
    EXPECT_EQ(vote->StarImages[2]->sprite(), vote->starActive);
    EXPECT_EQ(vote->StarImages[3]->sprite(), vote->starPassive);
    // The first click sets `starclicked`, and while that holds further clicks are ignored.
    vote->On_StarClicked(4);
    EXPECT_FALSE(vote->btnVote->activeSelf());
    EXPECT_EQ(vote->StarImages[3]->sprite(), vote->starPassive);
    // Four stars on a fresh prompt: the store button, which opens the store and ends the prompts.
    vote->starclicked = false;
    vote->On_StarClicked(3);
    EXPECT_TRUE(vote->btnVote->activeSelf());
    EXPECT_FALSE(vote->btnClose->activeSelf());
    vote->On_VoteClicked();
    ASSERT_EQ(fakes_.urlOpener->urls.size(), 1u);
    // rfind with position 0 can only match at the start, so a result of 0 means that the address
    // begins with this text.
    EXPECT_EQ(fakes_.urlOpener->urls[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
    EXPECT_EQ(CachedPrefs::GetString(PString::voted), "True");
    Prefs::GamesWon(100);
    vote->CheckVote();
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(VoteSystem::StoreUrl("com.huawei.appmarket", true).rfind("https://appgallery.huawei.com/app/", 0), 0u);
    EXPECT_EQ(VoteSystem::StoreUrl("com.android.vending", true).rfind("market://details?id=", 0), 0u);
}

// The strafe stats and the room's list take the same place beside the board: two tabs choose, the
// choice is kept from one showing to the next, and without the room's list the stats stand alone.
TEST_F(RoomScoreBoard, TheStrafeStatsAndTheRoomListShareTheirPlaceByTabs) {
    // The choice is static and outlives a test, so it is set to a known value here and put back at
    // the end.
    StrafePanel::showStrafe = true;
    GameObject* hud = engine::UI::CreateCanvas("HUD", 5);
    AttachStrafeStats(hud->transform(), GameObject::Find("ScoreboardCanvas")->transform(), *sb->m_ScoreBoard.get());
    ASSERT_TRUE(StrafeMeter::i.get());
    auto* sp = StrafeMeter::i->gameObject().GetComponent<StrafePanel>();
    ASSERT_TRUE(sp);
    GameObject* stats = sp->panel;
    GameObject* tabs = sp->tabs;
    ASSERT_TRUE(stats && tabs && GameScoreBoard::i.get());
    GameObject* room = &GameScoreBoard::i->gameObject();  // the room's list panel
    Advance(0.05f);
    // activeInHierarchy also takes the parents into account, which is needed here because a panel
    // can be active itself and still be hidden with the board.
    EXPECT_FALSE(stats->activeInHierarchy());
    EXPECT_FALSE(tabs->activeInHierarchy());

    sb->Show(120);
    Advance(0.05f);
    EXPECT_TRUE(tabs->activeInHierarchy());
    EXPECT_TRUE(stats->activeInHierarchy());
    ASSERT_TRUE(engine::UI::ClickByHandler("OnStrafeTabRoom"));
    Advance(0.05f);
    EXPECT_FALSE(stats->activeInHierarchy()) << "the room tab leaves the stats over the room's list";
    EXPECT_TRUE(room->activeInHierarchy());
    sb->Hide();
    sb->Show(120);
    Advance(0.05f);
    EXPECT_FALSE(stats->activeInHierarchy()) << "the chosen tab was not kept";
    ASSERT_TRUE(engine::UI::ClickByHandler("OnStrafeTabStrafe"));
    Advance(0.05f);
    EXPECT_TRUE(stats->activeInHierarchy());

    // No room list: no tabs, and the stats show whatever was chosen before.
    ASSERT_TRUE(engine::UI::ClickByHandler("OnStrafeTabRoom"));
    sb->Hide();
    GameObject::Destroy(room);
    Advance(0.05f);
    sb->Show(120);
    Advance(0.05f);
    EXPECT_FALSE(tabs->activeInHierarchy());
    EXPECT_TRUE(stats->activeInHierarchy());
    StrafePanel::showStrafe = true;
}

}  // namespace
}  // namespace zelto::test
