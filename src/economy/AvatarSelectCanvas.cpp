/*
 * Fills the avatar picker and carries out a choice. Start clones one cell per usable picture,
 * gives it its avatar index and hooks its button to the click handler. The handler reads the index
 * back from the clicked cell, stores it, tells the listeners and the room, and then hides the
 * picker.
 */
#include "economy/AvatarSelectCanvas.h"

#include "economy/AvatarCells.h"
#include "economy/IdentityLinks.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace zelto {

void AvatarSelectCanvas::Start() {
    if (avatarImages.Images.empty()) avatarImages = IdentityContent::Default().avatars;
    engine::GameObject* tmpl = avatarSelectItem.get();
    engine::GameObject* parent = content.get();
    if (!tmpl || !parent) {
        engine::Log::Error("AvatarSelectCanvas: no cell template or content, please report to dravik");
        return;
    }
    tmpl->SetActive(false);
    engine::Handle<AvatarSelectCanvas> self(this);
    for (size_t k = 0; k < avatarImages.Images.size(); ++k) {
        const int id = static_cast<int>(k);
        // A skipped index leaves no gap in cells, so a cell's position there can differ from its
        // avatar_id; identify the picture by avatar_id.
        if (!avatarImages.Var(id)) continue;
        engine::GameObject* go = engine::GameObject::Instantiate(*tmpl, &parent->transform());
        go->name = "Avatar" + std::to_string(id);
        go->SetActive(true);
        auto* cell = go->GetComponent<AvatarSelectItem>();
        if (!cell) continue;
        cell->avatar_id = id;
        ShowTile(cell->resim.Get(*cell), avatarImages.Images[k]);
        engine::Handle<engine::GameObject> hgo(go);
        if (auto* b = go->GetComponent<engine::Button>())
            b->AddListener(
                [self, hgo] {
                    // Either object can be gone by the time of the click, so both handles are
                    // tested first.
                    if (self && hgo) self->On_AvatarSelectItemClicked(*hgo.get());
                },
                "On_AvatarSelectItemClicked");
        cells.emplace_back(go);
    }
}

void AvatarSelectCanvas::On_AvatarSelectItemClicked(engine::GameObject& sender) {
    auto* cell = sender.GetComponentInParent<AvatarSelectItem>();
    if (!cell) {
        engine::Log::Warning("AvatarSelectCanvas: '" + sender.name + "' is not an avatar cell");
        return;
    }
    engine::Log::Info("avatarid: " + std::to_string(cell->avatar_id) + " clicked");
    // Stored before the event is raised, because AvatarPanel's listener reads the index back from
    // Prefs and would otherwise repaint the old avatar.
    Prefs::SelectedAvatar(cell->avatar_id);
    OnPlayerAvatarChanged();
    if (auto& send = IdentityHooks().sendPlayerInfo) send();
    Close();
}

void AvatarSelectCanvas::Open() {
    if (engine::GameObject* p = picker.get()) p->SetActive(true);
    else gameObject().SetActive(true);
}

void AvatarSelectCanvas::Close() {
    if (engine::GameObject* p = picker.get()) p->SetActive(false);
    else gameObject().SetActive(false);
}

}  // namespace zelto
