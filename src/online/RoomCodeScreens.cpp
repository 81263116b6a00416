/*
 * Builds two screens in code, the room code box of a game scene and the menu's number pad, each on
 * its own canvas with its own InviteUI. The builders create the widgets and hand the labels to
 * that component, which later fills them from the service's answers. On the pad, a key press goes
 * to JoinCanvas, and its event passes the typed code on to InviteUI::ConnectWithCode. The click
 * handlers outlive the builder's local pointers, so they hold handles and do nothing once their
 * target is gone.
 */
#include "online/NumberPad.h"
#include "online/RoomCodeUI.h"
#include "online/RoomCodes.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace zelto {

using engine::UI;
using engine::Vector2;

namespace {

engine::GameObject* Canvas(const std::string& name, int order) {
    auto* go = UI::CreateCanvas(name, order);
    engine::RectOf(*go).Stretch();
    go->GetComponent<engine::Canvas>()->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    return go;
}

// The button, its label and the grid cell in BuildNumberPad share one size, 96 by 72; change them
// together.
engine::GameObject* Key(engine::Transform* parent, const std::string& name, const std::string& caption,
                        engine::Color color, std::function<void()> fn) {
    auto* go = UI::CreateWidget(name, parent, {0, 0, 96, 72});
    go->AddComponent<engine::Image>()->color(color);
    go->AddComponent<engine::Button>()->AddListener(std::move(fn), "numpadNum");
    UI::CreateLabel("Text", &go->transform(), {0.5f, 0.5f}, {0, 0}, {96, 72}, caption, 30);
    return go;
}

}  // namespace

void BuildRoomCodeBox() {
    auto* canvas = Canvas("RoomCodeCanvas", 6);
    engine::Transform* root = &canvas->transform();
    // The component sits on the canvas and not on the box, because its Start hides the box and
    // OnCode shows it again.
    auto* ui = canvas->AddComponent<InviteUI>();
    // Top left, under the timer and the king's corner.
    auto* box = UI::CreateAnchored("goRoomCodeBox", root, {0, 1}, {20, -106}, {320, 58});
    box->AddComponent<engine::Image>()->color({0, 0, 0, 0.45f});
    ui->goRoomCodeBox = box;
    // OnCode writes the same "ROOM CODE: " prefix, so the dashes are simply replaced by the
    // number. The other two code labels of InviteUI stay unset here; writing to them does nothing.
    ui->txtRoomCode = UI::CreateLabel("txtRoomCode", &box->transform(), {0, 1}, {10, -4}, {300, 30}, "ROOM CODE: ---",
                                      24, engine::TextAnchor::MiddleLeft, {1, 0.85f, 0.3f, 1});
    ui->txtServerName = UI::CreateLabel("txtServerName", &box->transform(), {0, 0}, {10, 4}, {130, 20}, "", 14,
                                        engine::TextAnchor::MiddleLeft, {0.8f, 0.85f, 0.95f, 1});
    ui->txtRoomName = UI::CreateLabel("txtRoomName", &box->transform(), {0, 0}, {140, 4}, {175, 20}, "", 14,
                                      engine::TextAnchor::MiddleLeft, {0.8f, 0.85f, 0.95f, 1});
}

