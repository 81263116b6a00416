// The named sound table, the music/effects switches of a scene's sources and the ambient sound,
// with the two readings of a missing preference.
#include <optional>

#include "PresentationFixture.h"
#include "movement/presentation/AmbientAudioManager.h"
#include "movement/presentation/AudioManager.h"
#include "movement/presentation/SesTercihKontrol.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/media/AudioSource.h"

using namespace prestest;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using zelto::AudioManager;
using zelto::CachedPrefs;
using zelto::PString;
using zelto::Sound;

namespace {

// A stored text, or nothing for a preference never written.
struct Stored {
    // Added to the checks' messages, so a failure inside the loop tells which state caused it.
    const char* label;
    // No value means the key was never written, which is a different case from a stored empty
    // text.
    std::optional<std::string> text;
};
// Just two texts are exact answers: "True" and "False". The other four tell the two readings
// apart: the sound table stays off for a missing, lower-case, empty or other value, while the
// scene's switches stay on for all of them.
const Stored kStates[] = {{"missing", std::nullopt}, {"True", "True"},     {"False", "False"},
                          {"lower true", "true"},    {"empty", std::string()}, {"other", "1"}};

// Deleting the key for the missing state matters in the loops, where the value from the round
// before would otherwise remain. Deletion takes the key as text, so the enumerator is turned into
// its name.
void Store(PString key, const std::optional<std::string>& v) {
    if (v) CachedPrefs::SetString(key, *v);
    else CachedPrefs::DeleteKey(EnumName(key));
}

// The clip is silent, lasts two seconds and bears the sound's name, which lets a test tell from
// the clip which record a source belongs to.
Sound Rec(const std::string& name, float volume = 1, float pitch = 1, bool loop = false) {
    Sound s;
    s.soundName = name;
    s.soundClip = AudioClip::Silent(name, 2.0f);
    s.soundVolume = volume;
    s.soundPitch = pitch;
    s.soundLoop = loop;
    return s;
}

}  // namespace

class SoundTableTest : public PresentationFixture {
protected:
    // The tests address the records by position: 0 is the looping song, 1 has a raised pitch, and
    // 2 and 3 share the name "claim" to show which of them a lookup picks. Each call makes a new
    // object with its own table.
    AudioManager* Table() {
        GameObject* go = GameObject::Create("Sounds");
        return go->AddComponent<AudioManager>(std::vector<Sound>{
            Rec("menusong", 0.8f, 1.0f, true), Rec("caseopen", 0.7f, 1.2f), Rec("claim"), Rec("claim", 0.2f)});
    }
};

// The sources are checked before any frame has run, so they must exist as soon as the component
// has been added.
TEST_F(SoundTableTest, EachRecordGetsASourceWithItsSettings) {
    AudioManager* t = Table();
    ASSERT_EQ(t->gameObject().GetComponents<AudioSource>().size(), 4u);
    AudioSource* song = t->listSounds[0].soundSource.get();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->clip()->name, "menusong");
    EXPECT_FLOAT_EQ(song->volume(), 0.8f);
    EXPECT_TRUE(song->loop());
    EXPECT_FLOAT_EQ(t->listSounds[1].soundSource->pitch(), 1.2f);
    // Frames are run so that a source which starts by itself would have had the chance to do so.
    Frames(2);
    for (auto* s : t->gameObject().GetComponents<AudioSource>()) EXPECT_FALSE(s->isPlaying()) << "nothing plays by itself";
    EXPECT_EQ(AudioManager::i.get(), t);
}

// Runs all six stored states through a fresh table. Only the exact text "True" lets either kind of
// sound play.
TEST_F(SoundTableTest, MusicAndEffectsPlayOnlyOnAnExplicitTrue) {
    for (const auto& st : kStates) {
        Store(PString::b_music, st.text);
        Store(PString::b_fx, st.text);
        AudioManager* t = Table();
        Frames(1);
        // The first half guards the second: a missing preference has no text to compare.
        const bool on = st.text && *st.text == "True";
        t->soundMusic("menusong");
        EXPECT_EQ(t->listSounds[0].soundSource->isPlaying(), on) << st.label;
        t->soundSfx("claim");
        EXPECT_EQ(t->listSounds[2].soundSource->isPlaying(), on) << st.label;
        EXPECT_FALSE(t->listSounds[3].soundSource->isPlaying()) << "only the first record of a name";
        // The stop is called in the rounds where nothing played too, so stopping a silent sound
        // must do no harm.
        t->soundStop("menusong");
        t->soundStop("claim");
        EXPECT_FALSE(t->listSounds[0].soundSource->isPlaying());
        EXPECT_FALSE(t->listSounds[2].soundSource->isPlaying());
        // The old table is destroyed and given a frame to go, so the next round starts with just
        // its own.
        engine::GameObject::Destroy(&t->gameObject());
        Frames(1);
    }
}

