#pragma once
// Content types of the movement subsystem (see docs/movement.md for their fields).

namespace zelto {

// Registers the component factories of src/movement with the scene loader. Idempotent.
void RegisterMovementContent();

}  // namespace zelto
