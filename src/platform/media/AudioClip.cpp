/*
 * Turns WAV bytes into float samples and keeps the resulting clips in one name-keyed registry. A
 * lookup returns the cached clip if there is one; otherwise it checks the name, reads the file and
 * decodes it. When any of these steps fails, the problem is logged and a silent clip of the
 * nominal length takes its place, so lookups do not return null. Clips are shared as const, so
 * callers may keep one after the registry is cleared.
 */
#include "platform/media/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/ContentName.h"

namespace engine {
namespace {
// Bytes are combined low first whatever the host's order. The top byte is cast because shifting an
// int of 128 or more by 24 would overflow into the sign.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Registry {
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    float nominal = 1.0f;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Silent(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Negative and NaN lengths both fail the comparison and become 0.
    c->length = seconds > 0 ? seconds : 0;
    return c;
}

// On failure returns null with the reason in `error`; on success `error` is left untouched.
std::shared_ptr<const AudioClip> AudioClip::FromWav(const std::string& name, const std::vector<uint8_t>& b,
                                                    std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Requiring a full 8-byte chunk header also keeps the subtraction for avail from wrapping
    // below zero.
    while (pos + 8 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        uint32_t size = U32(h + 4);
        size_t body = pos + 8;
        size_t avail = b.size() - body;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "fmt chunk too short";
                return nullptr;
            }
            format = U16(h + 8);
            channels = U16(h + 10);
            rate = U32(h + 12);
            bits = U16(h + 22);
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = U16(h + 32);  // extensible: sub-format
        } else if (std::memcmp(h, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = size;
            if (dataSize > avail) dataSize = avail;  // a truncated file keeps what it has
            // The walk ends at the first data chunk, so a fmt chunk placed after it is not seen
            // and the file is rejected.
            break;
        }
        if (size > avail) break;
        // Chunks are padded to an even size: a 5-byte body at 20 puts the next header at 26. If
        // the pad byte is absent at the end of the file, the loop condition stops the walk.
        pos = body + size + (size & 1);
    }
    if (!format) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    // The lower bounds also keep the later divisions by frame size and rate from dividing by zero.
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        error = "unsupported channel count or sample rate";
        return nullptr;
    }
    const bool isFloat = format == 3 && bits == 32;
    const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isPcm) {
        error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return nullptr;
    }
    const size_t bytesPer = static_cast<size_t>(bits / 8);
    const size_t frameBytes = bytesPer * static_cast<size_t>(channels);
    // Integer division drops a partial last frame: 10 bytes of 16-bit stereo give 2 frames of 4
    // bytes.
    const size_t frames = dataSize / frameBytes;
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->channels = channels;
    c->frequency = static_cast<int>(rate);
    c->samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < c->samples.size(); ++i) {
        const uint8_t* p = data + i * bytesPer;
        float v = 0;
        if (isFloat) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            // The negated test also catches NaN, which becomes 0; infinities become 1 or -1.
            if (!(v >= -1.0f && v <= 1.0f)) v = v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128, so 0 gives -1 and 255 about 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes fill the top of the word so that the shift back down extends the
            // sign: FF FF FF becomes -1.
            int32_t s = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
        }
        c->samples[i] = v;
    }
    c->length = static_cast<float>(frames) / static_cast<float>(rate);
    return c;
}

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
    auto& r = R();
    if (auto it = r.clips.find(name); it != r.clips.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (!IsPlainContentName(name)) {
        Log::Error("audio clip name '" + name + "' is not a plain name; using silence");
    } else {
        std::string path = SceneLoader::ContentPath("audio/" + name + ".wav");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Log::Warning("audio clip '" + name + "' has no file (" + path + "); using silence");
        } else {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            clip = AudioClip::FromWav(name, bytes, error);
            if (!clip) Log::Error(path + ": " + error + "; using silence");
        }
    }
    if (!clip) clip = AudioClip::Silent(name, r.nominal);
    r.clips[name] = clip;
    return clip;
}

void AudioClips::Add(std::shared_ptr<const AudioClip> clip) {
    // Replaces any clip of the same name; holders of the old one keep it alive.
    if (clip) R().clips[clip->name] = std::move(clip);
}
void AudioClips::Clear() { R().clips.clear(); }
float AudioClips::NominalLength() { return R().nominal; }
void AudioClips::NominalLength(float s) { R().nominal = s > 0 ? s : 1.0f; }

}  // namespace engine
