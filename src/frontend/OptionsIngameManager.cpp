/*
 * Runs the in-game pause and options panel. Awake publishes the instance through `i`, GameState
 * and the session links, and registers the named handlers the widgets call; Start loads the sound
 * switches and hides the panel. The toggle and reset handlers write Prefs and then let UIGuncelle
 * redraw from it. ShowOptions and HideOptions are a pair around the controls, the knife's animator
 * and Pause, which alone changes the clock here. Widget handles may be empty and are then skipped,
 * so a scene can wire just some of them.
 */
#include "frontend/OptionsIngameManager.h"

#include <cmath>
#include <cstdio>

#include "frontend/LanguageSystem.h"
#include "movement/ControlTypesManager.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/AmbientAudioManager.h"
#include "movement/presentation/KnifeController.h"
#include "movement/presentation/SesTercihKontrol.h"
#include "movement/presentation/SoundSwitches.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/EnumNames.h"
#include "shared/GameState.h"
#include "session/MinimapManager.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Color;
using engine::Log;

namespace {

// 1 becomes "1.00". The longest float would need 43 characters; snprintf cuts the text at 31 and
// still terminates it, so an absurd stored value can be logged.
std::string F2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

void Put(const OptionsIngameManager::TextRef& t, const std::string& s) {
    if (t) t->text(s);
}

void Paint(const OptionsIngameManager::ImageRef& im, Color c) {
    if (im) im->color(c);
}

// Keeps the image's colour, with another opacity.
void Fade(engine::Image& im, float alpha) {
    Color c = im.color();
    c.a = alpha;
    im.color(c);
}

// Prefers the body the game manager holds and searches by tag when there is no manager or its
// handle is empty. May return null.
engine::Rigidbody* PlayerBody() {
    if (GameManager* gm = GameState::gameManagerSingle.get())
        if (engine::Rigidbody* rb = gm->m_playerRigidBody.get()) return rb;
    engine::GameObject* p = engine::GameObject::FindWithTag("Player");
    return p ? p->GetComponent<engine::Rigidbody>() : nullptr;
}

const Color kWhite{1, 1, 1, 1};
const Color kWhiteHalf{1, 1, 1, 0.5f};
const Color kWhite20{1, 1, 1, 0.2f};

}  // namespace

OptionsIngameManager::Hooks& OptionsIngameManager::hooks() {
    // One set for the whole process, so hooks filled in once outlive the panel of any single
    // scene.
    static Hooks h;
    return h;
}

void OptionsIngameManager::CheckStoredValues() {
    // The stored values are outside input (a restored save, a hand-edited store): what is not a
    // number or beyond the slider is replaced, with a line saying so.
    const float sens = Prefs::Sensivity();
    // Has to be the first test: every comparison with NaN is false, so NaN would slip through both
    // range checks. Infinity also ends up here and becomes 1 instead of being clamped. Otherwise
    // 0.05 becomes 1 and 7.5 becomes 5.
    if (!std::isfinite(sens)) {
        Log::Warning("options: stored sensitivity is not a number, using 1");
        Prefs::Sensivity(1.0f);
    } else if (sens < 0.1f) {
        Prefs::Sensivity(1.0f);
    } else if (sens > SensMax) {
        Log::Warning("options: stored sensitivity " + F2(sens) + " is above " + F2(SensMax) + ", clamped");
        Prefs::Sensivity(SensMax);
    }
    // The lower limit here is 10, not the slider's FovMin of 50: a stored 5 becomes 60, 200
    // becomes 120, and 30 is kept.
    const float fov = Prefs::Fov();
    if (!std::isfinite(fov)) {
        Log::Warning("options: stored field of view is not a number, using 60");
        Prefs::Fov(60.0f);
    } else if (fov < 10.0f) {
        Prefs::Fov(60.0f);
    } else if (fov > FovMax) {
        Log::Warning("options: stored field of view " + F2(fov) + " is above " + F2(FovMax) + ", clamped");
        Prefs::Fov(FovMax);
    }
}

