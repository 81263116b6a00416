#pragma once
// The menu's online parts, built in code until the game's own menu exists: the menu connection
// with its status and ping labels, the server panel (directory buttons and "offline"), the online
// total and count tiles, the information box and the room lookup; and the "servers" probe scene.
namespace zelto {

// Adds the parts to the scene being built, on a canvas of their own above the menu's.
void BuildMenuOnline();
// Registers the "servers" scene (the server-probe screen).
void RegisterOnlineScenes();
// Tests: every static of the folder back to its value at process start.
void ResetOnlineForTests();

}  // namespace zelto
