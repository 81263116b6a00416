/*
 * Assembles the identity interface from widgets and wires it in one pass. An owner object carries
 * the three controllers, while the panel and the two pickers are siblings under the canvas root
 * that are shown and hidden. Each cell is built once as a template and handed to its controller
 * together with the container to fill. Clicks on the avatar and the flag go through the
 * controllers' Open; the close button hides the panel directly.
 */
#include "economy/IdentityPanel.h"

#include "economy/AvatarCells.h"
#include "economy/AvatarPanel.h"
#include "economy/AvatarSelectCanvas.h"
#include "economy/EconomyWidgets.h"
#include "economy/FlagsSelectCanvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

using engine::GameObject;
using engine::Vector2;

namespace {

// A generated picture tile: the sprite's colour with its short label in the middle.
engine::Image* Tile(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    float fontSize) {
    engine::Image* img = ui::Picture(name, parent, anchor, pos, size, "");
    // The label starts without text and fills the tile; the code that shows a picture in the tile
    // finds it as a child of the image.
    engine::Text* label = ui::Label("Label", &img->transform(), {0.5f, 0.5f}, {0, 0}, size, "", fontSize);
    label->fontStyle(engine::FontStyle::Bold);
    return img;
}

GameObject* Grid(engine::Transform* parent, Vector2 pos, Vector2 size, Vector2 cell, int columns) {
    GameObject* go = ui::Widget("Content", parent, {0.5f, 0.5f}, pos, size);
    auto* grid = go->AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Kind::Grid);
    grid->cellSize(cell);
    grid->gridSpacing({16, 16});
    grid->constraint(engine::LayoutGroup::Constraint::FixedColumnCount);
    grid->constraintCount(columns);
    grid->childAlignment(engine::TextAnchor::UpperCenter);
    return go;
}

GameObject* Overlay(const std::string& name, engine::Transform* parent, const std::string& title) {
    // At 1200x780 and centred like the 1100x700 panel, an overlay reaches past the panel on all
    // four sides.
    GameObject* go =
        &ui::Picture(name, parent, {0.5f, 0.5f}, {0, 0}, {1200, 780}, "", {0.04f, 0.05f, 0.08f, 0.97f})->gameObject();
    ui::Label("Title", &go->transform(), {0.5f, 1}, {0, -50}, {800, 70}, title, 48);
    return go;
}

}  // namespace

