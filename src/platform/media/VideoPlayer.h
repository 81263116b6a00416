#pragma once
// Plays a video clip's timeline: prepare, play, pause, stop, time, and the loop-point event when
// the clip's end is reached. Pictures are the desktop layer's business; the length comes from the
// clip's record content/video/<name>.json ({"length": seconds}) or the `length` field, else a
// nominal length (warned once). Time runs in unscaled frame time. Main thread only.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class VideoPlayer : public Component {
public:
    static constexpr double kNominalLength = 5.0;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& o);  // settings only; events and playback are not copied
    std::unique_ptr<Component> Clone() const override { return std::make_unique<VideoPlayer>(*this); }
    const char* TypeName() const override { return "VideoPlayer"; }

    const std::string& clip() const { return clip_; }
    void clip(const std::string& name);  // stops and unprepares
    const std::string& url() const { return url_; }
    void url(const std::string& path);   // a file instead of a content clip
    double length() const;
    void length(double seconds);         // overrides the clip record (0: use the record)

    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1;

    void Prepare();  // completes on the next frame (prepareCompleted)
    void Play();     // prepares first when needed
    void Pause();
    void Stop();     // back to time 0, unprepared
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }
    void time(double seconds);

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> started;
    Event<VideoPlayer&> loopPointReached;  // once each time the end is reached

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool HasSource() const { return !clip_.empty() || !url_.empty(); }
    void Begin();

    std::string clip_, url_;
    double lengthOverride_ = 0;
    mutable double cachedLength_ = -1;
    bool preparing_ = false, prepared_ = false;
    bool wantPlay_ = false, playing_ = false, paused_ = false;
    bool startedOnce_ = false;
    double time_ = 0;
};

}  // namespace engine
