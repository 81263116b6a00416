/*
 * Builds the chat column, the room's score list, the player list and the rating prompt, and
 * connects them to the events that feed them. BuildRoomSocial creates the objects and stores their
 * handles in the components that run them. LinkRoomSocial fills the callback tables of the room
 * client, the session and the room code. The callbacks for the scoreboard look their target up
 * through its static handle at each call, so linking does not depend on the screens existing yet,
 * and a call without a target does nothing.
 */
#include "online/RoomSocial.h"

#include "online/ChatCanvas.h"
#include "online/Network.h"
#include "online/PlayerList.h"
#include "online/RoomCodeUI.h"
#include "online/RoomScoreList.h"
#include "online/VoteSystem.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/ScoreBoardManager.h"
#include "shared/SessionLinks.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {
// Anchors are fractions of the parent, with x growing to the right and y growing upwards.
constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kCenter{0.5f, 0.5f}, kBottomLeft{0, 0}, kLeft{0, 0.5f},
    kRight{1, 0.5f}, kBottom{0.5f, 0}, kTop{0.5f, 1};

// Starts empty. Texts that are later filled with nicks or other room data should be made here,
// while fixed captions may call CreateLabel directly.
engine::Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, float font,
                    engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    engine::Text* t = engine::UI::CreateLabel(name, parent, anchor, pos, size, "", font, align);
    t->richText(false);  // room texts come from other players
    return t;
}
// Positions and sizes on these canvases are in units of a 1280x720 screen: at 1920x1080 the scale
// is 1.5, so a panel 300 wide covers 450 pixels. The orders in use rise from chat (15) through the
// player list (25) to the rating prompt (40).
GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* go = engine::UI::CreateCanvas(name, order);
    auto* c = go->GetComponent<engine::Canvas>();
    c->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    c->referenceResolution({1280, 720});
    c->matchWidthOrHeight(0.5f);
    go->GetComponent<engine::RectTransform>()->Stretch();
    return go;
}
engine::LayoutGroup* Column(GameObject* go, float spacing) {
    auto* lg = go->AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Kind::Vertical);
    lg->spacing(spacing);
    lg->childAlignment(engine::TextAnchor::UpperLeft);
    return lg;
}
// `handler` is the name registered along with the callback, so it should match the method that
// `fn` calls.
GameObject* SmallButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        const std::string& caption, std::function<void()> fn, const std::string& handler) {
    GameObject* go = engine::UI::CreateAnchored(name, parent, anchor, pos, size);
    engine::UI::AddImage(go, Color{0.15f, 0.55f, 0.95f, 1.0f}, "button");
    go->AddComponent<engine::Button>()->AddListener(std::move(fn), handler);
    engine::UI::CreateLabel("Text", &go->transform(), kCenter, {0, 0}, size, caption, 18);
    return go;
}

void BuildChat() {
    GameObject* canvas = MakeCanvas("ChatCanvas", 15);
    Transform* c = &canvas->transform();
    // A line takes 24 units, 22 for the item below plus 2 of column spacing, so the height holds
    // kMaxLines lines. Change the three numbers together.
    GameObject* column =
        engine::UI::CreateAnchored("ChatColumn", c, kBottomLeft, {20, 270}, {520, ChatCanvas::kMaxLines * 24.0f});
    Column(column, 2);
    // Created inactive because it is only the pattern for chat lines, handed to ChatCanvas as
    // chatTextItem.
    GameObject* line =
        engine::UI::CreateAnchored("ChatTextItem", &column->transform(), kTopLeft, {0, 0}, {520, 22}, false);
    engine::Text* t = Label("Text", &line->transform(), kLeft, {0, 0}, {520, 22}, 18);
    (void)t;
    GameObject* box = engine::UI::CreateAnchored("ChatInput", c, kBottomLeft, {20, 232}, {520, 30}, false);
    engine::UI::AddImage(box, Color{0, 0, 0, 0.6f});
    // An inset of 8 on both sides of the 520 wide box leaves 504 for the text. The placeholder
    // uses the same rectangle so that both start at the same spot.
    engine::Text* typed = Label("Text", &box->transform(), kLeft, {8, 0}, {504, 30}, 18);
    engine::Text* hint = Label("Placeholder", &box->transform(), kLeft, {8, 0}, {504, 30}, 18);
    hint->text("Say something... (Enter sends, Esc cancels)");
    hint->color(Color{1, 1, 1, 0.45f});
    auto* field = box->AddComponent<engine::InputField>();
    // Typing stops at the same 80 characters that RoomPayloads sets for chat texts.
    field->characterLimit(static_cast<int>(RoomPayloads::kChatChars));
    field->textComponent(typed);
    field->placeholder(hint);
    auto* chat = canvas->AddComponent<ChatCanvas>();
    chat->chatTextItem = line;
    chat->content = column;
    chat->inputBox = box;
    chat->input = field;
}

