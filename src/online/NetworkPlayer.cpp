/*
 * Moves and dresses the avatar of one remote player. ApplyPose only stores targets (a new avatar
 * is also placed at once); Update then glides towards them, in local space on a moving platform
 * and in world space elsewhere. AfkCheck periodically copies targetPos to lastPos and hides an
 * avatar whose target has not changed, and Update rests while the two are equal. LateUpdate places
 * the name plate once the avatar has moved.
 */
#include "online/NetworkPlayer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "economy/ItemBilgi.h"
#include "economy/ItemCatalogue.h"
#include "economy/RankResimGosterici.h"
#include "level/MpGroundCheck.h"
#include "level/PlatformCatcher.h"
#include "movement/presentation/BodyAnimation.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/ViewModels.h"
#include "online/RoomPayloads.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/media/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelto {
using engine::GameObject;
using engine::Log;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// A whole number and nothing else ("25", "-3"); false for "", "abc", "2.5", "3x".
bool WholeNumber(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    // Parsing must have consumed at least one digit and stopped at the terminator: "3x" stops at
    // the x and fails. A number too large for long is held at the limit by strtol and still
    // counts.
    return end && *end == '\0' && end != s.c_str();
}

// Camera::main() walks every component of the scene; with a room of avatars each placing its
// plate every frame that was most of the frame. The answer is kept while that camera is still
// live, active and tagged "MainCamera" (the first such camera is what Camera::main() returns; a
// scene has one); a camera chosen by depth alone is looked up again every frame.
engine::Camera* PlateCamera() {
    // Shared by all avatars. If no camera is found the handle stays empty, so the next call
    // searches again.
    static engine::Handle<engine::Camera> cached;
    static float stamp = -1.0f;
    engine::Camera* cam = cached.get();
    if (cam && cam->isActiveAndEnabled() && cam->CompareTag("MainCamera")) return cam;
    const float now = engine::Time::unscaledTime();
    if (cam && now == stamp && cam->isActiveAndEnabled()) return cam;  // this frame's depth pick
    cam = engine::Camera::main();
    cached = engine::Handle<engine::Camera>(cam);
    stamp = now;
    return cam;
}

}  // namespace

// --- Pure rules -------------------------------------------------------------------------------------

float NetworkPlayer::GlideFactor(float dt, bool onPlatform) {
    // At dt 0.02 the factor is 0.1, or 0.02 on a platform. The cap of 0.45 matters to GlideStep,
    // which doubles the factor for height: 0.9 at most, so a long frame cannot overshoot the
    // target.
    return engine::Mathf::Clamp((onPlatform ? 1.0f : 5.0f) * dt, 0.0f, 0.45f);
}

// Moves part of the way, or returns the target itself and sets `jumped` when the gap is
// interpDistance or more. Height closes twice as fast: with a factor of 0.1, going from (0,0,0) to
// (1,1,0) gives (0.1,0.2,0), provided interpDistance is larger than the gap.
Vector3 NetworkPlayer::GlideStep(const Vector3& cur, const Vector3& target, float dt, bool onPlatform,
                                 float interpDistance, bool& jumped) {
    jumped = Vector3::Distance(target, cur) >= interpDistance;
    if (jumped) return target;
    const float t = GlideFactor(dt, onPlatform);
    Vector3 p = Vector3::Lerp(cur, target, t);
    p.y = engine::Mathf::Lerp(cur.y, target.y, 2.0f * t);
    return p;
}

// Returns the material index, or -1 to hide the cape. With 10 materials "25" gives 5, while "20"
// leaves remainder 0 and hides it, as does "-3". Index 0 is therefore never returned.
int NetworkPlayer::CapeMaterial(const std::string& cape_str, int materialCount) {
    long n = 0;
    if (!WholeNumber(cape_str, n) || n == 0 || materialCount <= 0) return -1;
    n = n % materialCount;  // C++ keeps the sign of n: a negative number hides the cape
    return n > 0 ? static_cast<int>(n) : -1;
}

// Effects are numbered from 1 and children from 0, so "3" means child 2; "0", negative numbers and
// other text give -1.
int NetworkPlayer::EffectChild(const std::string& playereffect_str) {
    long n = 0;
    if (!WholeNumber(playereffect_str, n) || n <= 0) return -1;
    return static_cast<int>(n - 1);
}

// Opaque at kFadeStart and gone at kFadeEnd, in a straight line: halfway between them the result
// is 0.5.
float NetworkPlayer::PlateAlpha(float distance) {
    return 1.0f - engine::Mathf::InverseLerp(kFadeStart, kFadeEnd, distance);
}

// --- Room data ----------------------------------------------------------------------------------------

void NetworkPlayer::CanvasAyarla(const std::string& n, const std::string&, int rank_id, int) {
    Log::Info("CanvasAyarla");
    // PlacePlate reads this copy and keeps the plate hidden while it is empty.
    nick = n;
    if (auto* t = txtNick.get()) {
        t->text(n);
        t->gameObject().SetActive(true);
    }
    if (auto* bg = goNickbg.get()) bg->SetActive(true);
    if (auto* img = imgRank.get()) {
        img->gameObject().SetActive(rank_id != 0);
        if (rank_id != 0)
            if (auto* r = rankPicture.get()) r->RankResmiDegistir(rank_id);
    }
}

