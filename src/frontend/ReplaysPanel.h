#pragma once
// The main menu's REPLAYS popup: the recorded runs of the data folder, newest first, each to
// watch (the viewer in a new process), share (the system opener) or delete (asked first for a
// map's best).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"
#include "replay/ReplayList.h"

namespace zelto {

// What a row of the list shows.
struct ReplayRowText {
    std::string map;     // "Highline"
    std::string date;    // "2024-01-02 10:00"
    std::string time;    // "0:38.50", "" when unreadable
    std::string result;  // FINISHED / FELL / UNREADABLE
};
ReplayRowText DescribeReplay(const replay::ReplayEntry& e);
// The map's name as a player knows it: the room's name without its mode ("Parkour-Highline" ->
// "Highline", "Casual-Harbor-Normal" -> "Harbor Normal"), else the scene's without "game".
std::string ReadableMapName(const std::string& room, const std::string& scene);

class ReplaysPanel : public engine::Component {
public:
    ZELTO_COMPONENT(ReplaysPanel)
    static inline engine::Handle<ReplaysPanel> i;
    // Starts a program with an argument list and does not wait; false with a reason. Tests put a
    // fake here.
    using Spawner = std::function<bool(const std::string&, const std::vector<std::string>&, std::string&)>;
    static Spawner& spawner();

    std::string folder;  // "" -> the data folder's replays/
    engine::Handle<engine::GameObject> popup, content, empty, confirm;
    engine::Handle<engine::Text> confirmText;

    std::string Folder() const;
    void Open();
    void Refill();
    void Watch(const std::string& path);
    void Share(const std::string& path);
    // Deletes at once, or asks first when the file is its map's best.
    void Delete(const std::string& path);
    void ConfirmDelete();
    void CancelDelete();
    const std::vector<replay::ReplayEntry>& entries() const { return entries_; }
    const std::string& pendingDelete() const { return pending_; }

    void Awake() override { i = this; }

private:
    void Remove(const std::string& path);
    std::vector<replay::ReplayEntry> entries_;
    std::string pending_;
};

// The popup (hidden) under `root` with its delete confirmation; returns the popup.
engine::GameObject* BuildReplaysPopup(engine::Transform* root);

}  // namespace zelto