// Needs the "ScoreBoard" object to exist already. Without it neither the list nor the own row is
// created, the remaining screens are still built, and the own-row and scoreboard callbacks find no
// target.
void BuildScoreList() {
    GameObject* board = GameObject::Find("ScoreBoard");
    if (!board) {
        engine::Log::Warning("no scoreboard panel; the room's list is not built");
        return;
    }
    // As a child of the scoreboard the panel is shown and hidden with it, and hiding it ends a
    // pending reload through GameScoreBoard::OnDisable. The 300 wide panel is offset by 310, which
    // puts it 10 units outside the board's right edge.
    GameObject* panel =
        engine::UI::CreateAnchored("GameScoreBoard", &board->transform(), kTopRight, {310, 0}, {300, 440});
    engine::UI::AddImage(panel, Color{0.08f, 0.09f, 0.12f, 0.92f});
    engine::UI::CreateLabel("Title", &panel->transform(), kTop, {0, -6}, {300, 26}, "ROOM", 18);
    GameObject* content =
        engine::UI::CreateAnchored("ScoresContent", &panel->transform(), kTopLeft, {6, -36}, {288, 400});
    Column(content, 2);
    // Shared by the own row and the template so that their columns line up. The child names are a
    // contract: GameScoreBoard::UpdateScores finds the cells of each clone by them, and a renamed
    // cell would silently stay unfilled.
    auto row = [](const std::string& name, Transform* parent, bool active, float height = 24) {
        GameObject* r = engine::UI::CreateAnchored(name, parent, kTopLeft, {0, 0}, {288, height}, active);
        Label("Order", &r->transform(), kLeft, {2, 0}, {26, 24}, 15);
        // "flag_empty" is what a list row keeps showing when its flag code is not a known picture.
        engine::UI::AddImage(engine::UI::CreateAnchored("Flag", &r->transform(), kLeft, {28, 0}, {28, 18}),
                             Color::white(), "flag_empty");
        engine::UI::AddImage(engine::UI::CreateAnchored("Rank", &r->transform(), kLeft, {60, 0}, {22, 22}),
                             Color::white());
        Label("Nick", &r->transform(), kLeft, {86, 0}, {120, 24}, 15);
        Label("Time", &r->transform(), kRight, {-4, 0}, {80, 24}, 15, engine::TextAnchor::MiddleRight);
        return r;
    };
    // The own row stays first; the template is hidden.
    // Taller than a list row: the run's ZP sits under its time.
    GameObject* own = row("ScoreBoxPlayerItem", &content->transform(), true, 44);
    engine::UI::AddImage(own, Color{0.2f, 0.45f, 0.85f, 0.6f});
    // The label's centre lies 15 below the middle of the row and it is 14 high, so it spans 8 to
    // 22 below the middle and ends exactly at the edge of the 44 high row.
    engine::Text* zp =
        Label("ZpAdd", &own->transform(), kRight, {-4, -15}, {80, 14}, 12, engine::TextAnchor::MiddleRight);
    zp->color(Color{1, 0.85f, 0.2f, 1});
    GameObject* rankingBg =
        engine::UI::CreateAnchored("RankingBg", &content->transform(), kTopLeft, {0, 0}, {288, 20}, false);
    engine::UI::AddImage(rankingBg, Color{0.2f, 0.45f, 0.85f, 0.35f});
    engine::Text* bestTime = Label("BestTime", &rankingBg->transform(), kLeft, {4, 0}, {140, 20}, 13);
    engine::Text* ranking =
        Label("Ranking", &rankingBg->transform(), kRight, {-4, 0}, {120, 20}, 13, engine::TextAnchor::MiddleRight);
    GameObject* tpl = row("ScoreBoxItem", &content->transform(), false);
    // Drawn only on the own nick's rows (the row picture is its highlight).
    engine::UI::AddImage(tpl, Color{1.0f, 0.85f, 0.2f, 0.35f})->enabled(false);

    auto* mine = own->AddComponent<ScoreBoxPlayerItem>();
    // The result of Find is used unchecked, so a name asked for here must be one that the row
    // helper creates.
    auto find = [own](const char* n) { return &own->transform().Find(n)->gameObject(); };
    mine->imgFlag = find("Flag")->GetComponent<engine::Image>();
    mine->imgRank = find("Rank")->GetComponent<engine::Image>();
    mine->txtNick = find("Nick")->GetComponent<engine::Text>();
    mine->txtCurrTime = find("Time")->GetComponent<engine::Text>();
    mine->txtZpAdd = zp;
    mine->imgRankingBg = rankingBg;
    mine->txtBestTime = bestTime;
    mine->txtRanking = ranking;
    // Read once while building. The own-row callbacks in LinkRoomSocial cover flag, rank, time and
    // ZP, but not the nick.
    mine->txtNick->text(Prefs::ServerNick());
    find("Order")->GetComponent<engine::Text>()->text("");
    auto* list = panel->AddComponent<GameScoreBoard>();
    list->ScoresContent = content;
    list->goScoreBoxItem = tpl;
    // Naming the own row here is what keeps UpdateScores from destroying it together with the old
    // list rows.
    list->playerLineScoreboard = own;
}

