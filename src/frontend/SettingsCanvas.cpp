/*
 * Turns the component's enable and disable callbacks into two shared events, each built when its
 * accessor is first called.
 */
#include "frontend/SettingsCanvas.h"

namespace zelto {

engine::Event<>& SettingsCanvas::OnEnabled() {
    static engine::Event<> e;
    return e;
}

engine::Event<>& SettingsCanvas::OnDisabled() {
    static engine::Event<> e;
    return e;
}

void SettingsCanvas::OnEnable() { OnEnabled().Invoke(); }

void SettingsCanvas::OnDisable() { OnDisabled().Invoke(); }

}  // namespace zelto
