#include "movement/presentation/AmbientAudioManager.h"

#include "movement/presentation/SoundSwitches.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/media/AudioSource.h"

namespace zelto {

void AmbientAudioManager::Awake() { i = this; }

void AmbientAudioManager::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::Error("AmbientAudioManager: no main camera for the ambient sound, please report to dravik");
        return;
    }
    engine::AudioSource* src = cam->gameObject().GetComponent<engine::AudioSource>();
    if (!src) {
        src = cam->gameObject().AddComponent<engine::AudioSource>();
        src->playOnAwake = false;
        src->loop(true);
    }
    source_ = src;
    src->clip(clip);
    // The in-game options switch the ambient sound with the music; whichever starts first, a
    // player who turned music off hears no ambient sound.
    if (SoundNotOff(PString::b_music)) src->Play();
}

void AmbientAudioManager::PlayClip() {
    if (auto* s = source_.get()) s->Play();
}

void AmbientAudioManager::StopClip() {
    if (auto* s = source_.get()) s->Stop();
}

}  // namespace zelto
