#pragma once
// Score boxes and the level end are the checkpoints of a run. They report each player landing here;
// the splits (a session part) listen. Empty hook: nobody listens.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace zelto {

struct CheckpointLinks {
    // `id`: the checkpoint's stable name within its map (CheckpointId); `label`: what a player reads;
    // `levelEnd`: the run's finish.
    std::function<void(const std::string& id, const std::string& label, bool levelEnd)> reached;
};
CheckpointLinks& Checkpoints();

// The object's path from its scene root ("Platforms/Plat02"): the same box on every load of the
// map, whatever order a route takes the boxes in.
std::string CheckpointId(const engine::GameObject& go);

}  // namespace zelto
