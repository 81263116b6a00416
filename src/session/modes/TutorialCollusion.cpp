#include "session/modes/TutorialCollusion.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "session/modes/GameManagerTutorial.h"

namespace zelto {

void TutorialCollusion::Temas(engine::GameObject* other) {
    // Only the player moves the mark: anything else touching a checkpoint first (a remote
    // player's body, a moving part) must not swallow the player's own contact.
    if (!IsPlayerTagged(other)) return;
    if (LastTrigger.get() != this) {
        if (GameManagerTutorial* t = GameManagerTutorial::i.get()) t->OnTutorialCollusion(TutorialIdx);
        else engine::Log::Error("TutorialCollusion: no tutorial manager in the scene, please report to dravik");
    }
    LastTrigger = this;
}

void TutorialCollusion::OnTriggerEnter(engine::Collider& other) { Temas(&other.gameObject()); }

void TutorialCollusion::OnCollisionEnter(const engine::Collision& c) { Temas(c.gameObject); }

}  // namespace zelto
