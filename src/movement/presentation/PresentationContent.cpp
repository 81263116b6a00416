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
#include "platform/core/SceneLoader.h"
#include "platform/media/ContentName.h"
#include "shared/SessionLinks.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;
using engine::Json;

namespace {

// A clip name from content: plain names only (they become file names under content/audio).
bool ClipName(Fields& f, const char* key, std::string& out) {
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
    if (!g.get("soundName", out.soundName) || out.soundName.empty()) {
        engine::Log::Error(what + ": a sound needs a soundName");
        return false;
    }
    if (!ClipName(g, "soundClip", clip)) clip = out.soundName;
    out.soundClip = engine::AudioClips::Get(clip);
    g.get("soundVolume", out.soundVolume);
    g.get("soundPitch", out.soundPitch);
    g.get("soundLoop", out.soundLoop);
    g.Finish();
    return true;
}

Component* MakeAudioManager(GameObject& go, Fields& f) {
    std::vector<Sound> sounds;
    if (const Json* list = f.raw("listSounds")) {
        if (!list->is_array()) {
            engine::Log::Error(f.what() + ": field 'listSounds' must be an array");
        } else {
            for (size_t k = 0; k < list->size(); ++k) {
                Sound s;
                if (ReadSound((*list)[k], f.what() + ".listSounds[" + std::to_string(k) + "]", s))
                    sounds.push_back(std::move(s));
            }
        }
    } else {
        sounds = AudioManager::DefaultSounds();
    }
    return go.AddComponent<AudioManager>(std::move(sounds));
}

void Install() {
    auto reg = [](const char* type, ComponentRegistry::Factory fn) { ComponentRegistry::Register(type, std::move(fn)); };
    reg("CameraManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<CameraManager>();
        f.get("cam_fps", c->camFpsPath);
        f.get("cam_tps", c->camTpsPath);
        f.get("go_tpsmodel", c->tpsModelPath);
        f.get("go_fpseller", c->fpsArmsPath);
        f.get("go_fpsbicak", c->fpsKnifePath);
        f.get("rend_cape", c->capePath);
        f.get("rend_player", c->bodyPath);
        return c;
    });
    reg("TPSCameraHelper", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TPSCameraHelper>();
        f.get("carpan", c->carpan);
        f.get("carpan2", c->carpan2);
        return c;
    });
    reg("KnifeController", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<KnifeController>();
        f.get("knifePicsModelId", c->knifePicsModelId);
        f.get("bicakResimMode", c->bicakResimMode);
        f.get("materyal_index", c->materyal_index);
        f.get("modelHolder", c->modelHolderPath);
        f.get("PlayerMeshRenderer", c->playerMeshPath);
        return c;
    });
    reg("TpsCape", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TpsCape>();
        f.get("goCape", c->capePath);
        f.get("goPlayerEffect", c->playerEffectPath);
        f.get("itemBilgiCapeMaterials", c->capeMaterialsPath);
        return c;
    });
    reg("PlayerAudioControl",
        [](GameObject& go, Fields&) -> Component* { return go.AddComponent<PlayerAudioControl>(); });
    reg("AudioManager", MakeAudioManager);
    reg("AmbientAudioManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<AmbientAudioManager>();
        std::string clip = GameClips::Ambient;
        ClipName(f, "clip", clip);
        c->clip = engine::AudioClips::Get(clip);
        return c;
    });
    reg("SesTercihKontrol", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<SesTercihKontrol>();
        f.get("Player", c->playerPath);
        return c;
    });
    reg("GameCamera", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GameCamera>();
        f.get("panels", c->panelPaths);
        f.get("blurSortingOrder", c->blurSortingOrder);
        return c;
    });
    reg("CamAnim", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<CamAnim>();
        f.get("rotatingLeft", c->rotatingLeft);
        f.get("rotateAngle", c->rotateAngle);
        f.get("targetAngleDiff", c->targetAngleDiff);
        f.get("rotateSpeed", c->rotateSpeed);
        return c;
    });
    reg("RotateMenuCamera", [](GameObject& go, Fields&) -> Component* { return go.AddComponent<RotateMenuCamera>(); });
    reg("HeadBob", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<HeadBob>();
        f.get("strideLength", c->strideLength);
        f.get("bobHeight", c->bobHeight);
        f.get("bobSide", c->bobSide);
        f.get("fullSpeed", c->fullSpeed);
        f.get("landingDip", c->landingDip);
        f.get("landingTime", c->landingTime);
        return c;
    });
    reg("SpinPart", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<SpinPart>();
        f.get("axis", c->axis);
        f.get("degreesPerSecond", c->degreesPerSecond);
        return c;
    });
    reg("PlayerPresentation", [](GameObject& go, Fields& f) -> Component* {
        PresentationOptions o;
        f.get("tpsCameraPosition", o.tpsCameraPosition);
        ClipName(f, "movementClip", o.movementClip);
        f.get("movementVolume", o.movementVolume);
        f.get("ambient", o.ambient);
        ClipName(f, "ambientClip", o.ambientClip);
        f.get("music", o.music);
        ClipName(f, "musicClip", o.musicClip);
        auto* c = go.AddComponent<PlayerPresentation>();
        c->options = o;
        return c;
    });
}

void InstallLinks() {
    SessionLinks& links = SessionHooks();
    links.refreshKnife = [] {
        if (KnifeController* k = KnifeController::i.get()) k->Yenile();
    };
    links.playerAudioFadeOut = [](float seconds) {
        if (PlayerAudioControl* a = PlayerAudioControl::i.get()) a->FadeOut(seconds);
    };
    links.playerAudioDisable = [] {
        if (PlayerAudioControl* a = PlayerAudioControl::i.get()) a->DisableSound();
    };
}

}  // namespace

void RegisterPresentationContent() {
    static bool factories = false;
    if (!factories) {
        factories = true;
        Install();
    }
    InstallLinks();
}

void ResetPresentationForTests() {
    AmbientAudioManager::i.reset();
    AudioManager::i.reset();
    KnifeController::i.reset();
    PlayerAudioControl::i.reset();
    CameraManager::activeMode = CameraMode::Fps;
    GameCamera::ClearSources();
}

}  // namespace zelto
