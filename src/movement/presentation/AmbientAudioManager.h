#pragma once
// The ambient sound of a game scene, played on the main camera's sound source.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/AudioClip.h"

namespace engine {
class AudioSource;
}

namespace zelto {

class AmbientAudioManager : public engine::Component {
public:
    ZELTO_COMPONENT(AmbientAudioManager)

    static inline engine::Handle<AmbientAudioManager> i;

    std::shared_ptr<const engine::AudioClip> clip;

    void PlayClip();
    void StopClip();
    // The source the clip plays on (the main camera's), once started.
    engine::AudioSource* source() const { return source_.get(); }

    void Awake() override;  // registers as i
    // Puts the clip on the main camera's sound source (adding a looping one when the camera has
    // none) and plays it, unless the music preference is off.
    void Start() override;

private:
    engine::Handle<engine::AudioSource> source_;
};

}  // namespace zelto
