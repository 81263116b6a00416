#include "platform/media/MediaComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"

namespace engine {

void RegisterMediaComponents() {
    static bool done = false;
    if (done) return;
    done = true;

    ComponentRegistry::Register("Animator", [](GameObject& go, Fields& f) -> Component* {
        auto* a = go.AddComponent<Animator>();
        if (const Json* c = f.raw("controller")) {
            if (c->is_string()) {
                a->controller(c->get<std::string>());
            } else if (c->is_object()) {
                a->controller(AnimatorController::Parse(*c, go.name, f.what()));
            } else {
                Log::Error(f.what() + ": 'controller' must be a controller name or a controller object");
            }
        }
        float speed = 1;
        if (f.get("speed", speed)) a->speed(speed);
        std::string mode;
        if (f.get("updateMode", mode)) {
            if (mode == "normal") a->updateMode(Animator::UpdateMode::Normal);
            else if (mode == "unscaled") a->updateMode(Animator::UpdateMode::UnscaledTime);
            else if (mode == "physics") a->updateMode(Animator::UpdateMode::AnimatePhysics);
            else Log::Error(f.what() + ": updateMode must be normal, unscaled or physics");
        }
        return a;
    });

    ComponentRegistry::Register("AudioSource", [](GameObject& go, Fields& f) -> Component* {
        auto* s = go.AddComponent<AudioSource>();
        std::string clip;
        if (f.get("clip", clip) && !clip.empty()) s->clip(clip);
        float v;
        bool b;
        if (f.get("volume", v)) s->volume(v);
        if (f.get("pitch", v)) s->pitch(v);
        if (f.get("loop", b)) s->loop(b);
        if (f.get("mute", b)) s->mute(b);
        f.get("playOnAwake", s->playOnAwake);
        f.get("spatial", s->spatial);
        return s;
    });

    ComponentRegistry::Register("VideoPlayer", [](GameObject& go, Fields& f) -> Component* {
        auto* p = go.AddComponent<VideoPlayer>();
        std::string s;
        if (f.get("clip", s) && !s.empty()) p->clip(s);
        if (f.get("url", s) && !s.empty()) p->url(s);
        double len;
        if (f.get("length", len)) p->length(len);
        f.get("loop", p->isLooping);
        f.get("playOnAwake", p->playOnAwake);
        f.get("playbackSpeed", p->playbackSpeed);
        return p;
    });
}

}  // namespace engine
