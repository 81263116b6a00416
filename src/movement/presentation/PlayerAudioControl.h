#pragma once
// The player's movement sound: up while running on the ground, silent while standing and in the
// air, faded out on take-off and restarted on landing. It follows the controller's jump, landing
// and airborne events and the controller's grounded-step calls.
#include "movement/IPlayerAudio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class AudioSource;
}

namespace zelto {

class RigidbodyFirstPersonController;

class PlayerAudioControl : public engine::Component, public IPlayerAudio {
public:
    ZELTO_COMPONENT(PlayerAudioControl)

    static inline engine::Handle<PlayerAudioControl> i;
    static constexpr float JumpFadeTime = 0.15f;

    engine::Handle<RigidbodyFirstPersonController> rbc;
    engine::Handle<engine::AudioSource> audioSource;
    float startVolume = 1.0f;

    // Grounded steps: moving (SesiAc) or standing (SesiKis).
    void SesiAc() override;
    void SesiKis() override;
    // Fades the sound out over FadeTime seconds, then stops it and restores startVolume.
    void FadeOut(float FadeTime);
    void DisableSound();
    void EnableSound();

    void OnJump();
    void OnGround();
    void OnAir();
    bool fading() const { return fadeTime_ > 0.0f; }

    void Start() override;    // registers, takes the controller and source, subscribes, stops the sound
    void Update() override;   // the fade
    void OnDestroy() override;

private:
    void Unsubscribe();
    float fadeTime_ = 0.0f;  // > 0 while a fade runs
    int jumpId_ = 0, groundId_ = 0, airId_ = 0;
};

}  // namespace zelto
