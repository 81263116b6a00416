#pragma once
// Content types of the movement subsystem (see docs/movement.md for their fields).

namespace zelto {

// Registers the component factories of src/movement with the scene loader. Idempotent.
void RegisterMovementContent();

// The movement folder's statics back at process start (the managers' handles, the button hooks,
// the level physics flag, the controller's static tuning, the debug flags), for test fixtures.
void ResetMovementForTests();

}  // namespace zelto