void BuildPlayerList() {
    GameObject* canvas = MakeCanvas("PlayerListCanvas", 25);
    GameObject* panel =
        engine::UI::CreateAnchored("PlayerList", &canvas->transform(), kCenter, {0, 0}, {720, 520}, false);
    engine::UI::AddImage(panel, Color{0.06f, 0.07f, 0.1f, 0.94f});
    Transform* p = &panel->transform();
    engine::UI::AddImage(engine::UI::CreateAnchored("AvatarPlayer", p, kTopLeft, {16, -12}, {48, 48}), Color::white());
    engine::Text* count = Label("PlayerCount", p, kTopLeft, {76, -20}, {300, 32}, 24);
    engine::UI::CreateLabel("Hint", p, kTopRight, {-16, -20}, {260, 32}, "hold Tab", 16,
                            engine::TextAnchor::MiddleRight, Color{1, 1, 1, 0.5f});
    GameObject* content = engine::UI::CreateAnchored("ContentPanel", p, kTopLeft, {16, -70}, {688, 440});
    Column(content, 3);
    // Unlike the chat and score templates this one is created active; at first it is hidden only
    // because the panel around it is inactive.
    GameObject* tpl =
        engine::UI::CreateAnchored("PlayerListItem", &content->transform(), kTopLeft, {0, 0}, {688, 30}, true);
    engine::UI::AddImage(tpl, Color{0.16f, 0.35f, 0.75f, 0.85f});
    Transform* r = &tpl->transform();
    engine::UI::AddImage(engine::UI::CreateAnchored("Line", r, kBottom, {0, 0}, {688, 2}), Color::white());
    // The columns are packed closely: the nick ends at 336 before the rank picture at 340, and the
    // rank text ends at 572 before the value column, which starts at 688 - 8 - 100 = 580. Widening
    // one means moving its neighbours.
    Label("Order", r, kLeft, {6, 0}, {36, 30}, 16);
    engine::UI::AddImage(engine::UI::CreateAnchored("Avatar", r, kLeft, {44, 0}, {26, 26}), Color::white());
    engine::UI::AddImage(engine::UI::CreateAnchored("Flag", r, kLeft, {76, 0}, {32, 20}), Color::white(), "flag_empty");
    Label("Nick", r, kLeft, {116, 0}, {220, 30}, 16);
    engine::UI::AddImage(engine::UI::CreateAnchored("Rank", r, kLeft, {340, 0}, {26, 26}), Color::white());
    Label("RankText", r, kLeft, {372, 0}, {200, 30}, 15);
    Label("InvValue", r, kRight, {-8, 0}, {100, 30}, 16, engine::TextAnchor::MiddleRight);
    auto* list = panel->AddComponent<PlayerListCanvas>();
    list->mainListItem = tpl;
    list->ContentPanel = content;
    list->txtPlayerCount = count;
    list->imgAvatarPlayer = p->Find("AvatarPlayer")->gameObject().GetComponent<engine::Image>();
    // Sits on the canvas, which stays active, because a component on the panel would be switched
    // off together with it.
    canvas->AddComponent<PlayerListKey>()->list = panel;
}

