/*
 * Offsets the knob from the local position Start remembers by the input record's stick value times
 * 100, so analog_x 0.5 puts it 50 units along x; Update does nothing until a record is found.
 */
#include "movement/JoystickImg.h"

#include "movement/InputData.h"
#include "movement/InputManager.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

void JoystickImg::Start() {
    if (!rt) rt = &engine::RectOf(gameObject());
    startPos = rt->transform().localPosition();
    if (!inputData) {
        // A set path is the sole source: when it resolves to nothing, neither fallback below is
        // tried.
        if (!inputDataPath.empty()) inputData = ResolveComponent<InputData>(*this, inputDataPath);
        else if (InputManager::i && InputManager::i->input) inputData = InputManager::i->input;
        else inputData = engine::GameObject::FindObjectOfType<InputData>(true);
    }
}

void JoystickImg::Update() {
    if (!rt || !inputData) return;
    const float ky = horizontalOnly ? 0.0f : inputData->analog_y * 100.0f;
    rt->transform().localPosition(startPos + engine::Vector3{inputData->analog_x * 100.0f, ky, 0.0f});
}

}  // namespace zelto