IdentityPanelParts BuildIdentityPanel(engine::Transform* canvasRoot) {
    IdentityPanelParts parts;
    if (!canvasRoot) canvasRoot = &ui::MakeCanvas("IdentityCanvas", 20)->transform();
    // The owner has no size and no graphic; it just has to stay active while the panel and pickers
    // are hidden, so it must not be moved under any of them.
    GameObject* owner = ui::Widget("Identity", canvasRoot, {0.5f, 0.5f}, {0, 0}, {0, 0});

    // The panel: own avatar, flag, online strip.
    GameObject* panel =
        &ui::Picture("IdentityPanel", canvasRoot, {0.5f, 0.5f}, {0, 0}, {1100, 700}, "", {0.06f, 0.07f, 0.1f, 0.96f})
             ->gameObject();
    engine::Transform* p = &panel->transform();
    ui::Label("Title", p, {0.5f, 1}, {0, -50}, {800, 70}, "AVATAR & FLAG", 48);
    ui::ButtonParts close = ui::MakeButton("BtnClose", p, {1, 1}, {-60, -50}, {80, 70}, "X", {0.75f, 0.2f, 0.2f, 1});
    engine::Image* own = Tile("MainAvatar", p, {0.5f, 0.5f}, {-220, 70}, {240, 240}, 120);
    own->gameObject().AddComponent<engine::Button>();
    ui::Label("AvatarHint", p, {0.5f, 0.5f}, {-220, -85}, {300, 40}, "tap to change avatar", 26);
    engine::Image* flag = Tile("Flag", p, {0.5f, 0.5f}, {220, 70}, {300, 200}, 90);
    flag->gameObject().AddComponent<engine::Button>();
    ui::Label("FlagHint", p, {0.5f, 0.5f}, {220, -85}, {300, 40}, "tap to change flag", 26);
    ui::Label("OnlineTitle", p, {0.5f, 0}, {0, 200}, {600, 40}, "PLAYERS ONLINE", 28, {0.62f, 0.7f, 1, 1});
    // At 100 units a cell and 12 between them, nine cells take 996 of the strip's 1000 units; a
    // tenth would need 1108.
    GameObject* strip = ui::Widget("AvatarStrip", p, {0.5f, 0}, {0, 100}, {1000, 120});
    auto* row = strip->AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Kind::Horizontal);
    row->spacing(12);
    row->childAlignment(engine::TextAnchor::MiddleCenter);
    engine::Image* stripCell = Tile("AvatarItem", &strip->transform(), {0, 1}, {0, 0}, {100, 100}, 50);
    auto* item = stripCell->gameObject().AddComponent<AvatarItem>();
    item->resim.Set(stripCell, *item);

    auto* avatars = owner->AddComponent<AvatarPanel>();
    // The strip's cell serves as the pattern and the strip as its container, the same pairing both
    // pickers get below.
    avatars->avatarItem = &stripCell->gameObject();
    avatars->avatarPanel = strip;
    avatars->mainAvatar = own;

    // The avatar picker.
    GameObject* apick = Overlay("AvatarPicker", canvasRoot, "CHOOSE YOUR AVATAR");
    // Six 160 cells with five 16 gaps take 1040 units, which fits the 1100 width; a change of cell
    // size or column count needs the same sum.
    GameObject* acontent = Grid(&apick->transform(), {0, -40}, {1100, 600}, {160, 160}, 6);
    engine::Image* acell = Tile("AvatarSelectItem", &acontent->transform(), {0, 1}, {0, 0}, {160, 160}, 80);
    acell->gameObject().AddComponent<engine::Button>();
    auto* sel = acell->gameObject().AddComponent<AvatarSelectItem>();
    sel->resim.Set(acell, *sel);
    auto* picker = owner->AddComponent<AvatarSelectCanvas>();
    picker->content = acontent;
    picker->avatarSelectItem = &acell->gameObject();
    picker->picker = apick;
    apick->SetActive(false);

    // The flag picker.
    GameObject* fpick = Overlay("FlagPicker", canvasRoot, "CHOOSE YOUR FLAG");
    // Here six 150 cells and five gaps take 980 units, and five rows of 100 with four gaps take
    // 564 of the 600 height.
    GameObject* fcontent = Grid(&fpick->transform(), {0, -40}, {1100, 600}, {150, 100}, 6);
    engine::Image* fcell = Tile("FlagCell", &fcontent->transform(), {0, 1}, {0, 0}, {150, 100}, 44);
    fcell->gameObject().AddComponent<engine::Button>();
    auto* flags = owner->AddComponent<FlagsSelectCanvas>();
    flags->canvas = fpick;
    flags->content = fcontent;
    flags->cellTemplate = &fcell->gameObject();
    // Registering the panel's flag picture is what makes it follow the stored flag, both at Start
    // and after a click. Another flag image of the interface has to be added to this list too.
    flags->flagBtnImages.emplace_back(flag);
    fpick->SetActive(false);

    // The listeners capture handles, not raw pointers, so a click does nothing once its target is
    // destroyed.
    engine::Handle<AvatarSelectCanvas> hp(picker);
    engine::Handle<FlagsSelectCanvas> hf(flags);
    engine::Handle<GameObject> hpanel(panel);
    own->gameObject().GetComponent<engine::Button>()->AddListener(
        [hp] {
            if (auto* x = hp.get()) x->Open();
        },
        "OpenAvatarPicker");
    flag->gameObject().GetComponent<engine::Button>()->AddListener(
        [hf] {
            if (auto* x = hf.get()) x->Open();
        },
        "OpenFlagPicker");
    close.button->AddListener(
        [hpanel] {
            if (auto* x = hpanel.get()) x->SetActive(false);
        },
        "OnIdentityClose");
    // Hiding the panel leaves the pickers as they are, since they hang from the canvas root and
    // not from it.
    panel->SetActive(false);

    parts.panel = panel;
    parts.avatars = avatars;
    parts.avatarPicker = picker;
    parts.flagPicker = flags;
    return parts;
}

}  // namespace zelto