void NetworkPlayer::CapeAyarla(const std::string& cape_str) {
    if (capeAyarlandi) return;
    // Set before the text is examined, so a first text that is no number uses up the one attempt
    // as well; later calls return at once while the flag stands.
    capeAyarlandi = true;
    GameObject* cape = goCape.get();
    long n = 0;
    if (!WholeNumber(cape_str, n)) {
        if (cape) cape->SetActive(false);
        Log::Info("cape_str numerik degil goCape kapa");
        return;
    }
    // The list assigned to this avatar goes before the catalogue's. Its length is the divisor in
    // CapeMaterial, so one cape number can pick different materials from lists of different
    // length.
    const std::vector<engine::Color>& mats =
        itemBilgiCapeMats ? itemBilgiCapeMats->MaterialsCape : ItemCatalogue::Default().capeMaterials;
    Log::Info("itemBilgiCapeMats.MaterialsCape: " + std::to_string(mats.size()));
    Log::Info("cape_str numerik cape mat ayarlaniyor. cape_id: " + cape_str);
    Log::Info("CapeMaterials.Length: " + std::to_string(mats.size()));
    const int m = CapeMaterial(cape_str, static_cast<int>(mats.size()));
    if (!cape) return;
    if (m < 0) {
        cape->SetActive(false);
        return;
    }
    cape->SetActive(true);
    Log::Info("cape_id degistiriliyor: " + std::to_string(m));
    // The index is in range here: a result that is not -1 lies between 1 and size - 1.
    if (auto* r = cape->GetComponent<ModelRenderer>()) r->material(0, mats[static_cast<size_t>(m)]);
}

void NetworkPlayer::PlayerEffectAyarla(const std::string& playereffect_str) {
    effectAyarlandi = true;
    const int k = EffectChild(playereffect_str);
    GameObject* fx = goPlayerEffect.get();
    if (k < 0 || !fx) return;
    const auto& children = fx->transform().children();
    // A number beyond the last child shows nothing. Children that are already on are left alone;
    // HideExtras is what switches them off.
    if (k < static_cast<int>(children.size())) children[static_cast<size_t>(k)]->gameObject().SetActive(true);
}

// Poses repeat the platform's name, so an unchanged name returns early and the hierarchy is
// touched only on a change. "-" stands for no platform. The name is stored last, once the parent
// has really been set.
void NetworkPlayer::SetParent(const std::string& p) {
    if (p == str_parent) return;
    if (p == "-") {
        transform().SetParent(nullptr, true);
    } else {
        // Unknown here (or no registry yet): keep the old name so the next pose tries again.
        GameObject* platform = PlatformCatcher::Platform(p);
        if (!platform) return;
        transform().SetParent(&platform->transform(), true);
    }
    str_parent = p;
}

void NetworkPlayer::ApplyPose(const PoseRecord& r, bool isNew) {
    engine::Transform& t = transform();
    // Read before SetParent, which can change the local position. Parts absent from the record
    // fall back to these values, so the avatar keeps its present place or turn for them.
    const Vector3 wp = t.position(), lp = t.localPosition();
    const Quaternion rot = t.rotation();
    const Vector3 pos = r.hasPosition ? Vector3{r.x, r.y, r.z} : wp;
    const Vector3 local = r.hasLocal ? Vector3{r.lx, r.ly, r.lz} : lp;
    // Only the y and w parts are sent, which is enough for a turn about the vertical axis: 0.7071
    // and 0.7071 mean 90 degrees.
    const Quaternion q = r.hasRotation ? Quaternion{0, r.ry, 0, r.rw} : rot;
    if (isNew) {
        t.position(pos);
        t.rotation(q);
    }
    // World and local targets are both kept, because Update decides frame by frame which space to
    // glide in.
    targetPos = pos;
    targetRot = q;
    targetLocalPos = local;
    SetParent(r.pr);
    gameObject().SetActive(true);
}

// --- Frames -------------------------------------------------------------------------------------------

void NetworkPlayer::Show(bool on) {
    if (auto* m = playerModel.get()) m->SetActive(on);
    if (auto* c = playerCanvas.get()) c->SetActive(on);
}

bool NetworkPlayer::Shown() const {
    auto* m = playerModel.get();
    return m && m->activeSelf();
}

// Compares the target with the one seen at the previous check, not with where the avatar stands.
// Storing it afterwards also makes Update rest until a pose brings a different target.
void NetworkPlayer::AfkCheck() {
    Log::Warning("afkCheck: " + std::to_string(engine::Time::time()));
    Show(!(targetPos == lastPos));
    lastPos = targetPos;
}

