/*
 * Declares the configuration timeout, builds the object that carries the configuration components
 * and resets their statics for tests.
 */
#include "services/ConfigRegistration.h"

#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "services/ApibaseReload.h"
#include "services/UpdateControlManager.h"
#include "services/WebReklamId.h"

namespace zelto {

void DeclareConfigSettings() {
    engine::Settings::Declare("configTimeout", 3.0,
                              "seconds the configuration and update documents may take before the defaults stay");
}

void StartConfigComponents() {
    engine::GameObject* go = engine::GameObject::Create("WebReklamId");
    go->AddComponent<WebReklamId>();
    // Adding WebReklamId can already have destroyed the object, as happens to a second copy, so
    // the probe goes only onto one that survived.
    if (go->destroyed()) return;
    go->AddComponent<ApibaseReload>();
}

void ResetConfigForTests() {
    WebReklamId::ResetForTests();
    UpdateControlManager::ResetForTests();
    ApibaseReload::ResetForTests();
}

}  // namespace zelto
