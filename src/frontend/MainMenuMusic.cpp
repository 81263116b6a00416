/*
 * Keeps one looping song source alive across scene loads and plays or pauses it by the music
 * preference and the active scene. Ensure creates the object, Awake registers it in
 * GameState::mainMenuMusic, and RefreshAll reaches it through that handle.
 */
#include "frontend/MainMenuMusic.h"

#include "movement/presentation/GameClips.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "shared/GameState.h"

namespace zelto {

void MainMenuMusic::Awake() {
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    GameState::mainMenuMusic = this;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    Refresh();
}

void MainMenuMusic::OnDestroy() {
    // Only the registered object clears the handle; the end of another instance leaves the
    // registration alone.
    if (GameState::mainMenuMusic.get() == this) GameState::mainMenuMusic = {};
}

void MainMenuMusic::Refresh() {
    auto* src = audioSource.get();
    if (!src) return;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    bool on =
        CachedPrefs::GetString(PString::b_music) != "False" && scene && scene->name() == GameState::MainMenuSceneName;
    if (!on) {
        if (src->isPlaying()) src->Pause();
        return;
    }
    // UnPause carries the song on from where Pause stopped it; Play is for a source that is
    // neither paused nor playing.
    if (src->isPaused()) src->UnPause();
    else if (!src->isPlaying()) src->Play();
}

void MainMenuMusic::Ensure() {
    if (GameState::mainMenuMusic) return;
    // The "mainmenumusic" template: a looping source of the menu song.
    auto* go = engine::GameObject::Create("mainmenumusic");
    auto* src = go->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->clip(std::string(GameClips::MenuSong));
    src->loop(true);
    go->AddComponent<MainMenuMusic>()->audioSource = src;
}

void MainMenuMusic::RefreshAll() {
    if (auto* m = GameState::mainMenuMusic.get()) m->Refresh();
}

}  // namespace zelto
