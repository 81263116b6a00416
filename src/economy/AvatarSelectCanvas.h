#pragma once
// The avatar picker: one cell per avatar picture, in index order. A choice is stored as
// `SelectedAvatar`, announced (`OnPlayerAvatarChanged`), sent to the room, and closes the picker.
#include <vector>

#include "economy/AvatarImages.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class AvatarSelectCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(AvatarSelectCanvas)

    // Raised after a choice is stored.
    static inline engine::Event<> OnPlayerAvatarChanged;

    AvatarImages avatarImages;                            // empty at Awake: the shipped set
    engine::Handle<engine::GameObject> content;           // cell container
    engine::Handle<engine::GameObject> avatarSelectItem;  // cell template (an AvatarSelectItem with a Button)
    engine::Handle<engine::GameObject> picker;            // what closing hides; empty: this object

    std::vector<engine::Handle<engine::GameObject>> cells;

    // A cell's click; `sender` is the cell's object (or one below it).
    void On_AvatarSelectItemClicked(engine::GameObject& sender);
    void Open();
    void Close();

    void Start() override;  // fields are set after AddComponent, so cells are made here
};

}  // namespace zelto
