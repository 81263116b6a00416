#pragma once
// Reading the item catalogue document (content/catalogue/items.json). The document is checked
// whole: fewer than 49 knives, per-kind arrays of different lengths, negative prices or weights,
// chances outside 0-1, model names missing from IsimlerBaseTekil, bad colours... reject it with a
// logged error naming the field. Other top-level sections belong to other screens and are left
// alone; unknown fields inside the two sections read here are errors.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ItemBilgi.h"
#include "platform/core/Json.h"

namespace zelto {

struct ItemCatalogueDoc {
    ItemBilgiData items;
    std::vector<engine::Color> capeMaterials;  // ItemBilgiCapeMaterials.MaterialsCape
};

class ItemCatalogue {
public:
    // Empty: content/catalogue/items.json under the content root.
    static inline std::string Path;

    // Nothing (and a logged error naming `origin` and the field) when the document breaks a rule.
    static std::optional<ItemCatalogueDoc> Parse(const engine::Json& doc, std::string_view origin);
    static std::optional<ItemCatalogueDoc> ParseText(std::string_view json, std::string_view origin);
    static std::optional<ItemCatalogueDoc> Load(const std::string& file);

    // The shipped catalogue, read on first use; an empty (invalid) one when it cannot be read.
    static const ItemCatalogueDoc& Default();
    static void Forget();  // read again on the next use
};

}  // namespace zelto
