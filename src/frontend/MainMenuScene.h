#pragma once
// The "mainmenu" scene, built in code: header (coin balance, nickname, rank), the mode tiles, the
// map lists, the popups, the bottom bar, and the online parts, the update panel, the number pad
// and the identity panel placed into it.
namespace engine {
class Scene;
}

namespace zelto {

void BuildMainMenu(engine::Scene& scene);

}  // namespace zelto
