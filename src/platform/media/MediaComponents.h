#pragma once
// Content factories for "Animator", "AudioSource" and "VideoPlayer" (fields in docs/media.md).

namespace engine {

// Registers the media component types with the ComponentRegistry. Idempotent; the app calls it
// once at start-up, tests that build media from JSON call it themselves.
void RegisterMediaComponents();

}  // namespace engine
