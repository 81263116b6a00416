// zelto-levelgen: writes every map scene (content/scenes/<scene>.json) from the compact map
// definitions in tools/levelgen/maps/. The same definitions always give the same files, so
// regenerating changes nothing unless a definition changed; --check reports (exit 1) when the
// files on disk differ from what would be written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Maps.h"

namespace fs = std::filesystem;
using levelgen::J;

namespace {

struct Args {
    fs::path maps = fs::path(ZELTO_SOURCE_DIR) / "tools" / "levelgen" / "maps";
    fs::path out = fs::path(ZELTO_SOURCE_DIR) / "content" / "scenes";
    fs::path catalogue = fs::path(ZELTO_SOURCE_DIR) / "content" / "catalogue" / "maps.json";
    bool check = false;
    bool list = false;
    // Empty means every scene; otherwise it limits the build and also turns off the search for
    // stale files.
    std::vector<std::string> only;
};

void Usage() {
    std::cout << "usage: zelto-levelgen [--check] [--list] [--maps DIR] [--out DIR] [--catalogue FILE] [SCENE...]\n"
                 "  writes content/scenes/<scene>.json for every definition in DIR (default tools/levelgen/maps)\n"
                 "  --check  write nothing; exit 1 when a file on disk differs from what would be written\n"
                 "  --list   print the scene each definition writes\n"
                 "  SCENE    only these scenes\n";
}

// Reads in binary so the text can be compared byte for byte with what is written. An empty file
// succeeds with an empty string; when the file cannot be opened, out is left alone.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Entries may be plain names or objects with a "name". Both lists must exist, as at() throws
// without them, and main then stops before building a scene.
levelgen::Catalogue ReadCatalogue(const fs::path& p) {
    std::string text;
    if (!ReadFile(p, text)) throw std::runtime_error("cannot read the map catalogue " + p.string());
    const J doc = J::parse(text);
    levelgen::Catalogue cat;
    auto names = [](const J& list, std::vector<std::string>& out) {
        for (const J& e : list) out.push_back(e.is_string() ? e.get<std::string>() : e.at("name").get<std::string>());
    };
    names(doc.at("casual"), cat.casual);
    names(doc.at("surf"), cat.surf);
    return cat;
}

// Generated files on disk that no definition writes any more (they carry the generator's mark).
std::vector<std::string> Stale(const fs::path& out, const std::map<std::string, std::string>& written) {
    std::vector<std::string> stale;
    // Iterating a missing directory would throw, and before the first run there may be none.
    if (!fs::exists(out)) return stale;
    for (auto& e : fs::directory_iterator(out)) {
        if (e.path().extension() != ".json") continue;
        const std::string scene = e.path().stem().string();
        if (written.count(scene)) continue;
        std::string text;
        // The mark is matched as exact text, without a space after the colon, so a reformatted
        // file is not recognised.
        if (ReadFile(e.path(), text) && text.find("\"generator\":\"zelto-levelgen\"") != std::string::npos) stale.push_back(scene);
    }
    std::sort(stale.begin(), stale.end());
    return stale;
}

}  // namespace

