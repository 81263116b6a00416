#pragma once
// Room codes on screen: the code box of a game scene and the menu's number pad, built in code
// until the game's own scenes exist. Hooks for the room client: RoomCodeHooks() (RoomCodeUI.h).
namespace zelto {

// Adds the room code box (and its InviteUI) to the game scene being built.
void BuildRoomCodeBox();
// Adds the "join by code" button and its number pad (JoinCanvas + InviteUI) to the menu being built.
void BuildNumberPad();
// Tests: the statics of the room codes back to their start values.
void ResetRoomCodesForTests();

}  // namespace zelto