// Both calls name the same record. The method that is called decides which switch counts, and the
// record itself carries no kind.
TEST_F(SoundTableTest, MusicUsesTheMusicSwitchAndEffectsTheEffectsSwitch) {
    CachedPrefs::SetString(PString::b_music, "True");
    CachedPrefs::SetString(PString::b_fx, "False");
    AudioManager* t = Table();
    t->soundSfx("caseopen");
    EXPECT_FALSE(t->listSounds[1].soundSource->isPlaying());
    t->soundMusic("caseopen");
    EXPECT_TRUE(t->listSounds[1].soundSource->isPlaying());
}

TEST_F(SoundTableTest, ANameNoRecordBearsDoesNothing) {
    // Music is switched on so that the unknown song name, and not the preference, is what keeps
    // the music call quiet.
    CachedPrefs::SetString(PString::b_music, "True");
    AudioManager* t = Table();
    // The backend's play calls are counted before and after, which would also catch a wrong record
    // being started.
    const size_t plays = audio().Count(engine::NullAudioBackend::Call::Play);
    t->soundMusic("nosuchsong");
    t->soundSfx("nosuchsound");
    t->soundStop("nosuchsound");
    EXPECT_EQ(audio().Count(engine::NullAudioBackend::Call::Play), plays);
}

// Reading must leave no trace. If the table cached an empty text for a missing key, a later reader
// that supplies its own default would get that text in place of the default.
TEST_F(SoundTableTest, ReadingAMissingPreferenceStoresNothing) {
    AudioManager* t = Table();
    t->soundMusic("menusong");
    EXPECT_FALSE(CachedPrefs::HasKey("b_music"));
    // A later reader with the menus' rule still sees "missing", not a cached empty text.
    EXPECT_NE(CachedPrefs::GetString(PString::b_music, "True"), "");
}

TEST_F(SoundTableTest, ContentListsSoundsAndRejectsBadOnes) {
    // The three records cover a good one, one whose clip name is a path, and one with no name. The
    // second is kept with its clip replaced, the third is dropped, so two remain.
    BuildScene({{"objects",
                 {{{"name", "Sounds"},
                   {"components",
                    {{{"type", "AudioManager"},
                      {"listSounds",
                       {{{"soundName", "menusong"}, {"soundVolume", 0.5}, {"soundLoop", true}},
                        {{"soundName", "x"}, {"soundClip", "../../etc/passwd"}},
                        {{"soundClip", "claim"}}}}}}}}}}});
    auto* t = GameObject::Find("Sounds")->GetComponent<AudioManager>();
    ASSERT_EQ(t->listSounds.size(), 2u) << "a record without a name is dropped";
    EXPECT_EQ(t->listSounds[0].soundClip->name, "menusong");
    EXPECT_FLOAT_EQ(t->listSounds[0].soundVolume, 0.5f);
    EXPECT_EQ(t->listSounds[1].soundClip->name, "x") << "a clip name that is not plain falls back to the sound's name";
    EXPECT_TRUE(engine::Log::Contains("is not a plain clip name"));
    EXPECT_TRUE(engine::Log::Contains("a sound needs a soundName"));

    // Without a list the table is the game's own.
    BuildScene({{"objects", {{{"name", "Sounds"}, {"components", {{{"type", "AudioManager"}}}}}}}}, "other");
    // The scene named "other" holds a new object of the same name, so the table is looked up again
    // and the earlier pointer is left alone.
    auto* d = GameObject::Find("Sounds")->GetComponent<AudioManager>();
    for (const char* n : {"menusong", "caseopen", "claim"}) EXPECT_NE(d->Find(n), nullptr) << n;
}

// The opposite reading to the table's: of the six states only the exact text "False" turns a
// source off, so five leave it on.
TEST_F(SoundTableTest, TheSwitchesTurnOffOnlyOnAnExplicitFalse) {
    for (const auto& st : kStates) {
        Store(PString::b_music, st.text);
        Store(PString::b_fx, st.text);
        // The scene is built after the preferences are stored, because the switches read them as
        // they come on with the player.
        GameScene();
        GameObject& musicGo = child("GameMusic");
        auto* music = musicGo.GetComponent<AudioSource>();
        auto* fx = playerObject().GetComponent<AudioSource>();
        const bool on = !(st.text && *st.text == "False");
        EXPECT_EQ(music->enabled(), on) << st.label;
        // Switching music off shows in two places, the disabled source and a volume of zero, and
        // switching it on must set both back.
        EXPECT_FLOAT_EQ(music->volume(), on ? 1.0f : 0.0f) << st.label;
        EXPECT_EQ(music->isPlaying(), on) << st.label;
        EXPECT_EQ(fx->enabled(), on) << st.label;
    }
}

