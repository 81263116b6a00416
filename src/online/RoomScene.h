#pragma once
namespace engine {
class Scene;
}

namespace zelto {

// The room client of the base game scene "game2": an object "Network" with the room socket, the
// room client and the pose sender. The app calls it while building the scene.
void BuildGame2Online(engine::Scene& scene);

}  // namespace zelto