void NetworkPlayer::Start() {
    if (!mpgc) mpgc = GetComponent<MpGroundCheck>();
    // The first check comes one full interval after the start, not immediately.
    InvokeRepeating([this] { AfkCheck(); }, afkCheckInterval, afkCheckInterval, "afkCheck");
}

void NetworkPlayer::HideExtras() {
    if (auto* t = txtNick.get()) t->gameObject().SetActive(false);
    if (auto* i = imgRank.get()) i->gameObject().SetActive(false);
    if (auto* bg = goNickbg.get()) bg->SetActive(false);
    if (auto* c = goCape.get()) c->SetActive(false);
    if (auto* fx = goPlayerEffect.get())
        for (auto* ch : fx->transform().children()) ch->gameObject().SetActive(false);
}

void NetworkPlayer::Update() {
    // No new target since the last AfkCheck: nothing to glide to, and a hidden avatar stays
    // hidden. A different target shows it again in the next frame, without waiting for the check.
    if (targetPos == lastPos) return;
    Show(true);
    engine::Transform& t = transform();
    const float dt = engine::Time::deltaTime();
    bool jumped = false;
    if (IsOnMovingPlatform()) {
        // Gliding in the platform's space lets the avatar ride along between poses; a world target
        // would lag behind a platform that keeps moving. The jump distance is then measured in
        // local space too.
        newposl = GlideStep(t.localPosition(), targetLocalPos, dt, true, interpDistance, jumped);
        t.localPosition(newposl);
        t.rotation(jumped ? targetRot : Quaternion::Lerp(t.rotation(), targetRot, GlideFactor(dt, true)));
    } else {
        newpos = GlideStep(t.position(), targetPos, dt, false, interpDistance, jumped);
        // A jump turns first, then moves.
        t.rotation(jumped ? targetRot : Quaternion::Lerp(t.rotation(), targetRot, GlideFactor(dt, false)));
        t.position(newpos);
    }
    // Passed on after the move, so the ground check gets this frame's pose and not the last one.
    if (auto* g = mpgc.get()) {
        const Vector3 lp = t.localPosition(), wp = t.position();
        const Quaternion q = t.rotation();
        g->SetLocalPosition(lp.x, lp.y, lp.z);
        g->SetPosition(wp.x, wp.y, wp.z);
        g->SetRotation(q.x, q.y, q.z, q.w);
        g->SetIsOnMovingPlatform(IsOnMovingPlatform());
    }
}

void NetworkPlayer::LateUpdate() { PlacePlate(); }

// The renderer draws no world-space panels, so the plate is a screen-space panel put at the
// head's projection every frame (hidden behind the camera), fading with distance.
void NetworkPlayer::PlacePlate() {
    GameObject* canvas = playerCanvas.get();
    if (!canvas || !canvas->activeSelf()) return;
    // A missing background gives no rectangle and ends the method below, so goNickbg can be used
    // without a test from there on.
    auto* rt = goNickbg ? goNickbg->GetComponent<engine::RectTransform>() : nullptr;
    engine::Camera* cam = PlateCamera();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!rt || !cam || w <= 0 || h <= 0) return;
    const engine::Transform& ct = cam->transform();
    const Quaternion cr = ct.rotation();
    // For a unit quaternion the conjugate is the inverse. It turns the offset to the head into
    // camera space, where z is the depth in front of the camera.
    const Quaternion inv{-cr.x, -cr.y, -cr.z, cr.w};
    const Vector3 head = transform().position() + Vector3{0, kHeadHeight, 0};
    const Vector3 v = inv * (head - ct.position());
    const float alpha = PlateAlpha(v.magnitude());
    // The lower limit on depth drops heads behind the camera and keeps the divisions by v.z away
    // from zero.
    const bool visible = v.z > 0.1f && alpha > 0.0f;
    goNickbg->SetActive(visible && !nick.empty());
    if (!visible) return;
    // Perspective projection to -1..1 on both axes, with x also divided by the aspect ratio. A 60
    // degree view gives f = 1.732; a head at (0,1,5) lands at ny = 0.346, about pixel 727 of 1080
    // from the bottom.
    const float f = 1.0f / std::tan(cam->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const float nx = v.x * f / (v.z * (w / h)), ny = v.y * f / v.z;
    auto* c = canvas->GetComponent<engine::Canvas>();
    const float k = c ? c->ScaleFactor() : 1.0f;
    // Pixels divided by the canvas scale give canvas units: at scale 2, pixel 727 becomes 363.5.
    rt->anchoredPosition({(nx + 1.0f) * 0.5f * w / k, (ny + 1.0f) * 0.5f * h / k});
    if (auto* bg = goNickbg->GetComponent<engine::Image>()) {
        engine::Color col = bg->color();
        // The background peaks at 0.55 opacity while the name reaches 1, and both fade in step
        // with distance.
        col.a = 0.55f * alpha;
        bg->color(col);
    }
    if (auto* t = txtNick.get()) {
        engine::Color col = t->color();
        col.a = alpha;
        t->color(col);
    }
}

}  // namespace zelto
