/*
 * Runs a video's clock as a small state machine, without decoding pictures. Play sets wantPlay_
 * and asks for preparation; the next Update marks the source prepared, raises prepareCompleted and
 * lets Begin start the clock, and later Updates advance time_ up to length(). A clip and a url
 * exclude each other, and setting either one stops playback and discards the cached length. Event
 * handlers may call back into the player, so the flags are settled before an event is raised.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/media/ContentName.h"

namespace engine {
namespace {
// Clip lengths from content/video/<name>.json, read once per name.
double ClipLength(const std::string& name) {
    // The nominal fallback is cached as well, so a bad or missing record is reported once and not
    // looked up again.
    static std::map<std::string, double> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    double len = 0;
    // The name becomes part of a path, so something like ../x is refused before the path is built.
    if (!IsPlainContentName(name)) {
        Log::Error("video clip name '" + name + "' is not a plain name");
    } else {
        std::string path = SceneLoader::ContentPath("video/" + name + ".json");
        Json doc;
        std::string error;
        if (SceneLoader::ReadJsonFile(path, doc, error)) {
            if (doc.is_object() && doc.contains("length") && doc["length"].is_number() && doc["length"].get<double>() > 0)
                len = doc["length"].get<double>();
            else
                Log::Error(path + ": a video record needs a positive \"length\"");
        }
    }
    if (len <= 0) {
        Log::Warning("video clip '" + name + "' has no length record; playing it as " +
                     std::to_string(static_cast<int>(VideoPlayer::kNominalLength)) + " s");
        len = VideoPlayer::kNominalLength;
    }
    cache[name] = len;
    return len;
}
}  // namespace

VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : Component(o), isLooping(o.isLooping), playOnAwake(o.playOnAwake), playbackSpeed(o.playbackSpeed),
      clip_(o.clip_), url_(o.url_), lengthOverride_(o.lengthOverride_) {}

void VideoPlayer::clip(const std::string& name) {
    Stop();
    clip_ = name;
    url_.clear();
    cachedLength_ = -1;
}

void VideoPlayer::url(const std::string& path) {
    Stop();
    url_ = path;
    clip_.clear();
    cachedLength_ = -1;
}

double VideoPlayer::length() const {
    // The override wins even without a source. Otherwise the length is looked up at first use, and
    // a url gets the nominal 5 s because no record is read for it.
    if (lengthOverride_ > 0) return lengthOverride_;
    if (!HasSource()) return 0;
    if (cachedLength_ < 0) cachedLength_ = clip_.empty() ? kNominalLength : ClipLength(clip_);
    return cachedLength_;
}

void VideoPlayer::length(double s) { lengthOverride_ = std::isfinite(s) && s > 0 ? s : 0; }

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    if (!HasSource()) {
        Log::Warning("VideoPlayer on '" + name() + "': nothing to prepare (no clip or url)");
        return;
    }
    preparing_ = true;
}

void VideoPlayer::Play() {
    if (!HasSource()) {
        Log::Warning("VideoPlayer on '" + name() + "': Play without a clip or url");
        return;
    }
    if (playing_ && !paused_) return;
    // Resuming keeps time_ and does not raise started again.
    if (paused_) {
        paused_ = false;
        return;
    }
    // Remembered so that Update can begin playback once preparation is done.
    wantPlay_ = true;
    if (prepared_) Begin();
    else Prepare();
}

void VideoPlayer::Begin() {
    wantPlay_ = false;
    playing_ = true;
    paused_ = false;
    started.Invoke(*this);
}

void VideoPlayer::Pause() {
    if (playing_) paused_ = true;
}

void VideoPlayer::Stop() {
    playing_ = paused_ = wantPlay_ = false;
    preparing_ = prepared_ = false;
    time_ = 0;
}

void VideoPlayer::time(double s) {
    if (!std::isfinite(s)) return;
    time_ = std::clamp(s, 0.0, length());
}

void VideoPlayer::Start() {
    startedOnce_ = true;
    if (playOnAwake && HasSource() && !playing_) Play();
}

void VideoPlayer::OnEnable() {
    if (startedOnce_ && playOnAwake && HasSource()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    if (preparing_) {
        preparing_ = false;
        prepared_ = true;
        prepareCompleted.Invoke(*this);
        // Both flags are tested again because a handler may have called Stop, which clears them,
        // or Play, which has already begun playback.
        if (wantPlay_ && prepared_) Begin();
        return;  // the first picture shows this frame; time starts with the next
    }
    if (!playing_ || paused_) return;
    const double len = length();
    // A negative speed counts as 0 and holds the clock still.
    time_ += static_cast<double>(Time::unscaledDeltaTime()) * std::max(0.0f, playbackSpeed);
    if (time_ < len) return;
    if (isLooping) {
        // With a length of 5 s, 5.2 s wraps to 0.2 s; a step that spans several loops still raises
        // one event.
        time_ = len > 0 ? std::fmod(time_, len) : 0;
    } else {
        time_ = len;
        playing_ = false;
    }
    loopPointReached.Invoke(*this);
}

}  // namespace engine
