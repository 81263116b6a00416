#pragma once
// Content types of the player's presentation (fields in docs/presentation.md) and its entries in
// the session's links (knife refresh, movement-sound fade and silence).

namespace zelto {

// Registers the component factories of src/movement/presentation with the scene loader and
// installs the session links. Idempotent.
void RegisterPresentationContent();

// The presentation's statics back at process start (the audio and knife handles, the camera mode,
// the game camera's sources), for test fixtures. The session links come back with the next
// RegisterPresentationContent().
void ResetPresentationForTests();

}  // namespace zelto
