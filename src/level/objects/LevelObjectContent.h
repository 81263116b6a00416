#pragma once
// Content types of the level objects (fields in docs/level-objects.md).

namespace zelto {

// Registers the component factories of src/level/objects with the scene loader: "JumpForce",
// "Teleporter", "Portal", "PortalManager", "Trap", "TrapTrigger", "TrapManager",
// "LevelManagerColumns", "LevelManagerColumnsAdvanced", "RandomSkybox", "Billboard",
// "HideMeshRenderer", "HideThis", "RotateItems", "PlayeraTasi". Idempotent.
void RegisterLevelObjectContent();

// The statics of src/level and its objects back at process start (the handles, the last score box
// and plane, the saved score, the death times, the HUD time, the level links), for test fixtures.
void ResetLevelForTests();

}  // namespace zelto
