#pragma once
// The Casual and Surf maps: display names and picture names (index = GameState::mapIdx). The main
// menu fills its HaritaBilgi component from here and registers it in GameState; everywhere else
// (the game scene, tools, tests) the catalogue shipped in content/catalogue/maps.json serves.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct MapCatalogueData {
    std::vector<std::string> Isımler;       // Casual map names
    std::vector<std::string> Resimler;      // their pictures; empty = none (the map is not offered)
    std::vector<std::string> IsımlerSurf;   // Surf-mode map names
    std::vector<std::string> ResimlerSurf;  // their pictures
};

class MapCatalogue {
public:
    // Where the shipped catalogue is read from; the start-up may point it elsewhere.
    static inline std::filesystem::path Path = std::filesystem::path(ZELTO_CONTENT_DIR) / "catalogue" / "maps.json";

    // A catalogue document: {"casual": [{"name": ..., "picture": ...}, ...], "surf": [...]} (an entry
    // may also be a bare name, "picture" may be left out). Names must be non-empty,
    // unique within their list, free of "-" (it separates the parts of a room name) and not
    // "Random" (the room of a random selection). A bad document is rejected whole, with a logged
    // error naming `origin` and the entry.
    static std::optional<MapCatalogueData> Parse(std::string_view json, std::string_view origin);
    static std::optional<MapCatalogueData> Load(const std::filesystem::path& file);

    // The shipped catalogue, read from Path on first use; empty lists when it cannot be read.
    static const MapCatalogueData& Default();
    static void Forget();  // read Path again on the next use

    // The map word of a selection whose map is picked at spawn (mapIdx -1).
    static constexpr std::string_view RandomName = "Random";
};

}  // namespace zelto