void OptionsIngameManager::Awake() {
    i = this;
    GameState::OptionsInGame(engine::Handle<OptionsIngameManager>(this));
    CheckStoredValues();

    SessionLinks& links = GameManager::Links();
    // The links go through the static `i` instead of capturing `this`, so once the handle is empty
    // they answer false or do nothing.
    links.optionsShowing = [] { return i && i->isShowing; };
    links.closeOptions = [] {
        if (i) i->HideOptions();
    };
    links.optionsRefreshHideGui = [] {
        if (i) i->HideGuiGuncelle();
    };

    using engine::UI;
    auto reg = [this](const char* name, void (OptionsIngameManager::*fn)()) {
        UI::RegisterHandler(name, std::function<void()>([this, fn] { (this->*fn)(); }), this);
    };
    reg("ShowOptions", &OptionsIngameManager::ShowOptions);
    reg("HideOptions", &OptionsIngameManager::HideOptions);
    reg("OnBtn180Toggle", &OptionsIngameManager::OnBtn180Toggle);
    reg("On_HideGuiToggle", &OptionsIngameManager::On_HideGuiToggle);
    reg("On_SensivitySlider", &OptionsIngameManager::On_SensivitySlider);
    reg("On_SensivityResetClicked", &OptionsIngameManager::On_SensivityResetClicked);
    reg("On_FovSlider", &OptionsIngameManager::On_FovSlider);
    reg("On_FovResetClicked", &OptionsIngameManager::On_FovResetClicked);
    reg("OnFxClicked", &OptionsIngameManager::OnFxClicked);
    reg("OnMusicClicked", &OptionsIngameManager::OnMusicClicked);
    reg("OnBackToMenuClicked", &OptionsIngameManager::OnBackToMenuClicked);
    // The scheme buttons bind {"handler": "ControlTypeDegistir", "arg": <scheme number or name>}.
    UI::RegisterHandler("ControlTypeDegistir", UI::Handler([this](const engine::UICall& c) {
        // Stays Standart when the argument is missing, of another type, or a name ParseEnum does
        // not know.
        ControlTypes t = ControlTypes::Standart;
        if (c.arg.is_number_integer()) t = static_cast<ControlTypes>(c.arg.get<int>());
        else if (c.arg.is_string()) {
            if (auto parsed = ParseEnum<ControlTypes>(c.arg.get<std::string>())) t = *parsed;
        }
        ControlTypeDegistir(t);
    }), this);
}

void OptionsIngameManager::Start() {
    // The code-set captions follow a change of language.
    languageListener_ = LanguageSystem::LanguageChanged().Add([this] { SetToggleCaptions(); });
    CheckStoredValues();
    GuiButtonColours();
    if (engine::GameObject* p = PanelOptionsIngame.get()) {
        p->SetActive(false);
        p->transform().localPosition(engine::Vector3{});
        // Besides the hidden panel's widgets, this applies the stored field of view to the cameras
        // and the hide-GUI choice to the scene, before the panel is first opened.
        UIGuncelle();
    }
    Put(txtNickPh, Prefs::ServerNick());
    // Both switches must be loaded before SaveSound, which writes both back; otherwise the default
    // `true` would replace a stored "False".
    b_music = SoundNotOff(PString::b_music);
    b_fx = SoundNotOff(PString::b_fx);
    SaveSound();
    if (tps_button_disabled) {
        if (engine::GameObject* b = btnCameraToggle.get()) {
            // The zero scale keeps the button invisible even if something activates the object
            // again.
            b->transform().localScale(engine::Vector3{0, 0, 0});
            b->SetActive(false);
        }
    }
    ShowPictures();
}

void OptionsIngameManager::OnDestroy() {
    // -1 means Start never ran, so there is no listener to remove.
    if (languageListener_ >= 0) LanguageSystem::LanguageChanged().Remove(languageListener_);
    if (paused_) Pause(false);
    // If a newer panel has already taken over `i`, the handle and the links are its own and must
    // stay.
    if (i.get() == this) {
        i.reset();
        GameState::OptionsInGame(nullptr);
        SessionLinks& links = GameManager::Links();
        links.optionsShowing = nullptr;
        links.closeOptions = nullptr;
        links.optionsRefreshHideGui = nullptr;
    }
}

