/*
 * Shows the room's roster as rows cloned from a hidden template. PlayerListKey switches the list's
 * object on and off, and that drives the rest: OnEnable frees the cursor and subscribes to roster
 * and avatar changes, OnDisable undoes both. ReloadContent throws the old rows away and builds new
 * ones from Network::AllPlayers, so nothing kept on a row survives an update.
 */
#include "online/PlayerList.h"

#include <random>

#include "economy/AvatarImages.h"
#include "economy/AvatarSelectCanvas.h"
#include "online/Network.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::GameObject;
using engine::Input;

namespace {
// Row colours and stand-in nicks draw from a source of their own: a score list arriving mid-run
// must not move the run's draws (score rolls) off the seeded source.
int CosmeticDraw(int n) {
    // Seeded once, at the first draw, from the system's random device, so the sequence can't be
    // reproduced between runs.
    static std::minstd_rand gen{std::random_device{}()};
    // The result lies in 0..n-1. Zero or a negative n gives 0 instead of a division by zero.
    return n > 0 ? static_cast<int>(gen() % static_cast<unsigned>(n)) : 0;
}
// An empty handle is skipped, so a template without some label still works.
void Put(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (t) t->text(s);
}
std::string RankPictureOf(int rankId) { return ScoreBoardManager::RankPictureOrDefault(rankId); }
}  // namespace

// Chosen by the number of digits, and cut, not rounded: 1999 has four digits, loses the last three
// and gives "1K"; 1999999 has seven and gives "1M"; 10000000 has eight and gives "10M+".
std::optional<std::string> PlayerListCanvas::InvValueText(int v) {
    if (v < 1) return std::string();
    const std::string d = std::to_string(v);
    if (d.size() <= 3) return std::nullopt;
    if (d.size() <= 6) return d.substr(0, d.size() - 3) + "K";
    if (d.size() == 7) return d.substr(0, 1) + "M";
    return std::string("10M+");
}

void PlayerListCanvas::Awake() {
    i = this;
    // Pictures and colours assigned before Awake are kept; the defaults only fill empty lists.
    if (avatarImages.empty()) avatarImages = IdentityContent::Default().avatars.Images;
    if (bgColors.empty())
        bgColors = {engine::Color{0.16f, 0.35f, 0.75f, 0.85f}, engine::Color{0.55f, 0.2f, 0.6f, 0.85f},
                    engine::Color{0.15f, 0.55f, 0.35f, 0.85f}, engine::Color{0.7f, 0.4f, 0.1f, 0.85f}};
}

void PlayerListCanvas::Start() {
    // From here on OnEnable reloads by itself. The first load is done below, once the template is
    // hidden.
    started_ = true;
    if (GameObject* tpl = mainListItem.get()) tpl->SetActive(false);
    ReloadActiveAvatar();
    ReloadContent();
}

void PlayerListCanvas::OnEnable() {
    Input::cursorLocked(false);
    Input::cursorVisible(true);
    // An id below 0 means not subscribed, which keeps a repeated enable from adding a second
    // listener.
    if (listener_ < 0) listener_ = Network::AddPlayersInfoListener([this] { ReloadContent(); });
    if (avatarListener_ < 0)
        avatarListener_ = AvatarSelectCanvas::OnPlayerAvatarChanged.Add([this] { ReloadActiveAvatar(); });
    // False on the first enable, which comes before Start; Start then does the loading, so the
    // first showing doesn't build the rows twice.
    if (started_) {
        ReloadActiveAvatar();
        ReloadContent();
    }
    OnShown.Invoke();
}

void PlayerListCanvas::OnDisable() {
    Input::cursorLocked(true);
    Input::cursorVisible(false);
    if (listener_ >= 0) Network::RemovePlayersInfoListener(listener_);
    if (avatarListener_ >= 0) AvatarSelectCanvas::OnPlayerAvatarChanged.Remove(avatarListener_);
    // Forgetting the ids lets the next OnEnable subscribe again.
    listener_ = avatarListener_ = -1;
    OnHidden.Invoke();
}

void PlayerListCanvas::OnDestroy() {
    // Clears the shared handle only if it still points here, so a newer list that has taken it
    // over stays reachable.
    if (i.get() == this) i = nullptr;
}

void PlayerListCanvas::On_CloseButton() { gameObject().SetActive(false); }

