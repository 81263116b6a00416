#pragma once
// The player list of the room: everyone on the room client's roster with rank, avatar, flag and
// inventory value. Shown while Tab is held on desktop (`PlayerListKey`), rebuilt at each
// "playersinfo" while shown.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/RoomPayloads.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zelto {

class PlayerListItem : public engine::Component {
public:
    ZELTO_COMPONENT(PlayerListItem)
    engine::Handle<engine::Image> imgRank, imgAvatar, imgFlag, lineImg, background;
    engine::Handle<engine::Text> txtNick, txtInvValue, txtOrder, txtRank;
};

class PlayerListCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(PlayerListCanvas)
    static inline engine::Handle<PlayerListCanvas> i;

    engine::Handle<engine::GameObject> mainListItem;  // template row (hidden)
    engine::Handle<engine::GameObject> ContentPanel;
    engine::Handle<engine::Text> txtPlayerCount;
    std::vector<std::string> avatarImages;  // empty at Awake: the shipped set
    engine::Handle<engine::Image> imgAvatarPlayer;
    std::vector<engine::Color> bgColors;

    // Shown / hidden (the camera blurs behind it meanwhile).
    static inline engine::Event<> OnShown, OnHidden;

    // The inventory value label: "" under 1, "12K", "1M", "10M+"; nullopt (label untouched) for 1-999.
    static std::optional<std::string> InvValueText(int v);

    void ReloadContent();
    void ReloadActiveAvatar();
    void On_CloseButton();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int listener_ = -1, avatarListener_ = -1;
    bool started_ = false;
};

// Desktop: holds the list open while Tab is held (not while typing in a field).
class PlayerListKey : public engine::Component {
public:
    ZELTO_COMPONENT(PlayerListKey)
    engine::Handle<engine::GameObject> list;
    void Update() override;
};

}  // namespace zelto
