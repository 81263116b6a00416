#pragma once
// Content types of the level objects (fields in docs/level-objects.md).

namespace zelto {

// Registers the component factories of src/level/objects with the scene loader: "JumpForce",
// "Teleporter", "Portal", "PortalManager", "Trap", "TrapTrigger", "TrapManager",
// "LevelManagerColumns", "LevelManagerColumnsAdvanced", "RandomSkybox", "Billboard",
// "HideMeshRenderer", "HideThis", "RotateItems", "PlayeraTasi". Idempotent.
void RegisterLevelObjectContent();

}  // namespace zelto
