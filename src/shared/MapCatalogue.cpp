/*
 * Turns a JSON map document into parallel lists of names and pictures and keeps one copy of the
 * shipped catalogue for the process. Load reads a file and hands its text to Parse, which runs
 * ReadList once per mode; a failure is logged and ends in an empty optional. Default fills the
 * shared copy on demand, and Forget empties it.
 */
#include "shared/MapCatalogue.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"

namespace zelto {

namespace {

// A null pointer means "not read yet", which is how Default tells an unread catalogue from an
// empty one.
std::unique_ptr<MapCatalogueData>& Cached() {
    static std::unique_ptr<MapCatalogueData> cached;
    return cached;
}

// Appends one name and one picture per entry, so both vectors keep the same index. On false they
// may already hold the entries before the bad one, so the caller must drop them.
bool ReadList(const nlohmann::json& doc, const char* field, std::string_view origin, std::vector<std::string>& out,
              std::vector<std::string>& pictures) {
    auto fail = [&](const std::string& why) {
        engine::Log::Error("Map catalogue " + std::string(origin) + ": \"" + field + "\" " + why);
        return false;
    };
    auto it = doc.find(field);
    if (it == doc.end() || !it->is_array()) return fail("is missing or not an array");
    std::set<std::string> seen;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& entry = (*it)[i];
        // An object without "name" points at itself here and fails the text check below.
        const nlohmann::json* name = entry.is_object() && entry.contains("name") ? &entry["name"] : &entry;
        std::string where = "entry " + std::to_string(i);
        if (!name->is_string()) return fail(where + " has no text \"name\"");
        std::string text = name->get<std::string>();
        if (text.empty()) return fail(where + " has an empty name");
        if (text.find('-') != std::string::npos) return fail(where + " \"" + text + "\" contains \"-\"");
        if (text == MapCatalogue::RandomName) return fail(where + " uses the reserved name \"Random\"");
        // The set lives for one call, so a Casual and a Surf map may share a name.
        if (!seen.insert(text).second) return fail(where + " repeats the name \"" + text + "\"");
        std::string picture;
        if (entry.is_object() && entry.contains("picture")) {
            if (!entry["picture"].is_string()) return fail(where + " \"" + text + "\" has a \"picture\" that is no text");
            picture = entry["picture"].get<std::string>();
        }
        out.push_back(std::move(text));
        pictures.push_back(std::move(picture));
    }
    return true;
}

}  // namespace

std::optional<MapCatalogueData> MapCatalogue::Parse(std::string_view json, std::string_view origin) {
    // With exceptions off, bad syntax comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Map catalogue " + std::string(origin) + " is not a JSON object");
        return std::nullopt;
    }
    MapCatalogueData names;
    if (!ReadList(doc, "casual", origin, names.Isımler, names.Resimler) ||
        !ReadList(doc, "surf", origin, names.IsımlerSurf, names.ResimlerSurf))
        return std::nullopt;
    return names;
}

std::optional<MapCatalogueData> MapCatalogue::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Map catalogue " + file.string() + " cannot be read");
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text, file.string());
}

const MapCatalogueData& MapCatalogue::Default() {
    auto& cached = Cached();
    // A failed read is stored as empty lists, so the file is not tried again until Forget.
    if (!cached) cached = std::make_unique<MapCatalogueData>(Load(Path).value_or(MapCatalogueData{}));
    return *cached;
}

// Destroys the data, so a reference obtained from Default must not be used after this.
void MapCatalogue::Forget() { Cached().reset(); }

}  // namespace zelto
