#pragma once
// Sound data and the named clips of the content (content/audio/<name>.wav). Clips are immutable
// once made, so the desktop mixer thread may read their samples while the game runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;        // seconds
    int channels = 1;
    int frequency = 44100;   // frames per second
    std::vector<float> samples;  // interleaved, -1..1; empty for a silent stand-in
    bool silent() const { return samples.empty(); }

    // A clip of silence (no samples) lasting `seconds`.
    static std::shared_ptr<const AudioClip> Silent(const std::string& name, float seconds);
    // PCM 8/16/24/32-bit integer or 32-bit float RIFF/WAVE; null and a reason otherwise.
    static std::shared_ptr<const AudioClip> FromWav(const std::string& name, const std::vector<uint8_t>& bytes,
                                                    std::string& error);
};

class AudioClips {
public:
    // The clip of that name, loaded once. A missing file gives a silent clip of NominalLength()
    // seconds (warned once per name); an unreadable one gives the same with an error.
    static std::shared_ptr<const AudioClip> Get(const std::string& name);
    static void Add(std::shared_ptr<const AudioClip> clip);
    static void Clear();
    static float NominalLength();
    static void NominalLength(float seconds);
};

}  // namespace engine
