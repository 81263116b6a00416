#pragma once
// A scene's named sound table: one sound source per record, played by name as music (when the
// music preference is exactly "True") or as an effect (likewise the effects preference). Names
// the game uses: "menusong" (main menu music), "caseopen" (case opening), "claim" (daily reward).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/AudioClip.h"

namespace engine {
class AudioSource;
}

namespace zelto {

struct Sound {
    std::string soundName;
    std::shared_ptr<const engine::AudioClip> soundClip;
    float soundVolume = 1.0f;
    float soundPitch = 1.0f;
    bool soundLoop = false;
    engine::Handle<engine::AudioSource> soundSource;  // made when the table wakes
};

class AudioManager : public engine::Component {
public:
    ZELTO_COMPONENT(AudioManager)

    // The latest table that woke; callers test it for emptiness.
    static inline engine::Handle<AudioManager> i;

    AudioManager() = default;
    // The records are read when the table wakes, so code that builds one passes them here.
    explicit AudioManager(std::vector<Sound> sounds) : listSounds(std::move(sounds)) {}

    std::vector<Sound> listSounds;

    void soundMusic(const std::string& name);
    void soundSfx(const std::string& name);
    void soundStop(const std::string& name);

    // The first record of that name, or null.
    Sound* Find(const std::string& name);
    // The table the game's scenes use when content lists none.
    static std::vector<Sound> DefaultSounds();

    void Awake() override;  // one sound source per record
};

}  // namespace zelto
