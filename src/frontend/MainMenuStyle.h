#pragma once
// The main menu's colours and its widget builders (a labelled button, a panel, a map tile).
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace zelto::menu {

inline constexpr engine::Color kBackdrop{0.05f, 0.065f, 0.12f, 1};
inline constexpr engine::Color kBar{0.03f, 0.04f, 0.08f, 0.92f};
inline constexpr engine::Color kPanel{0.08f, 0.1f, 0.18f, 0.96f};
inline constexpr engine::Color kNav{0.13f, 0.16f, 0.27f, 1};
inline constexpr engine::Color kAccent{0.98f, 0.55f, 0.16f, 1};
inline constexpr engine::Color kGreen{0.16f, 0.62f, 0.32f, 1};
inline constexpr engine::Color kMuted{0.66f, 0.71f, 0.84f, 1};
inline constexpr engine::Color kGold{1.0f, 0.8f, 0.3f, 1};
inline constexpr engine::Color kTileBar{0.02f, 0.03f, 0.07f, 0.78f};

// A button at `pos` from `anchor` of `parent` with a centred caption (object `textName`); its
// click calls `fn` under the handler name `handler`.
engine::GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& textName,
                           const std::string& caption, engine::Vector2 anchor, engine::Vector2 pos,
                           engine::Vector2 size, engine::Color color, const std::string& handler,
                           std::function<void()> fn, float fontSize = 26);
// Sorting order of the menu's popups and the options panel (loading screen 100, update notice 40).
inline constexpr int kPopupLayer = 20;
// A popup panel centred on `parent`, hidden, with its title and a close button.
engine::GameObject* Popup(engine::Transform* parent, const std::string& name, const std::string& title,
                          engine::Vector2 size, const std::string& closeHandler, std::function<void()> close);
// A pill with a player count: its object (the count's box) and the label inside.
engine::GameObject* CountPill(engine::Transform* parent, const std::string& name, const std::string& textName,
                              engine::Vector2 anchor, engine::Vector2 pos, engine::Text** label);

}  // namespace zelto::menu
