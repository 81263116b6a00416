/*
 * Turns clicks and typing in the options panel into stored settings, and paints the panel back
 * from them. Awake registers the actions under names that the widgets call; an action writes its
 * preference, passes graphics values to RenderSettings and, in most cases, ends in UIGuncelle,
 * which reads the stored and active values again instead of trusting the widgets. A quality change
 * takes a longer way: GrafikAyarla shows the loading screen and ApplyQuality does the work 0.1 s
 * later. Widget handles are tested before use, so a panel may leave some unset.
 */
#include "frontend/OptionsManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "frontend/LanguageSystem.h"
#include "frontend/LoadingManager.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shared/EnumNames.h"

namespace zelto {
using engine::Color;
using engine::Log;
using engine::RenderSettings;

namespace {

// Two decimals, so 1.256 gives "1.26". A longer result is cut to 31 characters and still
// terminated, so a huge stored value logged by CheckStoredSensitivity cannot overrun buf.
std::string F2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

void Put(const OptionsManager::TextRef& t, const std::string& s) {
    if (t) t->text(s);
}

void Paint(const OptionsManager::ImageRef& im, Color c) {
    if (im) im->color(c);
}

void PaintObject(engine::GameObject& go, Color c) {
    if (auto* im = go.GetComponent<engine::Image>()) im->color(c);
}

// Shadows stay off at the two lowest quality levels.
void ForceShadowsByQuality() {
    // Writes the preference itself, not just the renderer's flag: going back to a higher quality
    // level later leaves shadows off until the player turns them on again.
    if (RenderSettings::QualityLevel() <= 1 && Prefs::Golge()) Prefs::Golge(false);
    RenderSettings::shadows = Prefs::Golge();
}

}  // namespace

// The stored wish. UIGuncelle shows RenderSettings::AntiAliasing() instead, which is the value in
// force.
int OptionsManager::AntiAliasing() { return CachedPrefs::GetInt(PInt::opt_aa, 0); }

void OptionsManager::CheckStoredSensitivity() {
    const float s = Prefs::Sensivity();
    // Tested first because NaN compares false with both limits below and would otherwise pass as
    // valid. Examples for the rest: 0.4 becomes 1, 0.5 stays, 7 becomes 5.
    if (!std::isfinite(s)) {
        Log::Warning("options: stored sensitivity is not a number, using 1");
        Prefs::Sensivity(1.0f);
    } else if (s < 0.5f) {
        Prefs::Sensivity(1.0f);
    } else if (s > SensMax) {
        Log::Warning("options: stored sensitivity " + F2(s) + " is above " + F2(SensMax) + ", clamped");
        Prefs::Sensivity(SensMax);
    }
}

void OptionsManager::ApplyStoredAntiAliasing() {
    const int aa = AntiAliasing();
    if (!RenderSettings::SetAntiAliasing(aa)) {
        // Refused and logged by the renderer's settings; the stored value is cleared so it is
        // not tried on every start.
        CachedPrefs::SetInt(PInt::opt_aa, 0);
        RenderSettings::SetAntiAliasing(0);
    }
}

// The sensitivity is checked here and again in Start, so it is already in range once Awake has
// run. The handlers are registered with this as their last argument and capture it, so they act on
// this instance.
void OptionsManager::Awake() {
    i = this;
    CheckStoredSensitivity();
    using engine::UI;
    auto reg = [this](const char* name, void (OptionsManager::*fn)()) {
        UI::RegisterHandler(name, std::function<void()>([this, fn] { (this->*fn)(); }), this);
    };
    reg("OnBtn180Toggle", &OptionsManager::OnBtn180Toggle);
    reg("On_GolgeClicked", &OptionsManager::On_GolgeClicked);
    reg("On_SensivitySlider", &OptionsManager::On_SensivitySlider);
    reg("On_SensivityResetClicked", &OptionsManager::On_SensivityResetClicked);
    reg("OnNickChanged", &OptionsManager::OnNickChanged);
    reg("On_OptionsPanelKapat", &OptionsManager::On_OptionsPanelKapat);
    reg("OpenOptions", &OptionsManager::Open);
    // Buttons bind these with an argument: the scheme (number or name), the sample count and the
    // quality level name (texts).
    UI::RegisterHandler("ControlTypeDegistir", UI::Handler([this](const engine::UICall& c) {
                            // An integer is range-checked before the cast, since a static_cast
                            // would accept a number with no matching scheme. A string goes through
                            // ParseEnum. Whatever neither branch accepts reaches the warning and
                            // leaves the stored scheme alone.
                            if (c.arg.is_number_integer()) {
                                const int n = c.arg.get<int>();
                                if (n >= 0 && n <= static_cast<int>(ControlTypes::Analog))
                                    return ControlTypeDegistir(static_cast<ControlTypes>(n));
                            } else if (c.arg.is_string()) {
                                if (auto parsed = ParseEnum<ControlTypes>(c.arg.get<std::string>()))
                                    return ControlTypeDegistir(*parsed);
                            }
                            Log::Warning("options: unknown control scheme " + c.arg.dump());
                        }),
                        this);
    UI::RegisterHandler("On_OptionsAADegistir", UI::Handler([this](const engine::UICall& c) {
                            // A number is dumped to its digits, so 2 and "2" both arrive as the
                            // text "2" and share one parser.
                            On_OptionsAADegistir(c.arg.is_string() ? c.arg.get<std::string>() : c.arg.dump());
                        }),
                        this);
    UI::RegisterHandler("GrafikAyarla", UI::Handler([this](const engine::UICall& c) {
                            GrafikAyarla(c.arg.is_string() ? c.arg.get<std::string>() : std::string());
                        }),
                        this);
    // The switch captions are set here, not by the translation pass.
    languageListener_ = LanguageSystem::LanguageChanged().Add([this] { UIGuncelle(); });
}

void OptionsManager::Start() {
    // Runs once per set of preferences: the flag is stored right after the scheme is set to
    // Standart, so a scheme the player picks later survives the next start.
    if (!Prefs::controls160Reset()) {
        Prefs::ControlType(ControlTypes::Standart);
        Prefs::controls160Reset(true);
    }
    // Anti-aliasing and shadows are settled before UIGuncelle below, which paints the buttons from
    // the values then in force.
    ApplyStoredAntiAliasing();
    ForceShadowsByQuality();
    Put(txtNickPh, Prefs::ServerNick());
    CheckStoredSensitivity();
    if (engine::GameObject* p = PanelOptions.get()) {
        p->SetActive(false);
        p->transform().localPosition(engine::Vector3{});
        UIGuncelle();
    }
}

void OptionsManager::OnDestroy() {
    // The listener captures this, so it has to go before the object does; a language change would
    // otherwise call into a destroyed manager.
    LanguageSystem::LanguageChanged().Remove(languageListener_);
    // Clears i only while it still points here. If another manager has woken since, i is its
    // handle and stays.
    if (i.get() == this) i.reset();
}

// Feeds the keyboard to the nickname field while it has focus. Characters go in before Backspace
// is handled, so when both come in one frame, Backspace acts on the text including the new
// characters.
void OptionsManager::Update() {
    engine::InputField* f = txtNick.get();
    if (!f || !f->isFocused()) return;
    using engine::Input;
    using engine::KeyCode;
    if (!Input::inputString().empty()) f->AppendText(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) f->DeactivateInputField();
}

// Repaints the whole panel from the current settings and changes none of them, so it can be called
// at any time, also while the panel is hidden. Quality and anti-aliasing buttons are found by
// object name: with 2 samples active the child named "2" gets renkAktif and its siblings
// renkPasif. Renaming those objects in the panel builder would break the highlight.
void OptionsManager::UIGuncelle() {
    const std::string quality = "Button" + RenderSettings::QualityName();
    if (engine::GameObject* g = PanelGraphcsButtons.get())
        for (engine::Transform* t : g->transform().children())
            PaintObject(t->gameObject(), t->gameObject().name == quality ? renkAktif : renkPasif);
    const std::string aa = std::to_string(RenderSettings::AntiAliasing());
    if (engine::GameObject* g = PanelAAButtons.get())
        for (engine::Transform* t : g->transform().children())
            PaintObject(t->gameObject(), t->gameObject().name == aa ? renkAktif : renkPasif);
    const bool shadows = Prefs::Golge();
    Paint(imgBtnShadow, shadows ? renkAktif : renkPasif);
    Put(txtBtnShadow, shadows ? Tr("txtShadowsOn", "Shadows On") : Tr("txtShadowsOff", "Shadows Off"));
    const float sens = Prefs::Sensivity();
    Put(txtSensivity, F2(sens));
    // Without notification, because a normal change would call On_SensivitySlider and write the
    // value just read back to the preferences.
    if (engine::Slider* s = sldSensivitySlider.get()) s->SetValueWithoutNotify(sens);
    const ControlTypes stored = Prefs::ControlType();
    auto scheme = [&](const ImageRef& im, ControlTypes c) { Paint(im, c == stored ? renkAktif : renkPasif2); };
    scheme(iControlBoth, ControlTypes::Both);
    scheme(iControlJoystick, ControlTypes::Joystick);
    scheme(iControlTap, ControlTypes::Tap);
    scheme(iControlSplit, ControlTypes::SplitTouch);
    scheme(iControlStandart, ControlTypes::Standart);
    scheme(iControlAnalog, ControlTypes::Analog);
    scheme(iControlAutowalk, ControlTypes::Autowalk);
    const bool on180 = Prefs::btn180Enabled();
    Paint(i180Btn, on180 ? renkAktif : renkPasif2);
    Put(t180Btn, on180 ? Tr("txtOn", "On") : Tr("txtOff", "Off"));
    Put(txtUserID, CachedPrefs::GetString(PString::userid, ""));
}

// Only records the name and schedules the change; the delay gives the loading screen time to
// appear before ApplyQuality runs. As ApplyQuality reads hedefgrafik when it runs, a second
// request within the 0.1 s replaces the name of the first.
void OptionsManager::GrafikAyarla(const std::string& grafik) {
    hedefgrafik = grafik;
    LoadingManager* lm = LoadingManager::i.get();
    if (lm) {
        lm->Text(Tr("txtGraphicsChanging", "Graphics settings changing, please wait."));
        lm->Goster();
    } else {
        Log::Info("OptionsManager: no loading screen");
    }
    Invoke([this] { ApplyQuality(); }, 0.1f, "GrafikAyarla");
}

void OptionsManager::ApplyQuality() {
    const auto& names = RenderSettings::QualityNames();
    bool found = false;
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == hedefgrafik) {
            // The position in QualityNames() is the level number. The comparison is exact,
            // including case.
            RenderSettings::SetQualityLevel(static_cast<int>(k));
            found = true;
        }
    if (!found)
        Log::Warning("options: no quality level named '" + hedefgrafik + "', keeping " + RenderSettings::QualityName());
    // Has to follow the level change, since it reads the new level. From here on the steps also
    // run for an unknown name, so the loading screen is hidden either way.
    ForceShadowsByQuality();
    if (LoadingManager* lm = LoadingManager::i.get()) lm->Gizle();
    UIGuncelle();
}

