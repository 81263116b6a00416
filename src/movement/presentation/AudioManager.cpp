/*
 * Gives each sound record its own audio source on this object, then plays or stops them by name.
 * Awake must run first, because it creates the sources that the play and stop calls reach through
 * the record's handle. Unknown names and records without a live source are ignored.
 */
#include "movement/presentation/AudioManager.h"

#include "movement/presentation/GameClips.h"
#include "movement/presentation/SoundSwitches.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioSource.h"

namespace zelto {

std::vector<Sound> AudioManager::DefaultSounds() {
    auto make = [](const char* name, float volume, bool loop) {
        Sound s;
        s.soundName = name;
        s.soundClip = engine::AudioClips::Get(name);
        s.soundVolume = volume;
        s.soundLoop = loop;
        return s;
    };
    return {make(GameClips::MenuSong, 0.8f, true), make(GameClips::CaseOpen, 0.9f, false),
            make(GameClips::Claim, 1.0f, false)};
}

void AudioManager::Awake() {
    i = this;
    // Iterates by reference so that the new source is stored in the record itself. A record added
    // after this loop has no source and stays silent.
    for (Sound& s : listSounds) {
        auto* src = gameObject().AddComponent<engine::AudioSource>();
        src->playOnAwake = false;
        src->clip(s.soundClip);
        src->volume(s.soundVolume);
        src->pitch(s.soundPitch);
        src->loop(s.soundLoop);
        s.soundSource = src;
    }
}

Sound* AudioManager::Find(const std::string& name) {
    for (Sound& s : listSounds)
        if (s.soundName == name) return &s;
    return nullptr;
}

void AudioManager::soundMusic(const std::string& name) {
    Sound* s = Find(name);
    // The preference is read only at the moment of playing, so switching music off later does not
    // stop a song already running.
    if (!s || !SoundExactlyOn(PString::b_music)) return;
    if (auto* src = s->soundSource.get()) src->Play();
}

void AudioManager::soundSfx(const std::string& name) {
    Sound* s = Find(name);
    if (!s || !SoundExactlyOn(PString::b_fx)) return;
    if (auto* src = s->soundSource.get()) src->Play();
}

// Checks no preference, so a sound can still be stopped after its switch was turned off.
void AudioManager::soundStop(const std::string& name) {
    Sound* s = Find(name);
    if (!s) return;
    if (auto* src = s->soundSource.get()) src->Stop();
}

}  // namespace zelto