void OptionsIngameManager::Update() {
    // Closing works at any time, opening just after the game has started.
    if (!engine::Input::IsMobilePlatform() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (isShowing) HideOptions();
        else if (GameState::gameStarted) ShowOptions();
    }
    if (Prefs::SelectedAvatar() != avatarShown_) ShowPictures();
}

// A manager wired to this panel wins over the global one. Null when neither exists, so callers
// check.
ControlTypesManager* OptionsIngameManager::Controls() const {
    if (ControlTypesManager* c = ctm.get()) return c;
    return ControlTypesManager::i.get();
}

// Reads the angle from Prefs, so a new value must be stored before this is called. The search for
// the third-person camera climbs from the camera's parent and stops at the first CameraManager.
void OptionsIngameManager::ApplyFov() {
    engine::Camera* cam = FovCamera.get();
    if (!cam) return;
    cam->fieldOfView = Prefs::Fov();
    // The third-person camera sees with the same angle, so the view does not jump on a switch.
    for (engine::Transform* t = cam->transform().parent(); t; t = t->parent())
        if (CameraManager* cm = t->gameObject().GetComponent<CameraManager>()) {
            if (engine::GameObject* tps = cm->cam_tps.get())
                if (auto* c = tps->GetComponent<engine::Camera>(); c && c != cam) c->fieldOfView = Prefs::Fov();
            break;
        }
}

// Redraws everything from the stored values; handlers call it after they have written theirs. It
// also reaches outside the panel, through ApplyFov and HideGuiGuncelle.
void OptionsIngameManager::UIGuncelle() {
    const float sens = Prefs::Sensivity();
    Put(txtSensivity, F2(sens));
    // Without notifying: a stored value outside the slider's range is shown at the end of the
    // range, not written back.
    if (engine::Slider* s = sldSensivitySlider.get()) s->SetValueWithoutNotify(sens);
    if (engine::Slider* s = sldFovSlider.get()) s->SetValueWithoutNotify(Prefs::Fov());
    Put(txtFovVal, F2(Prefs::Fov()));
    ApplyFov();
    Paint(iControlBoth, renkAktif);
    Paint(iControlJoystick, renkAktif);
    Paint(iControlTap, renkAktif);
    const bool on180 = Prefs::btn180Enabled();
    Paint(i180Btn, on180 ? renkAktif : renkPasif2);
    const bool hide = Prefs::HideGuiEnabled();
    Paint(iHideGuiBtn, hide ? renkAktif : renkPasif2);
    SetToggleCaptions();
    HideGuiGuncelle();
}

// Kept apart from UIGuncelle so that a language change renews just these two texts.
void OptionsIngameManager::SetToggleCaptions() {
    Put(t180Btn, Prefs::btn180Enabled() ? Tr("txt180On", "180 On") : Tr("txt180Off", "180 Off"));
    Put(tHideGuiBtn, Prefs::HideGuiEnabled() ? Tr("txtHideGuiOn", "Hide GUI On") : Tr("txtHideGuiOff", "Hide GUI Off"));
}

void OptionsIngameManager::Pause(bool on) {
    // A second Pause(true) would save the stopped clock's 0 as the scale to restore, and the game
    // would never resume. The guard also makes Pause(false) harmless when nothing is paused.
    if (on == paused_) return;
    paused_ = on;
    GameState::Paused = on;
    // Game time stands still: no physics step moves the player, the run timer and the arms
    // stop, the view does not turn. The scale before (a portal's slow motion) comes back after.
    if (on) {
        // With slow motion at 0.5, opening saves 0.5 and sets 0, and closing sets 0.5 again.
        scaleBefore_ = engine::Time::timeScale();
        engine::Time::timeScale(0.0f);
    } else {
        engine::Time::timeScale(scaleBefore_);
    }
}

