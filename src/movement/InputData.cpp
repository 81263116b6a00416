/*
 * Returns an input record to neutral, so that no held move, turn or stick deflection outlasts the
 * reset.
 */
#include "movement/InputData.h"

namespace zelto {

void InputData::ResetInput() {
    left = right = fwd = bck = jump = run = up = down = false;
    look_x = look_y = analog_x = analog_y = 0.0f;
}

}  // namespace zelto
