#pragma once
// Mixes the game's audio voices into the SDL audio device (a callback on SDL's audio thread).
#include <memory>

#include "platform/media/AudioBackend.h"

namespace engine {

// Null when no audio device can be opened (the game then runs silent).
std::unique_ptr<AudioBackend> CreateSdlAudioBackend(std::string& error);

}  // namespace engine
