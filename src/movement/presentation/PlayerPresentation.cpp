/*
 * Assembles a player's first-person view, third-person view and sound in one pass and wires the
 * pieces together by pointer. The first-person camera comes first because the arms hang from it
 * and the third-person camera copies its lens settings; arms, body and both cameras must exist
 * before CameraManager is given them. The rig starts in first person, with the third-person camera
 * inactive and the body and cape renderers off.
 */
#include "movement/presentation/PlayerPresentation.h"

#include "economy/InventoryHelpers.h"
#include "movement/presentation/TpsGroundCheck.h"
#include "movement/presentation/AmbientAudioManager.h"
#include "movement/presentation/ArmsAnimation.h"
#include "movement/presentation/BodyAnimation.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/GameCamera.h"
#include "movement/presentation/HeadBob.h"
#include "movement/presentation/KnifeController.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/PlayerAudioControl.h"
#include "movement/presentation/SesTercihKontrol.h"
#include "movement/presentation/TPSCameraHelper.h"
#include "movement/presentation/TpsCape.h"
#include "movement/presentation/ViewModels.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"

namespace zelto {
using engine::GameObject;

bool BuildPlayerPresentation(GameObject& player, const PresentationOptions& o) {
    // CameraManager serves as the mark of a built rig, since a build adds one to the player. The
    // check comes before anything is created, so a refused second call leaves the player
    // unchanged.
    if (player.GetComponent<CameraManager>()) {
        engine::Log::Error("BuildPlayerPresentation: '" + player.name + "' already has a presentation");
        return false;
    }
    const ItemBilgiData& kat = InventoryHelpers::Katalog();

    // This search has to run before the third-person camera is made under the same player, or it
    // could pick that one.
    engine::Camera* fpsCam = player.GetComponentInChildren<engine::Camera>(true);
    if (!fpsCam) {
        GameObject* go = GameObject::Create("FirstPersonCamera", &player.transform());
        go->tag = "MainCamera";
        go->transform().localPosition({0, 0.6f, 0});
        fpsCam = go->AddComponent<engine::Camera>();
    }
    GameObject& fps = fpsCam->gameObject();

    // First person: arms, knife models, their animator and controller.
    ArmsRig arms = BuildArms(&fps.transform());
    auto* animator = arms.root->AddComponent<engine::Animator>();
    animator->controller(ArmsController(kat.IsimlerBaseTekil));
    auto* knife = arms.root->AddComponent<KnifeController>();
    knife->PlayerMeshRenderer = arms.renderer;
    knife->PlayerAnimator = animator;
    knife->modelHolder = arms.knife;
    fps.AddComponent<HeadBob>();
    fps.AddComponent<GameCamera>();

    // Third person: camera, body, cape and effects.
    GameObject* tps = GameObject::Create("TpsCamera", &player.transform());
    tps->tag = "MainCamera";
    tps->transform().localPosition(o.tpsCameraPosition);
    auto* tpsCam = tps->AddComponent<engine::Camera>();
    // Field of view and far plane are copied so that switching views keeps the same zoom and
    // drawing range.
    tpsCam->fieldOfView = fpsCam->fieldOfView;
    tpsCam->nearClipPlane = 0.1f;
    tpsCam->farClipPlane = fpsCam->farClipPlane;
    tps->AddComponent<TPSCameraHelper>()->tpsCam = tpsCam;
    tps->SetActive(false);

    std::vector<std::string> effects;
    // Entry 0 of the catalogue list is left out, so positions shift by one: a list of 4 names
    // gives 3 effects, and effects[0] is entry 1. A list of 0 or 1 names gives none.
    for (size_t k = 1; k < kat.IsimlerPlayerEffect.size(); ++k) effects.push_back(kat.IsimlerPlayerEffect[k]);
    BodyRig body = BuildBody(&player.transform(), effects);
    body.body->enabled(false);
    body.capeRenderer->enabled(false);
    auto* cape = body.root->AddComponent<TpsCape>();
    cape->goCape = body.cape;
    cape->goPlayerEffect = body.effects;
    // The body's animation follows the controller (through GameState.playerRigidBody) and a ground
    // ray from the body's centre, which is the player's centre.
    auto* bodyAnim = body.root->AddComponent<engine::Animator>();
    bodyAnim->controller(BodyController());
    body.root->AddComponent<TpsGroundCheck>()->anim = bodyAnim;

    auto* cm = player.AddComponent<CameraManager>();
    cm->cam_fps = &fps;
    cm->cam_tps = tps;
    cm->go_tpsmodel = body.root;
    cm->go_fpseller = arms.root;
    cm->go_fpsbicak = arms.knife;
    cm->rend_cape = body.capeRenderer;
    cm->rend_player = body.body;

    // Sound: the movement loop on the player, the ambient bed on the camera, the scene's music.
    auto* move = player.GetComponent<engine::AudioSource>();
    // A source already on the player is kept as it is, and movementClip and movementVolume then
    // have no effect. On a new source the volume is set before PlayerAudioControl starts, because
    // its Start records that volume as the level to return to.
    if (!move) {
        move = player.AddComponent<engine::AudioSource>();
        move->playOnAwake = false;
        move->clip(o.movementClip);
        move->loop(true);
        move->volume(o.movementVolume);
    }
    player.AddComponent<PlayerAudioControl>();
    if (o.ambient) {
        GameObject* amb = GameObject::Create("Ambient", &player.transform());
        amb->AddComponent<AmbientAudioManager>()->clip = engine::AudioClips::Get(o.ambientClip);
    }
    if (o.music) {
        GameObject* music = GameObject::Create("GameMusic", &player.transform());
        auto* src = music->AddComponent<engine::AudioSource>();
        src->clip(o.musicClip);
        src->loop(true);
        src->playOnAwake = true;
        auto* switches = music->AddComponent<SesTercihKontrol>();
        switches->Player = &player;
    }
    return true;
}

void PlayerPresentation::Awake() { BuildPlayerPresentation(gameObject(), options); }

}  // namespace zelto
