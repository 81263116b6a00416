// The generated sound clips: every clip the game names is in content/audio, in the agreed form,
// small, and exactly what the generator writes today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "Synth.h"
#include "movement/presentation/GameClips.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/AudioClip.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they read fields from it.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Reads little-endian, as WAV files store numbers: the bytes 44 AC 00 00 (hex) give 0xAC44 =
// 44100. The top byte is widened to unsigned first so that the shift cannot run into the sign bit
// of an int. The caller must make sure that four bytes are there.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

std::string ClipPath(std::string_view name) {
    return engine::SceneLoader::ContentPath("audio/" + std::string(name) + ".wav");
}

std::vector<int16_t> Samples(std::string_view name) {
    std::vector<uint8_t> b = ReadAll(ClipPath(name));
    std::vector<int16_t> out;
    // Samples start after the 44-byte header. The condition k + 1 < size skips an odd last byte,
    // and the cast restores the sign: 0xFFFF becomes -1.
    for (size_t k = 44; k + 1 < b.size(); k += 2) out.push_back(static_cast<int16_t>(U16(b, k)));
    return out;
}

}  // namespace

TEST(GameClips, TheGameAndTheGeneratorNameTheSameClips) {
    // Sets are compared, so the order of the two lists does not matter, and a name found in only
    // one of them fails.
    std::set<std::string> game(zelto::GameClips::All.begin(), zelto::GameClips::All.end());
    std::set<std::string> gen(audiogen::ClipNames().begin(), audiogen::ClipNames().end());
    EXPECT_EQ(game, gen);
    for (const char* n : {"menusong", "caseopen", "claim"}) EXPECT_TRUE(game.count(n)) << n;
}

TEST(GameClips, EveryClipIsA16BitMonoWaveAt44100) {
    for (std::string_view name : zelto::GameClips::All) {
        const std::string path = ClipPath(name);
        std::vector<uint8_t> b = ReadAll(path);
        // This has to be an ASSERT: the header reads below index the bytes without a check of
        // their own.
        ASSERT_GE(b.size(), 44u) << path << " is missing";
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        EXPECT_EQ(U16(b, 20), 1) << name << ": PCM";
        EXPECT_EQ(U16(b, 22), 1) << name << ": mono";
        EXPECT_EQ(U32(b, 24), 44100u) << name;
        EXPECT_EQ(U16(b, 34), 16) << name << ": 16-bit";

        engine::AudioClips::Clear();
        auto clip = engine::AudioClips::Get(std::string(name));
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->silent()) << name << " loads as silence";
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, 44100);
    }
}

TEST(GameClips, TheClipsStaySmallAndTheLoopsShort) {
    uintmax_t total = 0;
    for (std::string_view name : zelto::GameClips::All) {
        const uintmax_t size = std::filesystem::file_size(ClipPath(name));
        total += size;
        // One second is 44100 samples of 2 bytes, or 88200 bytes, so a file of 882044 bytes lasts
        // 10 s.
        const double seconds = static_cast<double>(size - 44) / (2.0 * 44100.0);
        const bool music = name == zelto::GameClips::MenuSong || name == zelto::GameClips::GameMusic;
        if (music) {
            EXPECT_GE(seconds, 6.0) << name;
            EXPECT_LE(seconds, 15.0) << name;
        } else {
            EXPECT_LE(seconds, 5.0) << name;
        }
    }
    // 3 MiB is room for about 35 s of sound over all the clips together.
    EXPECT_LT(total, 3u * 1024u * 1024u);
}

TEST(GameClips, TheCommittedFilesAreWhatTheGeneratorWrites) {
    for (const auto& name : audiogen::ClipNames()) {
        audiogen::Clip fresh = audiogen::Render(name);
        ASSERT_FALSE(fresh.samples.empty()) << name;
        std::vector<uint8_t> have = ReadAll(ClipPath(name));
        // Equal sizes also keep the comparison loop inside the file, so this check must come first
        // and must stop the test.
        ASSERT_EQ(have.size(), 44 + fresh.samples.size() * 2) << name << ": regenerate with zelto_audiogen";
        // A last-bit difference between maths libraries is tolerated; a changed recipe is not.
        int worst = 0;
        for (size_t k = 0; k < fresh.samples.size(); ++k) {
            const int16_t s = static_cast<int16_t>(U16(have, 44 + 2 * k));
            worst = std::max(worst, std::abs(s - fresh.samples[k]));
        }
        EXPECT_LE(worst, 2) << name << ": regenerate with zelto_audiogen";
    }
}

TEST(GameClips, RenderingIsDeterministic) {
    for (const char* name : {"ambient", "caseroll", "movement"}) {
        auto a = audiogen::Render(name), b = audiogen::Render(name);
        EXPECT_EQ(a.samples, b.samples) << name;
    }
    // An unknown name gives an empty clip, which is how the comparison with the files above
    // notices a name that has no recipe.
    EXPECT_TRUE(audiogen::Render("no such clip").samples.empty());
}

TEST(GameClips, LoopsJoinWithoutAClickAndOneShotsStartAndEndSilent) {
    for (const char* name : {"movement", "menusong", "gamemusic", "ambient"}) {
        auto c = Samples(name);
        ASSERT_GT(c.size(), 100u);
        // The jump from the last sample to the first is no bigger than the clip's own large steps.
        std::vector<int> steps;
        for (size_t k = 1; k < c.size(); ++k) steps.push_back(std::abs(c[k] - c[k - 1]));
        // nth_element puts at this index the value a full sort would put there, so 99 percent of
        // the steps are no larger. A loop may jump that far at its seam; the floor of 64 below
        // keeps very quiet clips from failing over a tiny step.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(c.front() - c.back()), std::max(p99, 64)) << name;
    }
    for (const char* name : {"jumppad", "trap", "claim", "caseopen", "caseroll", "wheelturn"}) {
        auto c = Samples(name);
        ASSERT_FALSE(c.empty()) << name;
        EXPECT_EQ(c.front(), 0) << name;
        EXPECT_EQ(c.back(), 0) << name;
    }
}
