/*
 * Builds a room code key by key, redraws it after each edit and hands it to the listeners of the
 * join event on "ok".
 */
#include "online/NumberPad.h"

#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace zelto {

void JoinCanvas::numpadNum(const std::string& key) {
    engine::Log::Info("numpadNum: " + key);
    if (key == "del") {
        if (!roomId.empty()) roomId.pop_back();
    } else if (key == "ok") {
        engine::Log::Info("RoomId ok: " + roomId);
        OnJoinRoomIdSendEvent.Invoke(roomId);
        return;
    } else if (roomId.size() + key.size() <= kMaxLength) {
        // A key that would take the code past kMaxLength is ignored; the ninth digit fits, the
        // tenth does not.
        roomId += key;
    }
    ShowId();
}

void JoinCanvas::ClearRoomId() {
    roomId.clear();
    if (auto* t = titleText.get()) t->text("ENTER ROOM ID");
    ShowId();
}

void JoinCanvas::ShowId() {
    if (auto* t = txtRoomId.get()) t->text(roomId.empty() ? "_____" : roomId);
}

}  // namespace zelto
