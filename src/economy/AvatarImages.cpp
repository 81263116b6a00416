/*
 * Loads the identity pictures, checks them and turns a picture name into what a tile shows. One
 * parsed copy serves the whole process: the first Default call reads and parses the document, and
 * later calls return the same object until Forget drops it. Parsing is all or nothing, so one
 * broken field yields no lists at all. On the display side, ShowTile puts a sprite name on an
 * image and asks TileLabel for the text of its label child.
 */
#include "economy/AvatarImages.h"

#include <cctype>
#include <memory>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zelto {

std::string AvatarImages::ResimOrFallback(int index) const {
    // Whatever Var refuses takes picture 0: with three pictures, index 5, index -1 and an index
    // whose name is empty all give Images[0].
    if (Var(index)) return Images[static_cast<size_t>(index)];
    return Images.empty() ? std::string() : Images[0];
}

namespace {

// Appends to out as it goes, so a failure at entry 2 leaves entries 0 and 1 behind; Parse can
// ignore that because it drops its whole result on failure.
bool Names(const engine::Json& doc, const char* field, std::vector<std::string>& out, std::string& why) {
    if (!doc.is_array()) {
        why = std::string("\"") + field + "\" is not a list";
        return false;
    }
    for (size_t k = 0; k < doc.size(); ++k) {
        if (!doc[k].is_string() || doc[k].get<std::string>().empty()) {
            why = std::string("\"") + field + "\" entry " + std::to_string(k) + " is not a picture name";
            return false;
        }
        out.push_back(doc[k].get<std::string>());
    }
    return true;
}

std::unique_ptr<IdentityContent>& Cached() {
    static std::unique_ptr<IdentityContent> cached;
    return cached;
}

}  // namespace

std::optional<IdentityContent> IdentityContent::Parse(const engine::Json& doc, std::string_view origin) {
    IdentityContent c;
    std::string why;
    auto fail = [&] {
        engine::Log::Error("Identity pictures " + std::string(origin) + ": " + why);
        return std::nullopt;
    };
    if (!doc.is_object()) {
        why = "not an object";
        return fail();
    }
    const engine::Json* av = doc.contains("AvatarImages") ? &doc["AvatarImages"] : nullptr;
    if (!av || !av->is_object() || !av->contains("Images")) {
        why = "\"AvatarImages\" has no \"Images\"";
        return fail();
    }
    if (!Names((*av)["Images"], "Images", c.avatars.Images, why)) return fail();
    if (c.avatars.Images.empty()) {
        why = "\"Images\" is empty: avatar 0 is the fallback picture";
        return fail();
    }
    if (doc.contains("FlagSprites") && !Names(doc["FlagSprites"], "FlagSprites", c.flagSprites, why)) return fail();
    std::set<std::string> seen;
    for (auto& f : c.flagSprites)
        if (!seen.insert(f).second) {
            why = "\"FlagSprites\" names \"" + f + "\" twice";
            return fail();
        }
    if (doc.contains("EmptyFlag")) {
        if (!doc["EmptyFlag"].is_string() || doc["EmptyFlag"].get<std::string>().empty()) {
            why = "\"EmptyFlag\" is not a picture name";
            return fail();
        }
        c.emptyFlag = doc["EmptyFlag"].get<std::string>();
    }
    if (doc.contains("RankEmblems") && !Names(doc["RankEmblems"], "RankEmblems", c.rankEmblems, why)) return fail();
    return c;
}

const IdentityContent& IdentityContent::Default() {
    auto& cached = Cached();
    if (!cached) {
        std::string file = Path.empty() ? engine::SceneLoader::ContentPath("catalogue/identity.json") : Path;
        engine::Json doc;
        std::string err;
        std::optional<IdentityContent> c;
        if (engine::SceneLoader::ReadJsonFile(file, doc, err)) c = Parse(doc, file);
        else engine::Log::Error("Identity pictures " + file + " cannot be read: " + err);
        // A failed read or parse is cached too, as empty lists with the default empty flag, so the
        // file is not tried again until Forget is called.
        cached = std::make_unique<IdentityContent>(c.value_or(IdentityContent{}));
    }
    return *cached;
}

// References handed out by Default dangle after this call, so holders must copy what they keep.
void IdentityContent::Forget() { Cached().reset(); }

std::string TileLabel(std::string_view sprite) {
    constexpr std::string_view avatar = "avatar_";
    if (sprite.substr(0, avatar.size()) == avatar) {
        std::string_view rest = sprite.substr(avatar.size());
        if (rest.empty() || rest == "default") return "?";
        // toupper is undefined for negative values, and a plain char can be negative for bytes
        // above 127, hence the cast.
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    }
    // A prefix test, so a name such as "flag_empty_2" gets the question mark as well.
    if (sprite.empty() || sprite.rfind("flag_empty", 0) == 0) return "?";
    return std::string(sprite);
}

void ShowTile(engine::Image* img, const std::string& sprite) {
    if (!img) return;
    img->sprite(sprite);
    engine::Transform& t = img->transform();
    for (int k = 0; k < t.childCount(); ++k) {
        engine::GameObject& child = t.GetChild(k)->gameObject();
        if (child.name != "Label") continue;
        if (auto* label = child.GetComponent<engine::Text>()) label->text(TileLabel(sprite));
    }
}

}  // namespace zelto