void OptionsManager::On_GolgeClicked() {
    Prefs::Golge(!Prefs::Golge());
    // May take the click back: at quality level 0 or 1, turning shadows on stores true and this
    // call stores false again, so the button keeps its "off" look.
    ForceShadowsByQuality();
    UIGuncelle();
}

void OptionsManager::On_OptionsAADegistir(const std::string& aa) {
    int n = 0;
    const char* end = aa.data() + aa.size();
    auto [ptr, ec] = std::from_chars(aa.data(), end, n);
    // The whole text has to be a number: "4" passes, while "4x" stops at the x, short of the end,
    // and is refused. A number too large for int is refused through ec.
    if (ec != std::errc{} || ptr != end) {
        Log::Warning("options: anti-aliasing '" + aa + "' is not a number");
        return;
    }
    // Stored only if the renderer accepts it, so a refused value is not tried again at the next
    // start. The repaint then marks the value really in use.
    if (RenderSettings::SetAntiAliasing(n)) CachedPrefs::SetInt(PInt::opt_aa, n);
    UIGuncelle();
}

void OptionsManager::On_SensivitySlider() {
    engine::Slider* s = sldSensivitySlider.get();
    if (!s) return;
    // No clamping here; the range comes from the slider's own limits, which the panel builder sets
    // to SensMin and SensMax. Only the number beside the slider is refreshed, as nothing else
    // depends on it.
    Prefs::Sensivity(s->value());
    Put(txtSensivity, F2(s->value()));
}

