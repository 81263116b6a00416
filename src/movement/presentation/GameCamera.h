#pragma once
// The blurred background of the in-game camera: while enabled it follows the scoreboard, player
// list and settings panels, switching the blur source on when one of them is shown and off when
// one is hidden. Panels announce themselves through a pair of events registered with AddSource
// (their owners do that when they register), or are watched by path.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class GameCamera : public engine::Component {
public:
    ZELTO_COMPONENT(GameCamera)

    // The blur source (usually a darkening full-screen image); empty: one is built at wake-up.
    engine::Handle<engine::Component> blur;
    // Panels watched by object path: shown when the object becomes active in the hierarchy.
    std::vector<std::string> panelPaths = {"ScoreBoard", "PlayerList", "PanelOptionsIngame"};
    int blurSortingOrder = 15;  // under the scoreboard canvas, above the HUD

    // A pair of shown/hidden events of a panel kind (static, living for the process).
    static void AddSource(engine::Event<>& shown, engine::Event<>& hidden);
    static void ClearSources();

    bool blurOn() const;
    void OnShown();
    void OnHidden();

    void Awake() override;      // builds the blur source when none is given
    void OnEnable() override;   // subscribes to the sources, blur off
    void OnDisable() override;  // unsubscribes, blur off
    void LateUpdate() override; // watches the panels by path

private:
    void SetBlur(bool on);
    struct Subscription {
        engine::Event<>* shown;
        engine::Event<>* hidden;
        int shownId, hiddenId;
    };
    std::vector<Subscription> subs_;
    struct Watched {
        std::string path;
        engine::Handle<engine::GameObject> go;
        bool visible = false;
    };
    std::vector<Watched> watched_;
    float nextLookup_ = 0.0f;
};

}  // namespace zelto
