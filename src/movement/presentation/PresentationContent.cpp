/*
 * Makes the presentation components available to content data, and to other code through session
 * hooks. Install pairs each component name with a table of keys that says where a value goes; most
 * names use a plain table, while AudioManager and PlayerPresentation have factories that first
 * read a separate record. InstallLinks fills the hooks, which look up their target through a
 * static handle when called. RegisterPresentationContent runs both and can be called again.
 */
#include "movement/presentation/PresentationContent.h"

#include <string>
#include <vector>

#include "movement/presentation/AmbientAudioManager.h"
#include "movement/presentation/AudioManager.h"
#include "movement/presentation/CamAnim.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/GameCamera.h"
#include "movement/presentation/GameClips.h"
#include "movement/presentation/HeadBob.h"
#include "movement/presentation/KnifeController.h"
#include "movement/presentation/ModelParts.h"
#include "movement/presentation/PlayerAudioControl.h"
#include "movement/presentation/PlayerPresentation.h"
#include "movement/presentation/RotateMenuCamera.h"
#include "movement/presentation/SesTercihKontrol.h"
#include "movement/presentation/TPSCameraHelper.h"
#include "movement/presentation/TpsCape.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/FieldTable.h"
#include "platform/media/ContentName.h"
#include "shared/SessionLinks.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;
using engine::FieldKind;
using engine::FieldTable;
using engine::Json;
using engine::RegisterComponent;

