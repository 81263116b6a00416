#pragma once
// Registration of the mode managers and the tutorial parts with the content loader (their JSON
// fields are listed in docs/modes.md). The app calls it once at start-up; idempotent.
namespace zelto {

void RegisterModeContent();

// The modes' statics back at process start (the mode handles, the tutorial's last trigger, hint
// flag and switch), for test fixtures.
void ResetModesForTests();

}  // namespace zelto
