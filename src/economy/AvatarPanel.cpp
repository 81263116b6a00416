/*
 * Keeps the own avatar picture and the strip of online avatars in step with stored and received
 * data. Start settles the picture set and the stored index, then paints the own avatar. While the
 * panel is enabled, two subscriptions trigger repaints, one for a new choice in the picker and one
 * for a new player list. The strip is not patched in place: a rebuild discards the old cells and
 * clones new ones from the template.
 */
#include "economy/AvatarPanel.h"

#include "economy/AvatarCells.h"
#include "economy/AvatarSelectCanvas.h"
#include "economy/IdentityLinks.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace zelto {

void AvatarPanel::Start() {
    if (avatarImages.Images.empty()) avatarImages = IdentityContent::Default().avatars;
    // Picture 0 is the fallback, never handed out.
    if (Prefs::SelectedAvatar() < 0 && avatarImages.Images.size() > 1) {
        int idx = engine::Random::Range(1, static_cast<int>(avatarImages.Images.size()));
        Prefs::SelectedAvatar(idx);
        engine::Log::Info("random avatar atandi: " + std::to_string(idx));
    }
    if (auto* t = avatarItem.get()) t->SetActive(false);
    ReloadActiveAvatar();
}

void AvatarPanel::OnEnable() {
    engine::Handle<AvatarPanel> self(this);
    // The listener holds a handle, so an event after the panel is gone does nothing; OnDisable
    // needs the returned id to unsubscribe.
    avatarChangedId_ = AvatarSelectCanvas::OnPlayerAvatarChanged.Add([self] {
        if (auto* p = self.get()) p->ReloadActiveAvatar();
    });
    playersUpdatedId_ = IdentityHooks().OnPlayersInfoUpdated.Add([self] {
        if (auto* p = self.get()) p->ReloadContent();
    });
}

void AvatarPanel::OnDisable() {
    AvatarSelectCanvas::OnPlayerAvatarChanged.Remove(avatarChangedId_);
    IdentityHooks().OnPlayersInfoUpdated.Remove(playersUpdatedId_);
}

void AvatarPanel::ReloadActiveAvatar() {
    int idx = Prefs::SelectedAvatar();
    if (avatarImages.Var(idx)) ShowTile(mainAvatar.get(), avatarImages.Images[static_cast<size_t>(idx)]);
}

void AvatarPanel::ReloadContent() {
    auto& links = IdentityHooks();
    if (!links.onlineAvatarIds) return;
    if (auto ids = links.onlineAvatarIds()) ReloadContent(*ids);
}

void AvatarPanel::ReloadContent(const std::vector<int>& avatarIds) {
    engine::GameObject* tmpl = avatarItem.get();
    engine::GameObject* strip = avatarPanel.get();
    if (!tmpl || !strip) return;
    tmpl->SetActive(false);
    engine::Transform& st = strip->transform();
    for (int k = st.childCount() - 1; k >= 0; --k) {
        engine::GameObject& child = st.GetChild(k)->gameObject();
        // The template may itself sit in the strip and must survive, as the new cells are cloned
        // from it.
        if (&child == tmpl) continue;
        child.SetActive(false);  // gone from the layout now; destroyed at the frame's end
        engine::GameObject::Destroy(&child);
    }
    cells.clear();
    for (int id : avatarIds) {
        // The limit counts cells made, not ids read, so negative ids take no place: with five
        // pictures, {3, -1, 99} gives Avatar0 with picture 3 and Avatar1 with picture 0.
        if (static_cast<int>(cells.size()) >= MaxAvatarCount) break;
        if (id < 0) continue;
        engine::GameObject* go = engine::GameObject::Instantiate(*tmpl, &strip->transform());
        go->name = "Avatar" + std::to_string(cells.size());
        go->SetActive(true);
        if (auto* cell = go->GetComponent<AvatarItem>())
            ShowTile(cell->resim.Get(*cell), avatarImages.ResimOrFallback(id));
        cells.emplace_back(go);
    }
}

}  // namespace zelto