namespace {

// A clip name from content: plain names only (they become file names under content/audio).
bool ClipName(Fields& f, const char* key, std::string& out) {
    // The value goes into a local first, so `out` changes only when the name is accepted. False
    // covers an absent field as well as a refused name, and in both cases the caller's default
    // survives.
    std::string v;
    if (!f.get(key, v)) return false;
    if (!engine::IsPlainContentName(v)) {
        engine::Log::Error(f.what() + ": field '" + key + "' is not a plain clip name: '" + v + "'");
        return false;
    }
    out = v;
    return true;
}

bool ReadSound(const Json& j, const std::string& what, Sound& out) {
    if (!j.is_object()) {
        engine::Log::Error(what + ": a sound must be an object");
        return false;
    }
    Fields g(j, what);
    std::string clip;
    // The name is the one required field. On false the caller drops the entry, which may be partly
    // filled by then.
    if (!g.get("soundName", out.soundName) || out.soundName.empty()) {
        engine::Log::Error(what + ": a sound needs a soundName");
        return false;
    }
    // Without an accepted soundClip the sound's own name is used: an entry with just the soundName
    // door asks AudioClips for door.
    if (!ClipName(g, "soundClip", clip)) clip = out.soundName;
    out.soundClip = engine::AudioClips::Get(clip);
    g.get("soundVolume", out.soundVolume);
    g.get("soundPitch", out.soundPitch);
    g.get("soundLoop", out.soundLoop);
    g.Finish();
    return true;
}

// A clip name field of any record.
template <class C>
FieldTable<C>& Clip(FieldTable<C>& t, const char* key, std::string C::*m) {
    // The result of ClipName can be ignored, because a refused name leaves the member as it was.
    // The table is returned so that further fields can be chained.
    return t.add(key, FieldKind::String, [m](Fields& f, const char* k, C& c) { ClipName(f, k, c.*m); });
}

void AudioManagerFields(FieldTable<std::vector<Sound>>& t) {
    t.add("listSounds", FieldKind::Other, [](Fields& f, const char* k, std::vector<Sound>& sounds) {
        // Three cases differ: with no list the default sounds are used, an empty array gives no
        // sounds at all, and a value of another type is logged and leaves the vector as it came.
        const Json* list = f.raw(k);
        if (!list) {
            sounds = AudioManager::DefaultSounds();
            return;
        }
        if (!list->is_array()) {
            engine::Log::Error(f.what() + ": field '" + k + "' must be an array");
            return;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            Sound s;
            // A bad entry is skipped and the others are kept. Its index goes into the error text,
            // so the second of three entries is reported under listSounds[1].
            if (ReadSound((*list)[i], f.what() + "." + k + "[" + std::to_string(i) + "]", s))
                sounds.push_back(std::move(s));
        }
    });
}

void Install() {
    {
        using C = CameraManager;
        // The string is the key used in content and the member beside it receives the path, so
        // their names can differ: cam_fps fills camFpsPath. Changing a key breaks existing
        // content, while renaming a member does not.
        RegisterComponent("CameraManager", FieldTable<C>()
                                               .path("cam_fps", &C::camFpsPath)
                                               .path("cam_tps", &C::camTpsPath)
                                               .path("go_tpsmodel", &C::tpsModelPath)
                                               .path("go_fpseller", &C::fpsArmsPath)
                                               .path("go_fpsbicak", &C::fpsKnifePath)
                                               .path("rend_cape", &C::capePath)
                                               .path("rend_player", &C::bodyPath));
    }
    RegisterComponent("TPSCameraHelper", FieldTable<TPSCameraHelper>()
                                             .add("carpan", &TPSCameraHelper::carpan)
                                             .add("carpan2", &TPSCameraHelper::carpan2));
    {
        using C = KnifeController;
        RegisterComponent("KnifeController", FieldTable<C>()
                                                 .add("knifePicsModelId", &C::knifePicsModelId)
                                                 .add("bicakResimMode", &C::bicakResimMode)
                                                 .add("materyal_index", &C::materyal_index)
                                                 .path("modelHolder", &C::modelHolderPath)
                                                 .path("PlayerMeshRenderer", &C::playerMeshPath));
    }
    RegisterComponent("TpsCape", FieldTable<TpsCape>()
                                     .path("goCape", &TpsCape::capePath)
                                     .path("goPlayerEffect", &TpsCape::playerEffectPath)
                                     .path("itemBilgiCapeMaterials", &TpsCape::capeMaterialsPath));
    // There are no keys to read: Start finds the controller and the audio source on the
    // component's own object.
    RegisterComponent("PlayerAudioControl", FieldTable<PlayerAudioControl>());
    {
        // The sound table is given to the constructor, so it is read before the component is added.
        FieldTable<std::vector<Sound>> t;
        AudioManagerFields(t);
        std::vector<engine::FieldInfo> info = t.Info();
        // The factory holds a copy of `t`, since the local table is gone by the time an object is
        // created. Each call fills a new vector and moves it into the constructor, so two
        // AudioManagers do not share a list.
        ComponentRegistry::Register(
            "AudioManager",
            [t](GameObject& go, Fields& f) -> Component* {
                std::vector<Sound> sounds;
                t.Read(sounds, f);
                return go.AddComponent<AudioManager>(std::move(sounds));
            },
            std::move(info));
    }
    RegisterComponent("AmbientAudioManager",
                      FieldTable<AmbientAudioManager>().add("clip", FieldKind::String,
                                                            [](Fields& f, const char* k, AmbientAudioManager& c) {
                                                                // Starting from this name means that AudioClips::Get
                                                                // still receives GameClips::Ambient when ClipName
                                                                // refuses the value.
                                                                std::string clip = GameClips::Ambient;
                                                                ClipName(f, k, clip);
                                                                c.clip = engine::AudioClips::Get(clip);
                                                            }));
    RegisterComponent("SesTercihKontrol", FieldTable<SesTercihKontrol>().path("Player", &SesTercihKontrol::playerPath));
    RegisterComponent("GameCamera", FieldTable<GameCamera>()
                                        .paths("panels", &GameCamera::panelPaths)
                                        .add("blurSortingOrder", &GameCamera::blurSortingOrder));
    RegisterComponent("CamAnim", FieldTable<CamAnim>()
                                     .add("rotatingLeft", &CamAnim::rotatingLeft)
                                     .add("rotateAngle", &CamAnim::rotateAngle)
                                     .add("targetAngleDiff", &CamAnim::targetAngleDiff)
                                     .add("rotateSpeed", &CamAnim::rotateSpeed));
    RegisterComponent("RotateMenuCamera", FieldTable<RotateMenuCamera>());
    RegisterComponent("HeadBob", FieldTable<HeadBob>()
                                     .add("strideLength", &HeadBob::strideLength)
                                     .add("bobHeight", &HeadBob::bobHeight)
                                     .add("bobSide", &HeadBob::bobSide)
                                     .add("fullSpeed", &HeadBob::fullSpeed)
                                     .add("landingDip", &HeadBob::landingDip)
                                     .add("landingTime", &HeadBob::landingTime));
    RegisterComponent(
        "SpinPart",
        FieldTable<SpinPart>().add("axis", &SpinPart::axis).add("degreesPerSecond", &SpinPart::degreesPerSecond));
    {
        // Read before the component is added: its Awake builds the rig from the options.
        using O = PresentationOptions;
        FieldTable<O> t;
        t.add("tpsCameraPosition", &O::tpsCameraPosition);
        Clip(t, "movementClip", &O::movementClip).add("movementVolume", &O::movementVolume).add("ambient", &O::ambient);
        Clip(t, "ambientClip", &O::ambientClip).add("music", &O::music);
        Clip(t, "musicClip", &O::musicClip);
        std::vector<engine::FieldInfo> info = t.Info();
        ComponentRegistry::Register(
            "PlayerPresentation",
            [t](GameObject& go, Fields& f) -> Component* {
                // A new record per object starts from the defaults in PresentationOptions, so a
                // refused movementClip leaves the name movement.
                O o;
                t.Read(o, f);
                auto* c = go.AddComponent<PlayerPresentation>();
                c->options = o;
                return c;
            },
            std::move(info));
    }
}

void InstallLinks() {
    SessionLinks& links = SessionHooks();
    links.refreshKnife = [] {
        // The handle is read at each call, not captured, so the hook follows whichever
        // KnifeController is current and does nothing when there is none.
        if (KnifeController* k = KnifeController::i.get()) k->Yenile();
    };
    links.playerAudioFadeOut = [](float seconds) {
        // A time of 0 or less makes FadeOut stop the sound at once.
        if (PlayerAudioControl* a = PlayerAudioControl::i.get()) a->FadeOut(seconds);
    };
    links.playerAudioDisable = [] {
        if (PlayerAudioControl* a = PlayerAudioControl::i.get()) a->DisableSound();
    };
}

}  // namespace

void RegisterPresentationContent() {
    static bool factories = false;
    // Component names are registered once per process, but the hooks are assigned on every call,
    // so hooks that were replaced or cleared in between are set again.
    if (!factories) {
        factories = true;
        Install();
    }
    InstallLinks();
}

void ResetPresentationForTests() {
    // Static state outlives the objects of one test, so it is cleared by hand here. Component
    // registrations and session hooks stay in place; the knife and player audio hooks then find an
    // empty handle and do nothing until a new component sets it.
    AmbientAudioManager::i.reset();
    AudioManager::i.reset();
    KnifeController::i.reset();
    PlayerAudioControl::i.reset();
    CameraManager::activeMode = CameraMode::Fps;
    GameCamera::ClearSources();
}

}  // namespace zelto
