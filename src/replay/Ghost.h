#pragma once
// The ghost: the personal best of the map (or the replay named with --ghost) raced as a
// translucent capsule with a "GHOST" plate, at the pose its run had at the same HUD time. Its
// path comes from a re-simulation in a child process of the game (docs/replay.md "Ghost").
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "replay/GhostPath.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace zelto::replay {

class Ghost : public engine::Component {
public:
    ZELTO_COMPONENT(Ghost)

    // The program re-simulating ghosts (the game itself: "/proc/self/exe"); "" shows none.
    // `forced`: race this file instead of the personal best ("" : the best in RunRecording's folder).
    static void Configure(const std::string& program, const std::string& forced);
    // Chains the run-start hook (a ghost per map visit) and registers the trace fields.
    static void Install();
    // The option (a preference, default on).
    static bool Shown();
    static void Shown(bool on);
    // Whether a replay's header may be raced on the map scene `mapScene`: "" or why not.
    static std::string Refusal(const std::string& file, const std::string& mapScene);
    // The ghost of the visit, if any.
    static Ghost* Current();
    static void ResetForTests();

    // The pose shown now (none: hidden).
    std::optional<GhostPose> shown() const { return shown_; }
    bool loaded() const { return path_.size() > 0; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Load;
    void Begin(const std::string& file);
    // A ghost given by address (a record's replay from the game service): fetched, kept in the
    // data folder's ghosts/ (never among the player's own runs), checked, then raced.
    void Fetch(const std::string& url, const std::string& mapScene);
    void Build();
    void PlacePlate();

    std::shared_ptr<Load> load_;
    GhostPath path_;
    bool failed_ = false;
    std::optional<GhostPose> shown_;
    engine::Handle<engine::GameObject> body_, plate_;
};

}  // namespace zelto::replay
