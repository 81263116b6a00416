// The room client's avatar hooks: one NetworkPlayer per listed player.
#include <algorithm>

#include "economy/InventoryHelpers.h"
#include "economy/RankResimGosterici.h"
#include "level/MpGroundCheck.h"
#include "movement/presentation/BodyAnimation.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/ViewModels.h"
#include "online/Network.h"
#include "online/NetworkPlayer.h"
#include "online/RoomPayloads.h"
#include "online/ServerTimeAnimSync.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shared/SessionLinks.h"

namespace zelto {
using engine::GameObject;
using engine::Log;
using engine::Vector2;
using engine::Vector3;

namespace {

// Both anchors are the same point, so sizeDelta is the real size, and the pivot makes pos the
// middle of the bottom edge.
engine::RectTransform* Rect(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->pivot({0.5f, 0.0f});
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return rt;
}

// Name plate: a screen-space panel (see NetworkPlayer::PlacePlate) with nick and rank emblem.
void BuildPlate(NetworkPlayer& np) {
    GameObject* canvasGo = GameObject::Create("PlayerCanvas", &np.transform());
    canvasGo->AddComponent<engine::RectTransform>();
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->sortingOrder(-10);  // under every menu and the HUD
    GameObject* bg = GameObject::Create("Nickbg", &canvasGo->transform());
    // Starts far off the screen, so the plate is not seen in a corner before it is first placed.
    Rect(bg, {0, 0}, {-10000, -10000}, {190, 30});
    auto* bgImg = bg->AddComponent<engine::Image>();
    bgImg->color({0, 0, 0, 0.55f});
    // The plate's graphics ignore the pointer, so a plate never takes a click meant for something
    // else.
    bgImg->raycastTarget(false);
    GameObject* nick = GameObject::Create("txtNick", &bg->transform());
    // Anchored to the middle of the 190 wide background and moved 12 to the right: the text spans
    // 95 + 12 - 80 = 27 to 187, which leaves the left end to the emblem centred at 16.
    Rect(nick, {0.5f, 0.0f}, {12, 2}, {160, 26});
    auto* txt = nick->AddComponent<engine::Text>();
    txt->fontSize(18);
    txt->alignment(engine::TextAnchor::MiddleCenter);
    txt->color({1, 1, 1, 1});
    txt->raycastTarget(false);
    GameObject* rank = GameObject::Create("imgRank", &bg->transform());
    Rect(rank, {0.0f, 0.0f}, {16, 3}, {24, 24});
    auto* img = rank->AddComponent<engine::Image>();
    img->raycastTarget(false);
    auto* emblem = rank->AddComponent<RankResimGosterici>();
    emblem->resim = img;
    np.playerCanvas = canvasGo;
    np.goNickbg = bg;
    np.txtNick = txt;
    np.imgRank = img;
    np.rankPicture = emblem;
}

// Tells whether an id is one of our own, which must get no remote avatar. Without a room client
// the answer is false, so callers that need the client check for it themselves.
bool OwnId(const std::string& id) {
    auto* net = Network::i.get();
    return net && std::find(net->thisPlayerIds.begin(), net->thisPlayerIds.end(), id) != net->thisPlayerIds.end();
}

NetworkPlayer* Of(GameObject* go) { return go ? go->GetComponent<NetworkPlayer>() : nullptr; }

}  // namespace

// Builds the whole avatar: body, animator, NetworkPlayer, ground check and name plate. Nick, rank,
// cape and effect are not set here; the playerInfo hook fills them in from the roster record.
GameObject* MakeRemoteAvatar(const std::string& id, const Vector3& pos) {
    GameObject* go = GameObject::Create("NetworkPlayer " + id);
    go->transform().position(pos);
    const ItemBilgiData& kat = InventoryHelpers::Katalog();
    std::vector<std::string> effects;
    // Entry 0 of the catalogue is left out, so effects[0] is catalogue entry 1. Anything that maps
    // an effect to its object has to allow for this shift.
    for (size_t k = 1; k < kat.IsimlerPlayerEffect.size(); ++k) effects.push_back(kat.IsimlerPlayerEffect[k]);
    BodyRig body = BuildBody(&go->transform(), effects);
    // The animator goes on the body's root, not on the avatar object, and the ground check below
    // is given the same one.
    auto* anim = body.root->AddComponent<engine::Animator>();
    anim->controller(BodyController());
    auto* np = go->AddComponent<NetworkPlayer>();
    np->playerID = id;
    np->playerModel = body.root;
    np->goCape = body.cape;
    np->goPlayerEffect = body.effects;
    auto* g = go->AddComponent<MpGroundCheck>();
    g->anim = anim;
    np->mpgc = g;
    BuildPlate(*np);
    // Comes last, when the cape, the effects and the plate are all linked to the NetworkPlayer.
    np->HideExtras();
    return go;
}

void LinkRemotePlayers() {
    RoomLinks& links = Network::Links();
    links.playerInfo = [](const PlayerInfoRecord& r, GameObject* existing) -> GameObject* {
        // Our own entry and ids shorter than two characters create nothing; whatever object was
        // there is handed back unchanged.
        if (r.id.size() < 2 || OwnId(r.id)) return existing;
        GameObject* go = existing;
        // True for no object at all and also for one without a NetworkPlayer, so np below can't be
        // null.
        if (!Of(go)) {
            // RemoteTrace reads a position with all three coordinates at 9999 or more as "no pose
            // yet", so this spot and that limit must change together.
            go = MakeRemoteAvatar(r.id, {10000, 10000, 10000});
            go->SetActive(false);  // waits for its first pose
            Log::Info("OnPlayersInfo yeni player ekleniyor...");
        }
        NetworkPlayer* np = Of(go);
        np->playerID = r.id;
        // Applied at each roster message, to old and new avatars alike, so a changed nick, rank,
        // cape or effect shows without a new avatar.
        np->CanvasAyarla(r.row.nick, r.row.rank_str, r.row.rank_id, r.score);
        np->CapeAyarla(r.cape_str);
        np->PlayerEffectAyarla(r.playereffect_str);
        return go;
    };
    links.playerPos = [](const PoseRecord& p, GameObject* avatar) {
        NetworkPlayer* np = Of(avatar);
        bool isNew = false;
        if (!np) {
            // The room client keeps only roster avatars, so one made here is adopted by the next
            // "playersinfo" (its hook gets it as `existing`).
            auto* net = Network::i.get();
            if (!net || OwnId(p.id)) return;
            // Unlike a roster avatar, this one stays active at the origin, because ApplyPose
            // follows at once with isNew true.
            GameObject* go = MakeRemoteAvatar(p.id, {0, 0, 0});
            // The entry in players is what makes the avatar known to the room client. Nick and
            // rank stay unset until a roster record arrives.
            net->players[p.id] = engine::Handle<GameObject>(go);
            Log::Info("OnPlayersPos yeni player eklendi " + p.id);
            np = Of(go);
            isNew = true;
        }
        np->ApplyPose(p, isNew);
    };
    // Only logs; the avatar object is not touched here.
    links.playerLeft = [](const std::string& id) { Log::Info("NetworkPlayer left: " + id); };
    links.syncAnims = [] { ServerTimeAnimSync::SyncAll(); };
    // False means the object is no remote player, and nick is then left as it was.
    SessionHooks().remotePlayerNick = [](GameObject& go, std::string& nick) {
        NetworkPlayer* np = go.GetComponent<NetworkPlayer>();
        if (!np) return false;
        nick = np->nick;
        return true;
    };
}

}  // namespace zelto