// Builds every requested scene in memory before touching the disk, so one bad definition leaves
// all files as they were. Exit code 1 is kept for --check finding differences; bad arguments and
// read, build or write errors give 2.
int main(int argc, char** argv) {
    Args a;
    for (int k = 1; k < argc; ++k) {
        const std::string s = argv[k];
        auto next = [&](fs::path& into) {
            if (k + 1 >= argc) throw std::runtime_error(s + " needs a value");
            // Moves k as well, so the loop does not take the value for another argument.
            into = argv[++k];
        };
        try {
            if (s == "--check") a.check = true;
            else if (s == "--list") a.list = true;
            else if (s == "--maps") next(a.maps);
            else if (s == "--out") next(a.out);
            else if (s == "--catalogue") next(a.catalogue);
            else if (s == "-h" || s == "--help") { Usage(); return 0; }
            else if (!s.empty() && s[0] == '-') { std::cerr << "zelto-levelgen: unknown option " << s << "\n"; Usage(); return 2; }
            else a.only.push_back(s);
        } catch (const std::exception& e) {
            std::cerr << "zelto-levelgen: " << e.what() << "\n";
            return 2;
        }
    }

    std::vector<fs::path> defs;
    std::error_code ec;
    // With ec, a missing directory skips the loop and is reported below instead of throwing.
    for (auto& e : fs::directory_iterator(a.maps, ec))
        if (e.path().extension() == ".json") defs.push_back(e.path());
    if (ec) {
        std::cerr << "zelto-levelgen: cannot read " << a.maps << ": " << ec.message() << "\n";
        return 2;
    }
    // Directory order is unspecified; sorting keeps --list output and the choice of which
    // duplicate gets reported stable.
    std::sort(defs.begin(), defs.end());

    std::map<std::string, std::string> written;  // scene -> text
    int failures = 0;
    try {
        const levelgen::Catalogue cat = ReadCatalogue(a.catalogue);
        for (const fs::path& p : defs) {
            // The prefix is fixed whatever --maps says, so BuildScene gets the same source text
            // wherever the directory lies.
            const std::string source = "tools/levelgen/maps/" + p.filename().string();
            std::string text;
            if (!ReadFile(p, text)) throw std::runtime_error("cannot read " + p.string());
            J def;
            try {
                def = J::parse(text);
            } catch (const std::exception& e) {
                throw std::runtime_error(source + ": invalid JSON: " + e.what());
            }
            const std::string scene = def.at("scene").get<std::string>();
            if (scene == "movementtest") throw std::runtime_error(source + ": movementtest is made by hand, not generated");
            if (written.count(scene)) throw std::runtime_error(source + ": scene '" + scene + "' is defined twice");
            // Filtering comes after parsing, so a broken definition stops the run even when
            // another scene was asked for.
            if (!a.only.empty() && std::find(a.only.begin(), a.only.end(), scene) == a.only.end()) continue;
            written[scene] = levelgen::Write(levelgen::BuildScene(def, source, cat));
            if (a.list) std::cout << scene << " <- " << source << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "zelto-levelgen: " << e.what() << "\n";
        return 2;
    }
    // --list has still built the scenes, so it reports their errors, but it ends before any scene
    // file is read or written, even with --check.
    if (a.list) return 0;

    for (auto& [scene, text] : written) {
        const fs::path file = a.out / (scene + ".json");
        std::string disk;
        // A missing file counts as different.
        const bool same = ReadFile(file, disk) && disk == text;
        if (a.check) {
            if (!same) {
                std::cout << "differs: " << file.string() << "\n";
                ++failures;
            }
            continue;
        }
        // Unchanged files are not rewritten and keep their timestamps.
        if (same) continue;
        // The error code is not looked at: if the directory cannot be made, opening the file fails
        // and the check below returns 2.
        fs::create_directories(a.out, ec);
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o << text;
        if (!o) {
            std::cerr << "zelto-levelgen: cannot write " << file << "\n";
            return 2;
        }
        std::cout << "wrote " << file.string() << "\n";
    }
    // After a partial run, written lacks the scenes not asked for, and they would all look stale.
    if (a.only.empty())
        for (const std::string& s : Stale(a.out, written)) {
            std::cout << (a.check ? "no definition writes " : "stale (no definition writes it; remove it): ")
                      << (a.out / (s + ".json")).string() << "\n";
            // Stale files count like differing ones: one of each prints 2 and exits 1. Without
            // --check they are only reported, not deleted.
            if (a.check) ++failures;
        }
    if (a.check) {
        if (failures) std::cout << failures << " scene file(s) out of date; run zelto-levelgen\n";
        else std::cout << written.size() << " scene files up to date\n";
        return failures ? 1 : 0;
    }
    return 0;
}
