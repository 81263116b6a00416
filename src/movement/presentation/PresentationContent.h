#pragma once
// Content types of the player's presentation (fields in docs/presentation.md) and its entries in
// the session's links (knife refresh, movement-sound fade and silence).

namespace zelto {

// Registers the component factories of src/movement/presentation with the scene loader and
// installs the session links. Idempotent.
void RegisterPresentationContent();

}  // namespace zelto