void PlayerListCanvas::ReloadActiveAvatar() {
    const int a = Prefs::SelectedAvatar();
    // An index outside the list leaves the current picture in place.
    if (engine::Image* img = imgAvatarPlayer.get(); img && a >= 0 && a < static_cast<int>(avatarImages.size()))
        img->sprite(avatarImages[static_cast<size_t>(a)]);
}

void PlayerListCanvas::ReloadContent() {
    // No room client: no roster yet.
    if (!Network::i) return;
    const std::vector<PlayerRow>& rows = Network::AllPlayers;
    // Set before the panel and template are checked, so the count stays right even when no rows
    // can be built.
    Put(txtPlayerCount, std::to_string(rows.size()) + " Players");
    GameObject* box = ContentPanel.get();
    GameObject* tpl = mainListItem.get();
    if (!box || !tpl) return;
    // Goes from the last child to the first, so the indices still to visit stay valid even if a
    // child leaves the panel. The template may live in the same panel and must survive.
    for (int k = box->transform().childCount() - 1; k >= 0; --k) {
        GameObject* child = &box->transform().GetChild(k)->gameObject();
        if (child != tpl) GameObject::Destroy(child);
    }
    int n = 1;
    for (const PlayerRow& row : rows) {
        GameObject* go = GameObject::Instantiate(*tpl, &box->transform());
        go->name = "PlayerListItem";
        auto* item = go->AddComponent<PlayerListItem>();
        auto find = [go](const char* name) -> GameObject* {
            engine::Transform* t = go->transform().Find(name);
            return t ? &t->gameObject() : nullptr;
        };
        auto text = [&](const char* name) -> engine::Text* {
            GameObject* g = find(name);
            return g ? g->GetComponent<engine::Text>() : nullptr;
        };
        auto image = [&](const char* name) -> engine::Image* {
            GameObject* g = find(name);
            return g ? g->GetComponent<engine::Image>() : nullptr;
        };
        item->background = go->GetComponent<engine::Image>();
        item->lineImg = image("Line");
        item->imgRank = image("Rank");
        item->imgAvatar = image("Avatar");
        item->imgFlag = image("Flag");
        item->txtNick = text("Nick");
        item->txtInvValue = text("InvValue");
        item->txtOrder = text("Order");
        item->txtRank = text("RankText");

        // The row's background and line share one random colour. c is a copy, so lowering its
        // alpha to 120/255 for the line does not change the palette.
        if (!bgColors.empty()) {
            engine::Color c = bgColors[static_cast<size_t>(CosmeticDraw(static_cast<int>(bgColors.size())))];
            if (item->background) item->background->color(c);
            c.a = 120.0f / 255.0f;
            if (item->lineImg) item->lineImg->color(c);
        }
        // For 1 to 999 there is no value and the label keeps the template's text.
        if (auto v = InvValueText(row.inv_value)) Put(item->txtInvValue, *v);
        // A player without a nick gets a number from 12000 to 99998, drawn anew at each rebuild.
        Put(item->txtNick,
            row.nick.empty() ? "Player" + std::to_string(12000 + CosmeticDraw(99999 - 12000)) : row.nick);
        Put(item->txtOrder, std::to_string(n++));
        if (item->imgRank) item->imgRank->sprite(RankPictureOf(row.rank_id));
        Put(item->txtRank, row.rank_str);
        if (item->imgAvatar && !avatarImages.empty()) {
            // An unknown avatar id falls back to the first picture, since a new row has no earlier
            // picture of that player to keep.
            const bool in = row.avatar_id >= 0 && row.avatar_id < static_cast<int>(avatarImages.size());
            item->imgAvatar->sprite(avatarImages[in ? static_cast<size_t>(row.avatar_id) : 0]);
        }
        if (item->imgFlag && !row.flag.empty()) item->imgFlag->sprite(row.flag);
        // Shown last, when all fields are filled in.
        go->SetActive(true);
    }
}

// Has to sit on an object that stays active: on the list's own object, hiding the list would also
// stop the check that opens it.
void PlayerListKey::Update() {
    GameObject* l = list.get();
    if (!l) return;
    const bool want = Input::GetKey(engine::KeyCode::Tab) && !engine::InputField::Focused();
    // SetActive is called only on a change, so holding Tab does not repeat it each frame.
    if (want != l->activeSelf()) l->SetActive(want);
}

}  // namespace zelto
