#pragma once
// A remote player's avatar: glides to the pose the room relays (jumps when too far behind), rides
// the platform its player stands on, wears the player's cape and effect, carries a name plate and
// hides while its player sends nothing for a long while.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace zelto {

class ItemBilgiCapeMaterials;
class MpGroundCheck;
class RankResimGosterici;
struct PlayerInfoRecord;
struct PoseRecord;

class NetworkPlayer : public engine::Component {
public:
    ZELTO_COMPONENT(NetworkPlayer)

    std::string playerID;
    engine::Vector3 targetPos{}, targetLocalPos{};
    engine::Quaternion targetRot = engine::Quaternion::identity();
    engine::Vector3 newpos{}, newposl{};
    float interpDistance = 8.0f;
    engine::Vector3 lastPos{};
    float afkCheckInterval = 90.0f;
    std::string str_parent = "-";
    engine::Handle<engine::GameObject> playerModel, playerCanvas, goNickbg, goCape, goPlayerEffect;
    engine::Handle<engine::Text> txtNick;
    engine::Handle<engine::Image> imgRank;
    engine::Handle<RankResimGosterici> rankPicture;
    engine::Handle<ItemBilgiCapeMaterials> itemBilgiCapeMats;  // empty: the catalogue's cape materials
    engine::Handle<MpGroundCheck> mpgc;
    bool capeAyarlandi = false, effectAyarlandi = false;
    std::string nick;  // as shown on the plate

    // Name plate in screen space: head height above the avatar's centre, fade range in metres.
    static constexpr float kHeadHeight = 1.25f;
    static constexpr float kFadeStart = 25.0f, kFadeEnd = 60.0f;

    void CanvasAyarla(const std::string& nick, const std::string& rank_str, int rank_id, int score);
    void CapeAyarla(const std::string& cape_str);
    void PlayerEffectAyarla(const std::string& playereffect_str);
    void SetParent(const std::string& p);
    bool IsOnMovingPlatform() const { return str_parent != "-"; }
    // The relayed pose: targets, parent, active (`isNew` puts the avatar there at once).
    void ApplyPose(const PoseRecord& p, bool isNew);
    void AfkCheck();
    bool Shown() const;
    // The state of a new avatar: no plate, cape or effect until the roster fills them.
    void HideExtras();

    // One frame's step from `cur` towards `target`: a jump when d >= interpDistance, else a blend
    // by t = clamp(k * dt, 0, 0.45) (k 1 on a platform, 5 on open ground), the height by 2t.
    static engine::Vector3 GlideStep(const engine::Vector3& cur, const engine::Vector3& target, float dt,
                                     bool onPlatform, float interpDistance, bool& jumped);
    static float GlideFactor(float dt, bool onPlatform);
    // The cape material the text names (-1: hide the cape; also for a text that is no number).
    static int CapeMaterial(const std::string& cape_str, int materialCount);
    // The effect child the text switches on (-1: none).
    static int EffectChild(const std::string& playereffect_str);
    // Opacity of the plate at a distance from the camera.
    static float PlateAlpha(float distance);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Show(bool on);
    void PlacePlate();
};

// Builds an avatar (capsule body from the presentation's body model, cape, effects, name plate)
// at `pos`, inactive until its first pose when made from a roster entry.
engine::GameObject* MakeRemoteAvatar(const std::string& id, const engine::Vector3& pos);

// Fills the room client's avatar hooks and the session's remote-nick seam.
void LinkRemotePlayers();

}  // namespace zelto
