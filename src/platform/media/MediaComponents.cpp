/*
 * Ties the JSON field names of three media components to their setters and public members.
 * RegisterMediaComponents builds one FieldTable per type and hands it to RegisterComponent under
 * the type's name. Entries name a setter, a plain member, or a custom reader for values that need
 * a choice or a check first.
 */
#include "platform/media/MediaComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/FieldTable.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"

namespace engine {
namespace {
// A name handed to the setter only when it is not empty.
template <class C>
typename FieldTable<C>::Reader NonEmpty(void (C::*set)(const std::string&)) {
    // The parameter type of set picks the const std::string& overload from among the clip
    // functions. An empty value makes no call, which matters for VideoPlayer: its clip and url
    // setters clear each other, so an empty url beside a clip would otherwise wipe the clip.
    return [set](Fields& f, const char* k, C& c) {
        std::string s;
        if (f.get(k, s) && !s.empty()) (c.*set)(s);
    };
}
}  // namespace

void RegisterMediaComponents() {
    static bool done = false;
    if (done) return;
    done = true;

    RegisterComponent(
        "Animator",
        FieldTable<Animator>()
            .add("controller", FieldKind::Other,
                 [](Fields& f, const char* k, Animator& a) {
                     // The raw value is taken because either a string or an object is accepted; a
                     // null pointer leaves the animator as it was.
                     const Json* c = f.raw(k);
                     if (!c) return;
                     if (c->is_string()) a.controller(c->get<std::string>());
                     else if (c->is_object())
                         a.controller(AnimatorController::Parse(*c, a.gameObject().name, f.what()));
                     else Log::Error(f.what() + ": 'controller' must be a controller name or a controller object");
                 })
            .set("speed", &Animator::speed)
            .add("updateMode", FieldKind::Choice, [](Fields& f, const char* k, Animator& a) {
                // An unknown mode is logged and no setter is called, so the animator keeps the
                // mode it had.
                std::string mode;
                if (!f.get(k, mode)) return;
                if (mode == "normal") a.updateMode(Animator::UpdateMode::Normal);
                else if (mode == "unscaled") a.updateMode(Animator::UpdateMode::UnscaledTime);
                else if (mode == "physics") a.updateMode(Animator::UpdateMode::AnimatePhysics);
                else Log::Error(f.what() + ": updateMode must be normal, unscaled or physics");
            }));

    RegisterComponent("AudioSource", FieldTable<AudioSource>()
                                         .add("clip", FieldKind::String, NonEmpty<AudioSource>(&AudioSource::clip))
                                         .set("volume", &AudioSource::volume)
                                         .set("pitch", &AudioSource::pitch)
                                         .set("loop", &AudioSource::loop)
                                         .set("mute", &AudioSource::mute)
                                         .add("playOnAwake", &AudioSource::playOnAwake)
                                         .add("spatial", &AudioSource::spatial));

    // loop maps to the isLooping member, and length goes through its setter, which turns zero,
    // negative or non-finite values into 0, meaning no override.
    RegisterComponent("VideoPlayer", FieldTable<VideoPlayer>()
                                         .add("clip", FieldKind::String, NonEmpty<VideoPlayer>(&VideoPlayer::clip))
                                         .add("url", FieldKind::String, NonEmpty<VideoPlayer>(&VideoPlayer::url))
                                         .set("length", &VideoPlayer::length)
                                         .add("loop", &VideoPlayer::isLooping)
                                         .add("playOnAwake", &VideoPlayer::playOnAwake)
                                         .add("playbackSpeed", &VideoPlayer::playbackSpeed));
}

}  // namespace engine
