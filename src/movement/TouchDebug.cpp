/*
 * Polls the touches each frame and, once DebugActive is set, treats a tap total of exactly 15 as a
 * command whose finger count picks the action, with V and B as key equivalents. Awake settles
 * which copy owns i, and Update in any other copy returns at once. Start resolves and hides the
 * canvas that Update later toggles.
 */
#include "movement/TouchDebug.h"

#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace zelto {

void TouchDebug::Awake() {
    if (i && i.get() != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void TouchDebug::Start() {
    if (!debugCanvas) ResolveInto(*this, "debugCanvas", debugCanvasPath, debugCanvas);
    if (debugCanvas) debugCanvas->SetActive(false);
}

void TouchDebug::Update() {
    if (!DebugActive || i.get() != this) return;
    int taps = 0;
    const auto& touches = engine::Input::touches();
    for (const auto& t : touches) taps += t.tapCount;
    const int count = static_cast<int>(touches.size());
    if ((taps == 15 && count == 5) || engine::Input::GetKey(engine::KeyCode::V)) {
        engine::SceneManager::LoadScene(DebugSceneName);
        return;
    }
    if ((taps == 15 && count == 4) || engine::Input::GetKey(engine::KeyCode::B)) {
        const float now = engine::Time::unscaledTime();
        // Taps and a held B can last many frames, so without this 2 s block the canvas would flip
        // on each one.
        if (now < toggleBlockedUntil) return;
        if (debugCanvas) debugCanvas->SetActive(!debugCanvas->activeSelf());
        toggleBlockedUntil = now + 2.0f;
    }
}

}  // namespace zelto
