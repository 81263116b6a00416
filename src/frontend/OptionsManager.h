#pragma once
// The main menu's options panel: look sensitivity, control scheme, graphics quality, shadows,
// anti-aliasing, the 180° button, the nickname and the user id. Settings are stored at once
// (Prefs) and the graphics ones go to engine::RenderSettings.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "shared/GameEnums.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace zelto {

class OptionsManager : public engine::Component {
public:
    ZELTO_COMPONENT(OptionsManager)

    static inline engine::Handle<OptionsManager> i;

    // Slider range of the menu's sensitivity (docs/frontend.md).
    static constexpr float SensMin = 0.5f, SensMax = 5.0f;

    using ObjRef = engine::Handle<engine::GameObject>;
    using ImageRef = engine::Handle<engine::Image>;
    using TextRef = engine::Handle<engine::Text>;

    ObjRef PanelOptions;
    ObjRef PanelGraphcsButtons;  // children "Button" + quality level name
    ObjRef PanelAAButtons;       // children named by the sample count ("0", "2", ...)
    engine::Color renkAktif{0.25f, 0.7f, 1.0f, 1.0f};
    engine::Color renkPasif{0.35f, 0.38f, 0.45f, 1.0f};
    engine::Color renkPasif2{0.3f, 0.3f, 0.32f, 1.0f};
    ImageRef imgBtnShadow;
    TextRef txtBtnShadow;
    TextRef txtSensivity;
    engine::Handle<engine::Slider> sldSensivitySlider;
    ImageRef iControlBoth, iControlJoystick, iControlTap, iControlSplit, iControlStandart, iControlAnalog,
        iControlAutowalk;
    ImageRef i180Btn;
    TextRef t180Btn;
    TextRef txtUserID;
    engine::Handle<engine::InputField> txtNick;
    TextRef txtNickPh;
    std::string hedefgrafik;  // quality level asked for, applied 0.1 s later

    // The anti-aliasing value stored (opt_aa), 0 when none.
    static int AntiAliasing();

    // --- Actions (also the panel's named handlers) ---------------------------------------------------
    void UIGuncelle();
    void ControlTypeDegistir(ControlTypes c);
    void OnBtn180Toggle();
    void On_GolgeClicked();
    void On_OptionsAADegistir(const std::string& aa);
    void GrafikAyarla(const std::string& grafik);
    void On_SensivitySlider();
    void On_SensivityResetClicked();
    void OnNickChanged();
    void On_OptionsPanelKapat();
    void Open();

    // Stored sensitivity below 0.5 becomes 1; beyond the slider or not a number is clamped/reset.
    static void CheckStoredSensitivity();
    // Applies the stored anti-aliasing; a value the renderer does not offer is replaced by 0.
    static void ApplyStoredAntiAliasing();

    void Awake() override;
    void Start() override;
    void Update() override;  // typing into the focused nickname field
    void OnDestroy() override;

private:
    void ApplyQuality();
    int languageListener_ = -1;
};

}  // namespace zelto
