/*
 * Deactivates the owning game object as soon as the component starts.
 */
#include "frontend/UpdateManager.h"

#include "platform/core/GameObject.h"

namespace zelto {

void UpdateManager::Start() { gameObject().SetActive(false); }

}  // namespace zelto