void BuildNumberPad() {
    auto* canvas = Canvas("JoinByCode", 8);
    engine::Transform* root = &canvas->transform();
    auto* ui = canvas->AddComponent<InviteUI>();

    // The pad opens over the menu from a button beside the title.
    auto* pad = UI::CreateAnchored("goJoinCanvas", root, {0.5f, 0.5f}, {0, 0}, {420, 600}, false);
    pad->AddComponent<engine::Image>()->color({0.06f, 0.07f, 0.13f, 1});
    ui->goJoinCanvas = pad;
    auto* join = pad->AddComponent<JoinCanvas>();
    engine::Transform* p = &pad->transform();
    auto* title = UI::CreateLabel("txtJoinTitle", p, {0.5f, 1}, {0, -16}, {400, 40}, "ENTER ROOM ID", 28);
    join->titleText = title;
    ui->txtJoinTitle = title;
    join->txtRoomId = UI::CreateLabel("txtRoomId", p, {0.5f, 1}, {0, -64}, {380, 56}, "_____", 44,
                                      engine::TextAnchor::MiddleCenter, {1, 0.85f, 0.3f, 1});
    ui->txtLoading = UI::CreateLabel("txtLoading", p, {0.5f, 0}, {0, 14}, {400, 26}, "", 18,
                                     engine::TextAnchor::MiddleCenter, {0.75f, 0.8f, 0.95f, 1});

    // The size fits three columns and four rows exactly: 3 * 96 + 2 * 16 = 320 wide, 4 * 72 + 3 *
    // 16 = 336 high. A new row or another spacing needs a new size.
    auto* keys = UI::CreateAnchored("Keys", p, {0.5f, 1}, {0, -130}, {320, 336});
    auto* grid = keys->AddComponent<engine::LayoutGroup>();
    grid->kind(engine::LayoutGroup::Kind::Grid);
    grid->cellSize({96, 72});
    grid->gridSpacing({16, 16});
    engine::Handle<JoinCanvas> jc(join);
    // Makes the handler of one key. The key's name is copied into the closure, since the parameter
    // is gone by the time of the click.
    auto press = [jc](std::string key) {
        return [jc, key] {
            if (auto* j = jc.get()) j->numpadNum(key);
        };
    };
    const engine::Color digit{0.2f, 0.26f, 0.45f, 1};
    // The keys are created in the order they fill the grid: the digits 1 to 9, then DEL, 0 and
    // JOIN as the fourth row.
    for (const char* d : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        Key(&keys->transform(), std::string("key ") + d, d, digit, press(d));
    Key(&keys->transform(), "key del", "DEL", {0.5f, 0.22f, 0.2f, 1}, press("del"));
    Key(&keys->transform(), "key 0", "0", digit, press("0"));
    Key(&keys->transform(), "key ok", "JOIN", {0.16f, 0.5f, 0.25f, 1}, press("ok"));

    engine::Handle<InviteUI> inv(ui);
    // The code is passed on as typed; InviteUI turns down an empty one before any request is made.
    join->OnJoinRoomIdSendEvent.Add([inv](std::string code) {
        if (auto* u = inv.get()) u->ConnectWithCode(code);
    });

    auto* close = UI::CreateAnchored("btnCloseJoin", p, {1, 1}, {-8, -8}, {44, 44});
    close->AddComponent<engine::Image>()->color({0.4f, 0.15f, 0.15f, 1});
    engine::Handle<engine::GameObject> padH(pad);
    close->AddComponent<engine::Button>()->AddListener(
        [padH] {
            if (auto* g = padH.get()) g->SetActive(false);
        },
        "JoinClose");
    UI::CreateLabel("Text", &close->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}, "X", 24);

    auto* open = UI::CreateAnchored("btnJoinByCode", root, {0, 1}, {30, -40}, {150, 44});
    engine::RectOf(*open).pivot({0, 0.5f});
    open->AddComponent<engine::Image>()->color({0.16f, 0.45f, 0.3f, 1});
    open->AddComponent<engine::Button>()->AddListener(
        [padH, jc] {
            // The same button opens and closes the pad. The typed digits are cleared both ways,
            // while the X button only hides the pad and leaves them until the next press here.
            if (auto* g = padH.get()) g->SetActive(!g->activeSelf());
            if (auto* j = jc.get()) j->ClearRoomId();
        },
        "JoinByCode");
    UI::CreateLabel("Text", &open->transform(), {0.5f, 0.5f}, {0, 0}, {150, 44}, "JOIN BY CODE", 20);
}

void ResetRoomCodesForTests() { InviteUI::ResetForTests(); }

}  // namespace zelto
