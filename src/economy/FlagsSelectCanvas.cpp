/*
 * Lets the player pick a flag and shows the pick on the registered flag images. Awake fills in
 * missing picture names, Start clones a cell for each name and then draws the stored flag, and a
 * click stores the cell's name, redraws the images and closes the picker. Prefs holds the choice
 * between these steps.
 */
#include "economy/FlagsSelectCanvas.h"

#include "economy/AvatarImages.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "shared/SessionLinks.h"

namespace zelto {

void FlagsSelectCanvas::Awake() {
    i = this;
    const IdentityContent& c = IdentityContent::Default();
    // Names set before Awake are kept; the shipped content fills just the empty fields.
    if (flagSprites.empty()) flagSprites = c.flagSprites;
    if (emptyFlag.empty()) emptyFlag = c.emptyFlag;
}

void FlagsSelectCanvas::OnDestroy() {
    // Another instance may have taken over the handle since, and it must not be cleared by this
    // one's end.
    if (i.get() == this) i.reset();
}

void FlagsSelectCanvas::Start() {
    engine::GameObject* tmpl = cellTemplate.get();
    engine::GameObject* parent = content.get();
    if (tmpl && parent) {
        // The template is hidden as it is no choice itself, which is why each clone is switched on
        // again below.
        tmpl->SetActive(false);
        engine::Handle<FlagsSelectCanvas> self(this);
        for (const std::string& name : flagSprites) {
            engine::GameObject* go = engine::GameObject::Instantiate(*tmpl, &parent->transform());
            go->name = name;
            go->SetActive(true);
            ShowTile(go->GetComponent<engine::Image>(), name);
            engine::Handle<engine::GameObject> hgo(go);
            if (auto* b = go->GetComponent<engine::Button>())
                b->AddListener(
                    [self, hgo] {
                        // Both handles are tested because the click may come after the picker or
                        // the cell is gone.
                        if (self && hgo) self->On_FlagClicked(*hgo.get());
                    },
                    "On_FlagClicked");
            cells.emplace_back(go);
        }
    } else {
        engine::Log::Error("FlagsSelectCanvas: no cell template or content, please report to dravik");
    }
    ShowStoredFlag();
}

std::string FlagsSelectCanvas::getFlagSpriteFromName(const std::string& name) const {
    for (const std::string& s : flagSprites)
        if (s == name) return s;
    return emptyFlag;
}

void FlagsSelectCanvas::ShowStoredFlag() {
    const std::string sprite = getFlagSpriteFromName(Prefs::SelectedFlag());
    for (auto& h : flagBtnImages) ShowTile(h.get(), sprite);
}

void FlagsSelectCanvas::On_FlagClicked(engine::GameObject& sender) {
    // The cell's own object carries the name; a click on its label arrives from below.
    engine::GameObject* cell = &sender;
    // Climbs to the nearest object with a Button; if there is none, the sender's own name is used.
    for (engine::Transform* t = &sender.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::Button>()) {
            cell = &t->gameObject();
            break;
        }
    engine::Log::Info("FlagsSelectCanvas click " + cell->name);
    Prefs::SelectedFlag(cell->name);
    // Reads the value back, so the pictures follow what Prefs holds.
    const std::string stored = Prefs::SelectedFlag();
    engine::Log::Info("Pref_SelectedFlag " + stored);
    const std::string sprite = getFlagSpriteFromName(stored);
    for (auto& h : flagBtnImages) ShowTile(h.get(), sprite);
    if (auto& row = SessionHooks().ownRowFlag) row(sprite);
    Close();
}

void FlagsSelectCanvas::Open() {
    if (engine::GameObject* c = canvas.get()) c->SetActive(true);
}

void FlagsSelectCanvas::Close() {
    if (engine::GameObject* c = canvas.get()) c->SetActive(false);
}

}  // namespace zelto
