#pragma once
// The main menu's avatar panel: the player's own avatar (a fresh install is given a random one)
// and the strip of the avatars of the players online, fed from the room client's player list.
#include <vector>

#include "economy/AvatarImages.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace zelto {

class AvatarPanel : public engine::Component {
public:
    ZELTO_COMPONENT(AvatarPanel)

    AvatarImages avatarImages;                       // empty at Awake: the shipped set
    engine::Handle<engine::GameObject> avatarItem;   // strip cell template (an AvatarItem)
    engine::Handle<engine::GameObject> avatarPanel;  // strip container
    engine::Handle<engine::Image> mainAvatar;
    int MaxAvatarCount = 8;

    // Shows the stored avatar as the own avatar (when that picture exists).
    void ReloadActiveAvatar();
    // Rebuilds the strip from the room client's list; nothing without a list.
    void ReloadContent();
    // Rebuilds the strip from the avatar indices of the players, in list order: one cell per index
    // of 0 or more (picture 0 beyond the set), at most MaxAvatarCount cells.
    void ReloadContent(const std::vector<int>& avatarIds);

    // The strip's cells (the template not included).
    std::vector<engine::Handle<engine::GameObject>> cells;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int avatarChangedId_ = 0, playersUpdatedId_ = 0;
};

}  // namespace zelto