TEST_F(SoundTableTest, MusicAndEffectsSwitchesAreSeparate) {
    struct Case {
        const char *music, *fx;
    };
    // The two values are opposite in each round, so code that read the wrong key, or one key for
    // both sources, would fail.
    for (const Case k : {Case{"False", "True"}, Case{"True", "False"}}) {
        SCOPED_TRACE(testing::Message() << "music " << k.music << ", fx " << k.fx);
        Store(PString::b_music, std::string(k.music));
        Store(PString::b_fx, std::string(k.fx));
        GameScene();
        auto* music = child("GameMusic").GetComponent<AudioSource>();
        auto* fx = playerObject().GetComponent<AudioSource>();
        EXPECT_EQ(music->enabled(), std::string(k.music) == "True");
        EXPECT_EQ(fx->enabled(), std::string(k.fx) == "True");
    }
}

// The switches act when they are enabled and do not watch the preferences, so a change takes
// effect only after they have been turned off and on.
TEST_F(SoundTableTest, TheSwitchesAreReadAgainEachTimeTheyAreEnabled) {
    GameScene();
    auto* switches = child("GameMusic").GetComponent<zelto::SesTercihKontrol>();
    auto* music = child("GameMusic").GetComponent<AudioSource>();
    auto* fx = playerObject().GetComponent<AudioSource>();
    ASSERT_TRUE(music->enabled());
    CachedPrefs::SetString(PString::b_music, "False");
    CachedPrefs::SetString(PString::b_fx, "False");
    EXPECT_TRUE(music->enabled()) << "nothing changes until the switches run";
    // This pair stands for one new reading. Enabling a component that is already enabled would be
    // no change, hence the step off first.
    switches->enabled(false);
    switches->enabled(true);
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(fx->enabled());
    // The way back is tested too, since a disabled source must be enabled again and its volume
    // raised from zero.
    CachedPrefs::SetString(PString::b_music, "True");
    CachedPrefs::SetString(PString::b_fx, "True");
    switches->enabled(false);
    switches->enabled(true);
    EXPECT_TRUE(music->enabled());
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_TRUE(fx->enabled());
}

// Nothing is stored here, so the two readings meet in one scene: the table wants an explicit
// "True" and stays silent, while the scene's switch wants an explicit "False" and leaves its music
// playing.
TEST_F(SoundTableTest, NeverStoredMusicPlaysNoTableMusicButKeepsTheSceneMusicOn) {
    GameScene();
    AudioManager* t = Table();
    t->soundMusic("menusong");
    EXPECT_FALSE(t->listSounds[0].soundSource->isPlaying());
    EXPECT_TRUE(child("GameMusic").GetComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundTableTest, TheAmbientSoundPlaysOnTheMainCamerasSource) {
    GameScene();
    auto* amb = zelto::AmbientAudioManager::i.get();
    ASSERT_NE(amb, nullptr);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* src = cam->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    // The manager must use the very source found on the main camera. Comparing the pointers rules
    // out a second source elsewhere.
    EXPECT_EQ(amb->source(), src);
    EXPECT_EQ(src->clip()->name, "ambient");
    EXPECT_TRUE(src->loop());
    EXPECT_TRUE(src->isPlaying());
    // Stopping and playing again must work on the same source, with no new scene or preference in
    // between.
    amb->StopClip();
    EXPECT_FALSE(src->isPlaying());
    amb->PlayClip();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(SoundTableTest, TheAmbientSoundStaysQuietWhenMusicIsOff) {
    CachedPrefs::SetString(PString::b_music, "False");
    GameScene();
    auto* amb = zelto::AmbientAudioManager::i.get();
    ASSERT_NE(amb, nullptr);
    ASSERT_NE(amb->source(), nullptr);
    EXPECT_FALSE(amb->source()->isPlaying());
    // The stored preference is still "False" here. It decides only whether the sound starts with
    // the scene, and a direct call plays regardless.
    amb->PlayClip();
    EXPECT_TRUE(amb->source()->isPlaying()) << "the options can still start it";
}
