// Writes the game's sound clips (content/audio/<name>.wav), synthesized from fixed recipes.
//   zelto_audiogen [--out DIR] [--check] [--list] [NAME...]
// --check compares the files in DIR with what would be written and exits 1 on any difference.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Synth.h"

#ifndef ZELTO_AUDIO_DIR
#define ZELTO_AUDIO_DIR "content/audio"
#endif

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), {});
    return true;
}

// The bytes go to a .tmp file beside the target, so a failed open or write returns before the
// existing file at path is touched.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes it before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

int Usage() {
    std::fprintf(stderr, "usage: zelto_audiogen [--out DIR] [--check] [--list] [NAME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = ZELTO_AUDIO_DIR;
    bool check = false;
    std::vector<std::string> names;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        // As the last argument, --out has no value, fails this test and falls through to the '-'
        // branch, which prints the usage.
        if (a == "--out" && k + 1 < argc) out = argv[++k];
        else if (a == "--check") check = true;
        else if (a == "--list") {
            // Acts at once, so arguments after --list are not parsed.
            for (const auto& n : audiogen::ClipNames()) std::printf("%s\n", n.c_str());
            return 0;
        } else if (!a.empty() && a[0] == '-') return Usage();
        else names.push_back(a);
    }
    if (names.empty()) names = audiogen::ClipNames();
    int differ = 0;
    size_t total = 0;
    for (const auto& name : names) {
        audiogen::Clip clip = audiogen::Render(name);
        // An empty clip is how Render reports an unknown name. Clips written earlier in the loop
        // stay on disk.
        if (clip.samples.empty()) {
            std::fprintf(stderr, "zelto_audiogen: no clip named '%s'\n", name.c_str());
            return 2;
        }
        const std::vector<uint8_t> bytes = audiogen::WavBytes(clip.samples);
        total += bytes.size();
        const std::string path = out + "/" + name + ".wav";
        if (check) {
            std::vector<uint8_t> have;
            // The comparison is byte for byte, header included, and an unreadable file counts as a
            // difference. The loop goes on afterwards, so one run reports every stale clip.
            if (!ReadFile(path, have) || have != bytes) {
                std::fprintf(stderr, "zelto_audiogen: %s is missing or out of date\n", path.c_str());
                ++differ;
            }
            continue;
        }
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "zelto_audiogen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-10s %6.2f s  %7zu bytes\n", name.c_str(),
                    static_cast<double>(clip.samples.size()) / audiogen::kRate, bytes.size());
    }
    if (!check) std::printf("total %zu bytes\n", total);
    // differ is only raised under --check, so a completed write run returns 0.
    return differ ? 1 : 0;
}
