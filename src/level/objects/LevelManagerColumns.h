#pragma once
// Endless columns of the Infinite maps: whenever the player comes within 40 units (in z) of the
// last column, one more copy of the column template is placed a spacing further on. One copy per
// frame at most. By default copies are never removed; a map may bound their number (maxColumns),
// and then the oldest column, once well behind the player, is moved ahead instead of a new copy.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class GameObject;
}

namespace zelto {

class LevelManagerColumns : public engine::Component {
public:
    ZELTO_CLONEABLE(LevelManagerColumns)

    static constexpr float OnMesafe = 40.0f;  // a column is added once the last one is nearer than this
    static constexpr engine::Vector3 BaslangicNoktasi{0, 0, 50};

    engine::Handle<engine::GameObject> columnTemplate;  // may be inactive; copies are active
    std::string templatePath;    // content: the template object by path
    std::string templatePrefab;  // content: or a prefab name, built once as the template
    engine::Handle<engine::GameObject> player;
    engine::Vector3 lastAdded = BaslangicNoktasi;
    engine::Vector3 bosluk{0, 0, 18};  // spacing
    float fark = 0.0f;                 // distance ahead, last z of the column minus the player's
    int maxColumns = 0;                // 0: unbounded (copies are never removed)
    engine::Vector3 rastgeleOfset{};   // each copy is shifted by a uniform draw in [-r, r] per axis

    // The copies placed so far, oldest first.
    const std::vector<engine::Handle<engine::GameObject>>& Kolonlar() const { return kolonlar_; }
    // One frame's step (also for tests): adds or recycles at most one column.
    void Adim();

    // Engine hooks: Awake resolves the template; Start takes the player and resets lastAdded;
    // Update runs the step.
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::GameObject* Container();
    engine::Vector3 Jitter() const;

    std::vector<engine::Handle<engine::GameObject>> kolonlar_;
    engine::Handle<engine::GameObject> container_;
    bool missingReported_ = false;
};

}  // namespace zelto
