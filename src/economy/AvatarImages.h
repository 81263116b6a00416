#pragma once
// The identity pictures of content/catalogue/identity.json: the avatar set (`AvatarImages`), the
// flag pictures (each named after the flag's stored name), the empty flag and the rank emblems.
// Pictures are sprite names; the desktop draws a name as a tile of its own colour, so the cells
// that show one also carry its short label (see TileLabel).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace engine {
class Image;
}

namespace zelto {

// The avatar pictures by index; index 0 is the fallback picture.
struct AvatarImages {
    std::vector<std::string> Images;

    // Whether a picture exists at `index`.
    bool Var(int index) const {
        return index >= 0 && static_cast<size_t>(index) < Images.size() && !Images[index].empty();
    }
    // The picture at `index`, picture 0 for an index beyond the set, "" for an empty set.
    std::string ResimOrFallback(int index) const;
};

struct IdentityContent {
    AvatarImages avatars;
    std::vector<std::string> flagSprites;  // in picker order
    std::string emptyFlag = "flag_empty";
    std::vector<std::string> rankEmblems;  // one per rank index, 0 = no rank

    // Empty: content/catalogue/identity.json under the content root.
    static inline std::string Path;
    // Nothing (and a logged error naming the field) when the document breaks a rule: pictures are
    // non-empty texts, at least one avatar, flag names distinct.
    static std::optional<IdentityContent> Parse(const engine::Json& doc, std::string_view origin);
    // The shipped pictures, read on first use; empty lists when they cannot be read.
    static const IdentityContent& Default();
    static void Forget();
};

// The short text a generated picture tile carries: a flag name as it is ("TR"), an avatar's
// first letter after "avatar_" ("avatar_fox" -> "F"), "?" for the fallback avatar and the empty
// flag.
std::string TileLabel(std::string_view sprite);
// Shows `sprite` on `img` and its label on the image's child text "Label" when it has one.
void ShowTile(engine::Image* img, const std::string& sprite);

}  // namespace zelto
