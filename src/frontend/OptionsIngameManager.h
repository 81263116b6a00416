#pragma once
// The in-game options panel: look sensitivity and field of view, control scheme, music and
// effects, the 180° button and hide-the-interface options, back to the menu. While it is open the
// game is paused (GameState::Paused, game time stopped); Escape opens and closes it off mobile.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "shared/GameEnums.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace zelto {

class ControlTypesManager;

class OptionsIngameManager : public engine::Component {
public:
    ZELTO_COMPONENT(OptionsIngameManager)

    static inline engine::Handle<OptionsIngameManager> i;
    // The first/third-person view button is hidden unless the remote configuration allows it.
    static inline bool tps_button_disabled = true;
    // The handle, the switch and the hooks back at process start, for test fixtures.
    static void ResetForTests();

    // Slider ranges of this build (docs/frontend.md).
    static constexpr float SensMin = 0.1f, SensMax = 5.0f;
    static constexpr float FovMin = 50.0f, FovMax = 120.0f;

    // What the panel reaches in subsystems that come later; an empty entry is skipped.
    struct Hooks {
        std::function<bool()> roomConnected;               // room client connected
        std::function<void()> sendPlayerInfo;              // room client: nickname and looks
        std::function<void()> refreshMenuMusic;            // the main menu's music
        std::function<void(const std::string&)> showLoading;  // loading screen with a text
    };
    static Hooks& hooks();

    using ObjRef = engine::Handle<engine::GameObject>;
    using ImageRef = engine::Handle<engine::Image>;
    using TextRef = engine::Handle<engine::Text>;

    ObjRef PanelOptionsIngame;
    engine::Color renkAktif{0.25f, 0.7f, 1.0f, 1.0f};
    engine::Color renkPasif{0.35f, 0.38f, 0.45f, 1.0f};
    engine::Color renkPasif2{0.3f, 0.3f, 0.32f, 1.0f};
    TextRef txtSensivity, txtFovVal;
    engine::Handle<engine::Slider> sldSensivitySlider, sldFovSlider;
    ImageRef iControlBoth, iControlJoystick, iControlTap, iFx, iMusic, i180Btn;
    TextRef t180Btn;
    ImageRef iHideGuiBtn;
    TextRef tHideGuiBtn;
    std::vector<ObjRef> hideGuiObjectss;
    std::vector<ImageRef> hideGuiImages;
    std::vector<ImageRef> guiButtonImages;
    TextRef txtNickPh;
    engine::Handle<engine::InputField> txtNick;
    engine::Handle<engine::Camera> FovCamera;
    ObjRef pnlKingKose, pnlKingOrta;
    TextRef txtKingKose;
    ObjRef btnCameraToggle;
    ImageRef flagImage;
    std::vector<std::string> avatarImages;  // picture (sprite) per avatar index
    ImageRef avatarImage;
    engine::Handle<ControlTypesManager> ctm;  // empty: ControlTypesManager::i

    bool isShowing = false;
    bool b_music = true;
    bool b_fx = true;

    // --- Actions (also the panel's named handlers) ---------------------------------------------------
    void UIGuncelle();
    void ShowOptions();
    void HideOptions();
    void ControlTypeDegistir(ControlTypes c);
    void OnBtn180Toggle();
    void On_HideGuiToggle();
    void On_SensivitySlider();
    void On_SensivityResetClicked();
    void On_FovSlider();
    void On_FovResetClicked();
    void OnFxClicked();
    void OnMusicClicked();
    void OnBackToMenuClicked();
    void HideGuiGuncelle();

    // Stored sensitivity below 0.1 becomes 1, stored field of view below 10 becomes 60.
    static void CheckStoredValues();

    // Engine hooks (main thread).
    void Awake() override;      // registers, stored-value checks, the session's links
    void Start() override;      // checks again, colours, hides the panel, sound, pictures
    void Update() override;     // Escape toggles (off mobile); avatar picture follows the choice
    void OnDestroy() override;  // a panel that goes while open does not leave the game paused

private:
    void SetToggleCaptions();
    int languageListener_ = -1;
    ControlTypesManager* Controls() const;
    void ApplyFov();
    void GuiButtonColours();
    void SaveSound();
    void ShowPictures();
    void Pause(bool on);
    bool paused_ = false;
    float scaleBefore_ = 1.0f;
    int avatarShown_ = -2;
};

}  // namespace zelto
