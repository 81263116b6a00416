/*
 * Drives one audio source from the controller's events and from step calls. Start has to find the
 * source first, as it records the volume that later calls restore and then subscribes the
 * handlers. A jump sets fadeTime_, Update lowers the volume frame by frame, and landing or
 * DisableSound cancels the fade.
 */
#include "movement/presentation/PlayerAudioControl.h"

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"

namespace zelto {

void PlayerAudioControl::Start() {
    i = this;
    if (!rbc) rbc = GetComponent<RigidbodyFirstPersonController>();
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    engine::AudioSource* src = audioSource.get();
    if (!src) {
        engine::Log::Error("PlayerAudioControl on '" + name() + "': no AudioSource, please report to dravik");
        return;
    }
    startVolume = src->volume();
    if (auto* c = rbc.get()) {
        jumpId_ = c->JumpEvent.Add([this](engine::Object*) { OnJump(); });
        groundId_ = c->GroundEvent.Add([this](engine::Object*) { OnGround(); });
        airId_ = c->AirEvent.Add([this](engine::Object*) { OnAir(); });
    }
    src->Stop();
}

void PlayerAudioControl::Unsubscribe() {
    if (auto* c = rbc.get()) {
        // The handlers hold `this`, so they must be removed before the component is gone.
        c->JumpEvent.Remove(jumpId_);
        c->GroundEvent.Remove(groundId_);
        c->AirEvent.Remove(airId_);
    }
    jumpId_ = groundId_ = airId_ = 0;
}

void PlayerAudioControl::OnDestroy() { Unsubscribe(); }

void PlayerAudioControl::SesiAc() {
    if (auto* s = audioSource.get()) s->volume(startVolume);
}

void PlayerAudioControl::SesiKis() {
    if (auto* s = audioSource.get()) s->volume(0.0f);
}

void PlayerAudioControl::OnAir() {
    if (auto* s = audioSource.get()) s->Stop();
}

void PlayerAudioControl::OnJump() { FadeOut(JumpFadeTime); }

void PlayerAudioControl::OnGround() {
    fadeTime_ = 0.0f;
    engine::AudioSource* s = audioSource.get();
    if (!s) return;
    s->volume(startVolume);
    if (s->isActiveAndEnabled()) {
        s->Stop();
        s->Play();
    }
}

void PlayerAudioControl::FadeOut(float FadeTime) {
    engine::AudioSource* s = audioSource.get();
    if (!s) return;
    if (!(FadeTime > 0.0f)) {
        // Nothing to fade over: the end of a fade at once.
        fadeTime_ = 0.0f;
        s->Stop();
        s->volume(startVolume);
        return;
    }
    fadeTime_ = FadeTime;
}

void PlayerAudioControl::Update() {
    if (fadeTime_ <= 0.0f) return;
    engine::AudioSource* s = audioSource.get();
    if (!s) {
        fadeTime_ = 0.0f;
        return;
    }
    // The step is a share of startVolume, not of the current volume, so the fall is linear: from
    // 0.45 over 0.15 s, a frame of 0.015 s takes off 0.045. If the sound is already at 0, the fade
    // ends at this step.
    float v = s->volume() - startVolume * engine::Time::deltaTime() / fadeTime_;
    if (v > 0.0f) {
        s->volume(v);
        return;
    }
    fadeTime_ = 0.0f;
    s->Stop();
    s->volume(startVolume);
}

void PlayerAudioControl::DisableSound() {
    // The fade is cancelled first; otherwise the next Update would find the volume at 0, stop the
    // source and set startVolume again, undoing the mute.
    fadeTime_ = 0.0f;
    SesiKis();
}

void PlayerAudioControl::EnableSound() { SesiAc(); }

}  // namespace zelto