void OptionsIngameManager::ShowOptions() {
    if (!GameState::gameStarted) return;
    isShowing = true;
    // Refreshed before the panel becomes visible, so it never appears with old values.
    UIGuncelle();
    if (engine::GameObject* p = PanelOptionsIngame.get()) p->SetActive(true);
    // HideOptions undoes these steps: Reload for the controls, enabled(true) for the animator,
    // Pause(false) for the clock.
    if (ControlTypesManager* c = Controls()) c->DisableAll();
    if (KnifeController* k = KnifeController::i.get())
        if (engine::Animator* a = k->PlayerAnimator.get()) a->enabled(false);
    Pause(true);
}

// Does not ask whether the panel is open: the closeOptions link can call it at any time, and then
// the nickname, controls and cursor steps run all the same.
void OptionsIngameManager::HideOptions() {
    isShowing = false;
    if (engine::GameObject* p = PanelOptionsIngame.get()) p->SetActive(false);
    if (ControlTypesManager* c = Controls()) c->Reload();
    if (GameState::gameStarted)
        if (engine::Rigidbody* rb = PlayerBody()) rb->isKinematic(false);
    if (KnifeController* k = KnifeController::i.get())
        if (engine::Animator* a = k->PlayerAnimator.get()) a->enabled(true);
    Pause(false);
    // Reloads once more after 0.1 s. Controls() is asked again at that moment, so a manager that
    // appeared in between is the one reloaded.
    Invoke(
        [this] {
            if (ControlTypesManager* c = Controls()) c->Reload();
        },
        0.1f, "reloadControls");

    // Without a wired nickname field the stored name is kept. The name is then read back from
    // Prefs, so the scoreboard shows what was really stored.
    if (engine::InputField* f = txtNick.get()) Prefs::ServerNick(f->text());
    const std::string nick = Prefs::ServerNick();
    Log::Info("new nick: " + nick);
    const Hooks& h = hooks();
    // A missing roomConnected hook counts as connected; a hook that returns false holds the
    // message back.
    if (h.sendPlayerInfo && (!h.roomConnected || h.roomConnected())) h.sendPlayerInfo();
    if (ScoreBoardManager* sb = ScoreBoardManager::i.get())
        if (sb->txtScoreboardNick) sb->txtScoreboardNick->text(nick);
    engine::Input::cursorLocked(true);
    engine::Input::cursorVisible(false);
}

// Stored first, because HideOptions reloads the controls. Choosing a scheme therefore also closes
// the panel and ends the pause.
void OptionsIngameManager::ControlTypeDegistir(ControlTypes c) {
    Prefs::ControlType(c);
    Log::Info("Prefs.ControlType: " + EnumToString(c));
    UIGuncelle();
    HideOptions();
}

void OptionsIngameManager::OnBtn180Toggle() {
    Prefs::btn180Enabled(!Prefs::btn180Enabled());
    UIGuncelle();
}

void OptionsIngameManager::On_HideGuiToggle() {
    Prefs::HideGuiEnabled(!Prefs::HideGuiEnabled());
    UIGuncelle();
}

void OptionsIngameManager::On_SensivitySlider() {
    engine::Slider* s = sldSensivitySlider.get();
    if (!s) return;
    // Writes the store and the number directly; a full UIGuncelle would only set the slider to the
    // value it just reported.
    Prefs::Sensivity(s->value());
    Put(txtSensivity, F2(s->value()));
}

void OptionsIngameManager::On_SensivityResetClicked() {
    Prefs::Sensivity(1.0f);
    UIGuncelle();
}

void OptionsIngameManager::On_FovSlider() {
    engine::Slider* s = sldFovSlider.get();
    if (!s) return;
    // Must come before ApplyFov, which takes the angle from Prefs and not from the slider.
    Prefs::Fov(s->value());
    ApplyFov();
    Put(txtFovVal, F2(s->value()));
}

void OptionsIngameManager::On_FovResetClicked() {
    Prefs::Fov(60.0f);
    UIGuncelle();
}

