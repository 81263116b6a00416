/*
 * Publishes the loading screen through i and GameState and lets callers show or hide its panel and
 * change its text, doing nothing where a handle is empty.
 */
#include "frontend/LoadingManager.h"

#include "platform/core/GameObject.h"
#include "shared/GameState.h"

namespace zelto {

void LoadingManager::Awake() { i = this; }

void LoadingManager::Start() {
    GameState::LoadingManager = this;
    // Comes last: the screen is published before it hides.
    gameObject().SetActive(false);
}

void LoadingManager::Goster() {
    if (auto* p = PanelLoading.get()) p->SetActive(true);
}

void LoadingManager::Gizle() {
    if (auto* p = PanelLoading.get()) p->SetActive(false);
}

std::string LoadingManager::Text() const {
    auto* t = txtLoading.get();
    return t ? t->text() : std::string();
}

void LoadingManager::Text(const std::string& value) {
    if (auto* t = txtLoading.get()) t->text(value);
}

}  // namespace zelto
