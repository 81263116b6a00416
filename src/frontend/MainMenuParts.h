#pragma once
// The main menu's small components (rotating tips, store link, support mail, panel colour, Escape
// in secondary scenes, a mode tile's player count), its settings and hooks, and the generated map
// pictures.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zelto {

// A partner-app offer of the offer wall.
struct GiveawayOffer {
    std::string app_name, fullurl, android_package;
};

struct MainMenuParts {
    // Settings "menu.site", "menu.supportMail", "menu.companionStore" (declared on first use).
    static std::string Site();
    static std::string SupportMail();
    static std::string CompanionStoreId();
    // Hooks filled by later folders / the app: quitting the program, an interstitial, the offer
    // wall's random offer. Empty: nothing happens (no offer).
    static inline std::function<void()> quitApplication;
    static inline std::function<void()> showInterstitial;
    static inline std::function<std::optional<GiveawayOffer>()> randomOffer;

    // Theme colours of a map picture: sky top, horizon, ground.
    struct Palette {
        engine::Color top, horizon, ground;
    };
    // A map scene's own sky colours (content/scenes/<scene>.json); a colour set of the name otherwise.
    static Palette ThemeOf(const std::string& scene);
    static Palette PaletteOfName(const std::string& name);
    // Puts `sprite` on `img` (when not empty) and paints a landscape of `name`'s colours over it:
    // a horizon glow, a skyline and a sun, so tiles tell maps apart at a glance.
    static void ShowMapPicture(engine::Image* img, const std::string& sprite, const std::string& name);
    // `base`: the fraction of the picture a caption bar covers at its bottom.
    static void PaintPicture(engine::Image* img, const Palette& p, const std::string& seed, float base = 0);
};

// The support mail link: title and body escaped with spaces as %20.
std::string SupportMailLink(const std::string& address, const std::string& playerId);
// Standard URL escaping (unreserved characters kept, space as "+") followed by "+" -> "%20".
std::string EscapeForMail(const std::string& text);

class MainMenuInfoText : public engine::Component {
public:
    ZELTO_COMPONENT(MainMenuInfoText)
    engine::Handle<engine::Text> txt_info;
    std::vector<std::string> messages;
    static constexpr float kPeriod = 10.0f;
    void Start() override;
    void ShowRandom();
};

class OpenGameStore : public engine::Component {
public:
    ZELTO_COMPONENT(OpenGameStore)
    std::string googlePlayStoreId, itunesStoreId, storeUrl;
    void Start() override;
    void OpenStore();
};

class CanvasSupport : public engine::Component {
public:
    ZELTO_COMPONENT(CanvasSupport)
    engine::Handle<engine::Text> txtPlayerId;
    void Start() override;
    void OnContactClicked();
};

// Colours one image (the menu's backdrop) with a random entry of panelColors at start.
class ChangePanelColor : public engine::Component {
public:
    ZELTO_COMPONENT(ChangePanelColor)
    std::vector<engine::Color> panelColors;
    engine::Handle<engine::Image> target;
    void Start() override;
};

// Secondary scenes: Escape returns to the main menu.
class EscapeMainMenu : public engine::Component {
public:
    ZELTO_COMPONENT(EscapeMainMenu)
    void Update() override;
};

// A mode tile's count: the players of every room of the mode ("Parkour-" + any map, say), shown as
// "N players" while above 0 and hidden otherwise. Rooms are counted by name prefix.
class ModeOnlineSay : public engine::Component {
public:
    ZELTO_COMPONENT(ModeOnlineSay)
    std::vector<std::string> rooms;   // room name prefixes
    std::vector<std::string> except;  // prefixes counted elsewhere
    engine::Handle<engine::Text> label;
    engine::Handle<engine::GameObject> box;
    void Start() override;
    void Refresh();
    static int Count(const std::vector<std::string>& rooms, const std::vector<std::string>& except);
};

}  // namespace zelto