void BuildVote() {
    GameObject* canvas = MakeCanvas("VoteCanvas", 40);
    GameObject* panel =
        engine::UI::CreateAnchored("CanvasVote", &canvas->transform(), kCenter, {0, 0}, {520, 300}, true);
    engine::UI::AddImage(panel, Color{0.08f, 0.09f, 0.12f, 0.96f});
    Transform* p = &panel->transform();
    engine::UI::CreateLabel("Title", p, kTop, {0, -20}, {480, 40}, "Enjoying the game? Rate it!", 24);
    // Created before the stars, since they take their first picture from it and their click
    // handlers capture it.
    auto* vote = canvas->AddComponent<VoteSystem>();
    for (int k = 0; k < 5; ++k) {
        // The five stars are centred on the panel, with x running -120, -60, 0, 60, 120.
        GameObject* star =
            engine::UI::CreateAnchored("Star" + std::to_string(k), p, kCenter, {-120.0f + 60.0f * k, 30}, {48, 48});
        auto* img = engine::UI::AddImage(star, Color{1, 0.85f, 0.2f, 1}, vote->starPassive);
        // `k` counts from 0, so the leftmost star reports 0 and the rightmost 4. The raw pointer
        // is sound because the component and the buttons belong to the same canvas and go away
        // together.
        star->AddComponent<engine::Button>()->AddListener([vote, k] { vote->On_StarClicked(k); }, "On_StarClicked");
        // Pushed in creation order, so StarImages[k] is the star that reports k.
        vote->StarImages.push_back(img);
    }
    GameObject* thanks = engine::UI::CreateAnchored("Thanks", p, kCenter, {0, -30}, {480, 30}, false);
    engine::UI::CreateLabel("Text", &thanks->transform(), kCenter, {0, 0}, {480, 30}, "Thank you!", 20);
    vote->txtThanks = thanks;
    // The three buttons share one position and size, so they cover each other unless just one is
    // active at a time.
    vote->btnCancel = SmallButton(
        "BtnCancel", p, kBottom, {0, 20}, {160, 44}, "LATER", [vote] { vote->On_CancelClicked(); }, "On_CancelClicked");
    vote->btnClose = SmallButton(
        "BtnClose", p, kBottom, {0, 20}, {160, 44}, "CLOSE", [vote] { vote->On_CloseClicked(); }, "On_CloseClicked");
    vote->btnVote = SmallButton(
        "BtnVote", p, kBottom, {0, 20}, {160, 44}, "RATE", [vote] { vote->On_VoteClicked(); }, "On_VoteClicked");
    // This is the inner panel, not the canvas that carries VoteSystem, so hiding it leaves the
    // component active.
    vote->goCanvasVote = panel;
}
}  // namespace

void BuildRoomSocial(engine::Scene&) {
    BuildChat();
    BuildScoreList();
    BuildPlayerList();
    BuildVote();
}

// Every entry is assigned, not appended, so a repeated call replaces the callbacks and an event is
// still delivered once.
void LinkRoomSocial() {
    VoteSystem::DeclareSettings();
    RoomLinks& room = Network::Links();
    // AddChat takes the kind, the text, the nick and a number string. A "chatking" line passes the
    // nick in the place of the text, and a kind not listed here is dropped.
    room.chatLine = [](const std::string& kind, const std::string& nick, const std::string& text) {
        if (kind == "chatmessage") ChatCanvas::AddChat("msg", text, nick, "");
        else if (kind == "chatking") ChatCanvas::AddChat("king", nick, "", "");
        else if (kind == "chatinfo") ChatCanvas::AddChat("info", text, "", "");
        else if (kind == "notification") ChatCanvas::AddChat("notification", text, "", "");
    };
    // Shows the same "msg" line as a "chatmessage" above, but with the number string filled in.
    room.chatMessage = [](const std::string& nick, const std::string& numb, const std::string& text) {
        ChatCanvas::AddChat("msg", text, nick, numb);
    };
    room.king = [](const std::string& king, const std::string& time) {
        if (auto* sb = ScoreBoardManager::i.get()) sb->MultiLevelSonuAyarla(king, time, 0);
    };
    room.info = [](const std::string& text, float seconds, bool hide) {
        if (auto* sb = ScoreBoardManager::i.get()) sb->InfoGoster(text, seconds, hide);
    };
    room.ranking = [](const RankingData& r) {
        if (auto* row = ScoreBoxPlayerItem::i.get()) row->SetRanking(r);
    };
    SessionLinks& s = SessionHooks();
    s.ownRowHideRanking = [] {
        if (auto* row = ScoreBoxPlayerItem::i.get()) row->HideRankingItems();
    };
    s.ownRowZp = [](const std::string& zp) {
        // The row and its label are checked separately, because the row can exist with the label
        // handle unset or its object gone.
        if (auto* row = ScoreBoxPlayerItem::i.get(); row && row->txtZpAdd) row->txtZpAdd->text(zp);
    };
    s.ownRowTime = [](const std::string& t) {
        if (auto* row = ScoreBoxPlayerItem::i.get(); row && row->txtCurrTime) row->txtCurrTime->text(t);
    };
    s.ownRowRank = [](int rankId) {
        if (auto* row = ScoreBoxPlayerItem::i.get()) row->Rank(rankId);
    };
    s.ownRowFlag = [](const std::string& flag) {
        if (auto* row = ScoreBoxPlayerItem::i.get(); row && row->imgFlag) row->imgFlag->sprite(flag);
    };
    // Arms one reload for this showing. If scores came in earlier and were not consumed, the
    // board's next Update reads them without waiting for a new message.
    s.scoreboardShown = [] {
        if (auto* list = GameScoreBoard::i.get()) list->StartReload();
    };
    s.scoreboardHidden = [] {
        if (auto* list = GameScoreBoard::i.get()) list->StopReload();
    };
    RoomCodeHooks().chatNotification = [](const std::string& text) {
        ChatCanvas::AddChat("notification", text, "", "");
    };
}

}  // namespace zelto