// Brings icons, stored strings, ambient music and the player's effects source in line with b_music
// and b_fx. It always handles both, so the two flags must be valid whichever one changed.
void OptionsIngameManager::SaveSound() {
    Paint(iMusic, b_music ? kWhite : kWhiteHalf);
    Paint(iFx, b_fx ? kWhite : kWhiteHalf);
    CachedPrefs::SetString(PString::b_music, b_music ? "True" : "False");
    CachedPrefs::SetString(PString::b_fx, b_fx ? "True" : "False");
    if (AmbientAudioManager* a = AmbientAudioManager::i.get()) {
        if (b_music) a->PlayClip();
        else a->StopClip();
    } else {
        Log::Info("AmbientAudioManager.i null");
    }
    // The effects switch acts on the AudioSource found on the player object itself; sources on its
    // children are not touched here.
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    engine::AudioSource* fx = player ? player->GetComponent<engine::AudioSource>() : nullptr;
    if (fx) fx->enabled(b_fx);
    else Log::Info("OptionsIngameManager: no sound source on the player for the effects");
}

void OptionsIngameManager::OnFxClicked() {
    b_fx = !b_fx;
    SaveSound();
}

void OptionsIngameManager::OnMusicClicked() {
    b_music = !b_music;
    SaveSound();
    // The scene's own music follows the switch at once (its switch applies when enabled).
    for (SesTercihKontrol* s : engine::GameObject::FindObjectsOfType<SesTercihKontrol>(false)) {
        s->enabled(false);
        s->enabled(true);
    }
    if (hooks().refreshMenuMusic) hooks().refreshMenuMusic();
}

void OptionsIngameManager::OnBackToMenuClicked() {
    // The menu must not inherit a stopped clock.
    Pause(false);
    if (hooks().showLoading) hooks().showLoading(Tr("txtLoadingMenu", "Loading menu, please wait."));
    engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
}

// On the three named maps the first button is made faint even while the GUI is hidden. The others
// are painted only while it is shown, so hidden ones keep the opacity they have.
void OptionsIngameManager::GuiButtonColours() {
    const std::string map = GameState::ServerMapIsim();
    if ((map == "Speedrun-Starlight" || map == "Speedrun-Careful" || map == "Surf-Deep") && !guiButtonImages.empty())
        Paint(guiButtonImages.front(), kWhite20);
    if (!Prefs::HideGuiEnabled())
        for (const ImageRef& im : guiButtonImages) Paint(im, kWhite20);
}

// Also called through the session link, so it must work while the panel is closed.
void OptionsIngameManager::HideGuiGuncelle() {
    const bool hide = Prefs::HideGuiEnabled();
    for (const ObjRef& go : hideGuiObjectss)
        if (go) go->SetActive(!hide);
    for (const ImageRef& im : hideGuiImages)
        if (im) Fade(*im, hide ? 0.0f : 0.15f);
    // The label still reading "nickname" is taken as offline play. The two panels are only
    // switched off here, never on again.
    if (txtKingKose && txtKingKose->text() == "nickname") {
        Log::Info("HideGuiGuncelle offline mod");
        if (pnlKingKose) pnlKingKose->SetActive(false);
        if (pnlKingOrta) pnlKingOrta->SetActive(false);
    }
    if (!hide)
        if (MinimapManager* m = MinimapManager::i.get()) m->SetMinimapStatus(true);
    // Runs after the fades on purpose: with the GUI shown, an image in both lists ends at opacity
    // 0.2 instead of 0.15.
    GuiButtonColours();
}

void OptionsIngameManager::ShowPictures() {
    // Remembered even when the index has no picture; otherwise Update would see a difference and
    // call this every frame. The initial -2 makes the two differ until the first call.
    avatarShown_ = Prefs::SelectedAvatar();
    const std::string flag = Prefs::SelectedFlag();
    if (flagImage && !flag.empty()) flagImage->sprite(flag);
    if (avatarImage && avatarShown_ >= 0 && static_cast<size_t>(avatarShown_) < avatarImages.size())
        avatarImage->sprite(avatarImages[static_cast<size_t>(avatarShown_)]);
}

void OptionsIngameManager::ResetForTests() {
    i.reset();
    tps_button_disabled = true;
    hooks() = Hooks{};
}

}  // namespace zelto
