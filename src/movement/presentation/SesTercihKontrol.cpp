/*
 * On each enable, reads two stored switches and applies them to two audio sources; a missing music
 * source is logged and does not stop the effects half.
 */
#include "movement/presentation/SesTercihKontrol.h"

#include "movement/SceneRefs.h"
#include "movement/presentation/SoundSwitches.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"

namespace zelto {

void SesTercihKontrol::OnEnable() {
    if (auto* music = GetComponent<engine::AudioSource>()) {
        const bool on = SoundNotOff(PString::b_music);
        music->enabled(on);
        music->volume(on ? 1.0f : 0.0f);
    } else {
        engine::Log::Warning("SesTercihKontrol on '" + name() + "': no music source");
    }
    // The path is tried before the tag, and a handle that is already set skips both lookups.
    if (!Player && !playerPath.empty()) Player = ResolveObject(*this, playerPath);
    if (!Player) Player = engine::GameObject::FindWithTag("Player");
    engine::GameObject* p = Player.get();
    if (!p) return;
    if (auto* fx = p->GetComponent<engine::AudioSource>()) fx->enabled(SoundNotOff(PString::b_fx));
    else engine::Log::Warning("SesTercihKontrol: the player has no sound source");
}

}  // namespace zelto
