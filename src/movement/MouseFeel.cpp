#include "movement/MouseFeel.h"

#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/input/Input.h"
#include "shared/GameState.h"

namespace zelto {

engine::Vector2 MouseLookPixelsPerCount() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    float inch = InputManager::i ? InputManager::i->screenInch : 0.0f;
    if (!(inch > 0.0f)) inch = InputManager::getScreenInch();

    // As the controller turns a look value into degrees (its look factors, 0.25 off mobile).
    float mult = engine::Input::IsMobilePlatform() ? 1.0f : 0.25f;
    float xs = 5.0f, ys = 5.0f;
    if (const RigidbodyFirstPersonController* c = GameState::playerRigidBody.get()) {
        if (engine::Input::IsMobilePlatform()) mult = c->sensMultiplier;
        xs = c->mouseLook.XSensitivity;
        ys = c->mouseLook.YSensitivity;
    }
    // As the input manager turns finger pixels into a look value.
    const float lookPerPxX = w > 0.0f ? inch * 20.0f / 3.0f / w : 0.0f;
    const float lookPerPxY = h > 0.0f ? inch * 20.0f / 3.0f / h : 0.0f;
    const float degPerPxX = lookPerPxX * mult * 7.0f * xs;
    const float degPerPxY = lookPerPxY * mult * 2.0f * ys;
    if (!(degPerPxX > 0.0f) || !(degPerPxY > 0.0f)) return {1.0f, 1.0f};
    return {kMouseDegreesPerCount / degPerPxX, kMouseDegreesPerCount / degPerPxY};
}

}  // namespace zelto