void OptionsManager::On_SensivityResetClicked() {
    Prefs::Sensivity(1.0f);
    // The full refresh also moves the slider to 1, without triggering its handler.
    UIGuncelle();
}

void OptionsManager::ControlTypeDegistir(ControlTypes c) {
    Prefs::ControlType(c);
    UIGuncelle();
}

void OptionsManager::OnBtn180Toggle() {
    Prefs::btn180Enabled(!Prefs::btn180Enabled());
    UIGuncelle();
}

void OptionsManager::OnNickChanged() {
    // Stores the name at every change of the text, so closing the panel has nothing left to save.
    if (engine::InputField* f = txtNick.get()) Prefs::ServerNick(f->text());
}

void OptionsManager::On_OptionsPanelKapat() {
    // Takes the focus away first; Update would otherwise go on sending key presses to the hidden
    // field.
    if (engine::InputField* f = txtNick.get()) f->DeactivateInputField();
    if (engine::GameObject* p = PanelOptions.get()) p->SetActive(false);
}

void OptionsManager::Open() {
    if (engine::GameObject* p = PanelOptions.get()) {
        // Refreshed before it is shown, so settings changed elsewhere since the last visit appear
        // correctly from the first frame.
        UIGuncelle();
        // Over whatever the host canvas built after the panel (the menu's tiles and popups).
        gameObject().transform().SetAsLastSibling();
        p->SetActive(true);
    }
}

}  // namespace zelto
