/*
 * Keeps a row of template copies running ahead of the player. Awake and Start settle the template,
 * from a path or else a prefab, and Update runs Adim to extend the row. lastAdded is the unshifted
 * position of the newest column and advances by bosluk; kolonlar_ stays ordered oldest first,
 * which recycling depends on. A missing player or template is logged once, and the step is tried
 * again on later frames.
 */
#include "level/objects/LevelManagerColumns.h"

#include "level/objects/LevelObjectLinks.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"

namespace zelto {

void LevelManagerColumns::Awake() { ResolveInto(*this, "template", templatePath, columnTemplate); }

void LevelManagerColumns::Start() {
    player = FindLocalPlayerObject();
    lastAdded = BaslangicNoktasi;
    if (!columnTemplate && !templatePrefab.empty()) {
        if (engine::GameObject* t = engine::SceneLoader::InstantiatePrefab(templatePrefab, &Container()->transform())) {
            // The built prefab is a pattern and not a column, so it stays inactive; Adim activates
            // each copy.
            t->SetActive(false);
            columnTemplate = t;
        } else {
            engine::Log::Error(std::string(TypeName()) + " '" + name() + "': prefab '" + templatePrefab + "' not built");
        }
    }
}

engine::GameObject* LevelManagerColumns::Container() {
    if (!container_) {
        // Copies live in the spawner's scene, so they go when the map scene is unloaded.
        engine::Scene* scene = gameObject().scene();
        container_ = scene ? engine::GameObject::CreateIn(*scene, name() + " Kolonlar")
                           : engine::GameObject::Create(name() + " Kolonlar");
    }
    return container_.get();
}

engine::Vector3 LevelManagerColumns::Jitter() const {
    const engine::Vector3& r = rastgeleOfset;
    // A zero offset returns early and draws no random numbers.
    if (r == engine::Vector3{}) return {};
    return {engine::Random::Range(-r.x, r.x), engine::Random::Range(-r.y, r.y), engine::Random::Range(-r.z, r.z)};
}

void LevelManagerColumns::Update() { Adim(); }

void LevelManagerColumns::Adim() {
    if (!player) player = LocalPlayerObject();
    engine::GameObject* p = player.get();
    engine::GameObject* tmpl = columnTemplate.get();
    if (!p || !tmpl) {
        if (!missingReported_) {
            missingReported_ = true;
            engine::Log::Error(std::string(TypeName()) + " '" + name() + "': " +
                               (!p ? "no player" : "no column template") + ", no columns are added");
        }
        return;
    }
    const float pz = p->transform().position().z;
    fark = lastAdded.z - pz;
    // With the defaults lastAdded starts at z 50, so nothing is added up to player z 10. At z 11
    // fark is 39 and a column goes to z 68; the next one follows once the player passes z 28.
    if (fark >= OnMesafe) return;
    lastAdded += bosluk;
    // The shift applies to this column alone; added to lastAdded, shifts would pile up from column
    // to column.
    const engine::Vector3 at = lastAdded + Jitter();

    // With a spacing of 18, a column at z 68 can be moved once the player passes z 86. Until then
    // the count may grow beyond maxColumns.
    if (maxColumns > 0 && static_cast<int>(kolonlar_.size()) >= maxColumns) {
        engine::GameObject* oldest = kolonlar_.front().get();
        // Only a column the player has left a spacing behind is moved; otherwise one more is added.
        if (oldest && oldest->transform().position().z + std::fabs(bosluk.z) < pz) {
            oldest->transform().SetPositionAndRotation(at, tmpl->transform().rotation());
            // The moved column is now the farthest, so its handle goes from front to back; left in
            // front, it would block the older ones behind it from being recycled.
            kolonlar_.erase(kolonlar_.begin());
            kolonlar_.emplace_back(oldest);
            return;
        }
        // An empty handle at the front stands for a column that no longer exists; it is dropped
        // and the new copy below takes its place.
        if (!oldest) kolonlar_.erase(kolonlar_.begin());
    }
    engine::GameObject* copy =
        engine::GameObject::Instantiate(*tmpl, at, tmpl->transform().rotation(), &Container()->transform());
    copy->SetActive(true);
    kolonlar_.emplace_back(copy);
}

}  // namespace zelto
