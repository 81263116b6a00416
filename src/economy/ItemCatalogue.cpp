/*
 * Reads the item catalogue from JSON and accepts it only when the whole document is consistent.
 * Text or a file becomes a JSON document, Parse runs a Reader over each section, and ReadItems
 * checks the relations between the arrays, so code that uses the result can index parallel arrays
 * with one index. The first problem ends the parse with one logged error and no partial result.
 * Default() loads the catalogue once on first use and keeps it until Forget().
 */
#include "economy/ItemCatalogue.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace zelto {

namespace {

using engine::Json;

// Reads the fields of one section, remembering which were read so leftovers can be named.
class Reader {
public:
    // The section is kept by reference and must outlive the Reader. The second argument is put in
    // front of every error text.
    Reader(const Json& section, std::string where) : s_(section), where_(std::move(where)) {}

    // Keeps only the first error, since later ones are often consequences of it. It returns false
    // in every case, so a check can report and leave in one statement.
    bool Fail(const std::string& field, const std::string& why) {
        if (error_.empty()) error_ = where_ + ": \"" + field + "\" " + why;
        return false;
    }
    const std::string& error() const { return error_; }

    const Json* Need(const char* field) {
        // Marked before the lookup, so NoLeftovers accepts exactly the names that were asked for.
        used_.insert(field);
        auto it = s_.find(field);
        if (it == s_.end()) {
            Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // Appends to the output while it checks, so after a failure the vector may hold the entries
    // before the bad one. Parse drops the whole document in that case.
    bool Texts(const char* field, std::vector<std::string>& out, bool nonEmpty = true) {
        const Json* j = Need(field);
        if (!j) return false;
        if (!j->is_array()) return Fail(field, "is not an array");
        for (size_t i = 0; i < j->size(); ++i) {
            const Json& e = (*j)[i];
            if (!e.is_string()) return Fail(field, "entry " + std::to_string(i) + " is not a text");
            if (nonEmpty && e.get_ref<const std::string&>().empty())
                return Fail(field, "entry " + std::to_string(i) + " is empty");
            out.push_back(e.get<std::string>());
        }
        return true;
    }

    // Whole numbers >= 0 that fit an int; with `sumFits` their sum must fit too (draw weights).
    bool Counts(const char* field, std::vector<int>& out, bool sumFits = false) {
        const Json* j = Need(field);
        if (!j) return false;
        if (!j->is_array()) return Fail(field, "is not an array");
        // Summed in 64 bits, so the total can pass the int limit and be noticed instead of
        // overflowing.
        int64_t sum = 0;
        for (size_t i = 0; i < j->size(); ++i) {
            const Json& e = (*j)[i];
            std::string at = "entry " + std::to_string(i);
            if (!e.is_number_integer()) return Fail(field, at + " is not a whole number");
            // Large positive numbers are stored unsigned and are compared that way; read as
            // int64_t, a value above its range would turn negative and get the wrong message.
            // Negative numbers pass this test and are caught by the next one.
            if (e.is_number_unsigned() ? e.get<uint64_t>() > INT_MAX : e.get<int64_t>() > INT_MAX)
                return Fail(field, at + " is too large");
            int64_t v = e.get<int64_t>();
            if (v < 0) return Fail(field, at + " is negative (" + std::to_string(v) + ")");
            sum += v;
            // Weights 2147483000 and 1000 each fit an int, but their sum 2147484000 is above
            // 2147483647, so the second entry fails. This keeps the total of the draw weights
            // within an int.
            if (sumFits && sum > INT_MAX) return Fail(field, "adds up to more than " + std::to_string(INT_MAX));
            out.push_back(static_cast<int>(v));
        }
        return true;
    }

    bool Colors(const char* field, std::vector<engine::Color>& out) {
        const Json* j = Need(field);
        if (!j) return false;
        if (!j->is_array()) return Fail(field, "is not an array");
        for (size_t i = 0; i < j->size(); ++i) {
            engine::Color c;
            if (!engine::ReadColor((*j)[i], c))
                return Fail(field, "entry " + std::to_string(i) + " is not a colour (\"#rrggbb\" or [r, g, b])");
            out.push_back(c);
        }
        return true;
    }

    // An empty string counts as an error here, just as for the entries that Texts reads by
    // default.
    bool Text(const char* field, std::string& out) {
        const Json* j = Need(field);
        if (!j) return false;
        if (!j->is_string() || j->get_ref<const std::string&>().empty()) return Fail(field, "is not a non-empty text");
        out = j->get<std::string>();
        return true;
    }

    bool Count(const char* field, int& out) {
        const Json* j = Need(field);
        if (!j) return false;
        // The range is tested on the 64-bit value first; converting to int straight away could cut
        // a large number down to one that looks valid.
        if (!j->is_number_integer() || j->get<int64_t>() < 0 || j->get<int64_t>() > INT_MAX)
            return Fail(field, "is not a whole number from 0 to " + std::to_string(INT_MAX));
        out = j->get<int>();
        return true;
    }

    bool Chance(const char* field, float& out) {
        const Json* j = Need(field);
        if (!j) return false;
        if (!j->is_number()) return Fail(field, "is not a number");
        double v = j->get<double>();
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(v >= 0.0 && v <= 1.0)) return Fail(field, "is outside 0-1");
        out = static_cast<float>(v);
        return true;
    }

    // Reports the second array against the first, which serves as the reference. With 60 names and
    // 59 prices, the message says that Fiyatlar has 59 entries and Isimler has 60.
    template <class A, class B>
    bool SameLength(const char* a, const A& va, const char* b, const B& vb) {
        if (va.size() == vb.size()) return true;
        return Fail(b, "has " + std::to_string(vb.size()) + " entries, \"" + a + "\" has " + std::to_string(va.size()));
    }

    // Catches misspelled or outdated keys that would otherwise be ignored. It must run after all
    // reads of the section, because a field not yet asked for looks like a leftover.
    bool NoLeftovers() {
        for (auto it = s_.begin(); it != s_.end(); ++it)
            if (!used_.count(it.key())) return Fail(it.key(), "is not a catalogue field");
        return true;
    }

    void Use(const char* field) { used_.insert(field); }

private:
    const Json& s_;
    std::string where_;
    std::string error_;
    std::set<std::string> used_;
};

// Works in three stages: read every field, compare the array lengths, then check limits and names.
// Each stage relies on the one before, for instance on the arrays being complete when their
// lengths are compared.
bool ReadItems(Reader& r, const Json& section, ItemBilgiData& d) {
    // The && chain stops at the first field that fails, so the order here also decides which error
    // is reported when there are several.
    bool ok = r.Texts("IsimlerBaseTekil", d.IsimlerBaseTekil) && r.Texts("IsimlerBase", d.IsimlerBase) &&
              r.Texts("Isimler", d.Isimler) && r.Counts("Fiyatlar", d.Fiyatlar) && r.Colors("Materials", d.Materials) &&
              r.Colors("MaterialsSap", d.MaterialsSap) && r.Colors("MaterialsSpinnerEk", d.MaterialsSpinnerEk) &&
              r.Texts("Resimler", d.Resimler) && r.Counts("Kuru1Olasilik", d.Kuru1Olasilik, true) &&
              r.Counts("KutuSpinnerOlasiliklar", d.KutuSpinnerOlasiliklar, true) &&
              r.Texts("IsimlerEldiven", d.IsimlerEldiven) && r.Counts("FiyatlarEldiven", d.FiyatlarEldiven) &&
              r.Texts("ResimlerGlove", d.ResimlerGlove) &&
              r.Texts("MaterialPathEldivenler", d.MaterialPathEldivenler) &&
              r.Counts("KutuEldivenOlasiliklar", d.KutuEldivenOlasiliklar, true) &&
              r.Texts("IsimlerCape", d.IsimlerCape) && r.Counts("FiyatlarCape", d.FiyatlarCape) &&
              r.Texts("ResimlerCape", d.ResimlerCape) && r.Texts("IsimlerPlayerEffect", d.IsimlerPlayerEffect) &&
              r.Counts("FiyatlarPlayerEffect", d.FiyatlarPlayerEffect) &&
              r.Texts("ResimlerPlayerEffect", d.ResimlerPlayerEffect) && r.Counts("KutuZpler", d.KutuZpler) &&
              r.Counts("KutuZpOlasilik", d.KutuZpOlasilik, true) && r.Texts("KutuZpResimler", d.KutuZpResimler) &&
              r.Text("KutuRareResim", d.KutuRareResim) && r.Chance("KutuBicakOlasilik", d.KutuBicakOlasilik) &&
              r.Chance("KutuEldivenOlasilik", d.KutuEldivenOlasilik) &&
              r.Chance("KutuSpinnerOlasilik", d.KutuSpinnerOlasilik) && r.Count("KutuFiyatBicak", d.KutuFiyatBicak) &&
              r.Count("KutuFiyatEldiven", d.KutuFiyatEldiven) && r.Count("KutuFiyatSpinner", d.KutuFiyatSpinner);
    if (!ok) return false;
    if (!r.NoLeftovers()) return false;

    // At least 49 knives means index 48, the default knife, exists; the partner knife 40 is then
    // covered too.
    if (d.Isimler.size() < static_cast<size_t>(ItemBilgiData::KnifeMinimum))
        return r.Fail("Isimler", "has " + std::to_string(d.Isimler.size()) + " knives, at least " +
                                     std::to_string(ItemBilgiData::KnifeMinimum) + " are needed");
    // Each kind is stored as parallel arrays, with its name array as the reference. Equal lengths
    // let one index pick the name, price, picture and weight of the same item.
    ok = r.SameLength("Isimler", d.Isimler, "IsimlerBase", d.IsimlerBase) &&
         r.SameLength("Isimler", d.Isimler, "Fiyatlar", d.Fiyatlar) &&
         r.SameLength("Isimler", d.Isimler, "Materials", d.Materials) &&
         r.SameLength("Isimler", d.Isimler, "MaterialsSap", d.MaterialsSap) &&
         r.SameLength("Isimler", d.Isimler, "MaterialsSpinnerEk", d.MaterialsSpinnerEk) &&
         r.SameLength("Isimler", d.Isimler, "Resimler", d.Resimler) &&
         r.SameLength("Isimler", d.Isimler, "Kuru1Olasilik", d.Kuru1Olasilik) &&
         r.SameLength("Isimler", d.Isimler, "KutuSpinnerOlasiliklar", d.KutuSpinnerOlasiliklar) &&
         r.SameLength("IsimlerEldiven", d.IsimlerEldiven, "FiyatlarEldiven", d.FiyatlarEldiven) &&
         r.SameLength("IsimlerEldiven", d.IsimlerEldiven, "ResimlerGlove", d.ResimlerGlove) &&
         r.SameLength("IsimlerEldiven", d.IsimlerEldiven, "MaterialPathEldivenler", d.MaterialPathEldivenler) &&
         r.SameLength("IsimlerEldiven", d.IsimlerEldiven, "KutuEldivenOlasiliklar", d.KutuEldivenOlasiliklar) &&
         r.SameLength("IsimlerCape", d.IsimlerCape, "FiyatlarCape", d.FiyatlarCape) &&
         r.SameLength("IsimlerCape", d.IsimlerCape, "ResimlerCape", d.ResimlerCape) &&
         r.SameLength("IsimlerPlayerEffect", d.IsimlerPlayerEffect, "FiyatlarPlayerEffect", d.FiyatlarPlayerEffect) &&
         r.SameLength("IsimlerPlayerEffect", d.IsimlerPlayerEffect, "ResimlerPlayerEffect", d.ResimlerPlayerEffect) &&
         r.SameLength("KutuZpler", d.KutuZpler, "KutuZpOlasilik", d.KutuZpOlasilik) &&
         r.SameLength("KutuZpler", d.KutuZpler, "KutuZpResimler", d.KutuZpResimler);
    if (!ok) return false;
    // Identifier ranges: 1000 entries per kind at most (effects have no upper end).
    if (d.Isimler.size() > 1000) return r.Fail("Isimler", "has more than 1000 knives");
    if (d.IsimlerEldiven.size() > 1000) return r.Fail("IsimlerEldiven", "has more than 1000 gloves");
    if (d.IsimlerCape.size() > 1000) return r.Fail("IsimlerCape", "has more than 1000 capes");
    // Index 0 of these kinds is always owned.
    if (d.IsimlerEldiven.empty()) return r.Fail("IsimlerEldiven", "is empty");
    if (d.IsimlerCape.empty()) return r.Fail("IsimlerCape", "is empty");
    if (d.IsimlerPlayerEffect.empty()) return r.Fail("IsimlerPlayerEffect", "is empty");

    // Model names must be unique, because ModelIdGetir returns the position of the first match and
    // a repeated name could never be reached at its second position.
    std::set<std::string> models;
    for (auto& m : d.IsimlerBaseTekil)
        if (!models.insert(m).second) return r.Fail("IsimlerBaseTekil", "repeats the model \"" + m + "\"");
    // Guarantees that ModelIdGetir finds the model of every knife in an accepted catalogue, so it
    // does not return -1 for one of them.
    for (size_t i = 0; i < d.IsimlerBase.size(); ++i)
        if (!models.count(d.IsimlerBase[i]))
            return r.Fail("IsimlerBase", "entry " + std::to_string(i) + " names the model \"" + d.IsimlerBase[i] +
                                             "\", which is not in \"IsimlerBaseTekil\"");
    (void)section;
    return true;
}

}  // namespace

// Builds the result in a local document and returns it only after every check has passed, so a
// caller gets a complete catalogue or nothing. The origin is used only in the messages.
std::optional<ItemCatalogueDoc> ItemCatalogue::Parse(const engine::Json& doc, std::string_view origin) {
    std::string where = "Item catalogue " + std::string(origin);
    // For problems outside a Reader: logs at once and returns the empty result, so it can be used
    // directly in a return statement.
    auto fail = [&](const std::string& why) {
        engine::Log::Error(where + ": " + why);
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("is not a JSON object");
    auto items = doc.find("ItemBilgi");
    if (items == doc.end() || !items->is_object()) return fail("\"ItemBilgi\" is missing or not an object");

    ItemCatalogueDoc out;
    Reader r(*items, where + " ItemBilgi");
    if (!ReadItems(r, *items, out.items)) {
        // The Reader only collects its error; it is logged here, already carrying the origin and
        // section name.
        engine::Log::Error(r.error());
        return std::nullopt;
    }

    auto capes = doc.find("ItemBilgiCapeMaterials");
    if (capes == doc.end() || !capes->is_object())
        return fail("\"ItemBilgiCapeMaterials\" is missing or not an object");
    Reader rc(*capes, where + " ItemBilgiCapeMaterials");
    // The tests run from left to right, so the leftovers and the length are looked at only after
    // the colours were read. The length is compared with the cape names from the first section,
    // which is why ItemBilgi has to be parsed before this one.
    if (!rc.Colors("MaterialsCape", out.capeMaterials) || !rc.NoLeftovers() ||
        !rc.SameLength("IsimlerCape", out.items.IsimlerCape, "MaterialsCape", out.capeMaterials)) {
        engine::Log::Error(rc.error());
        return std::nullopt;
    }

    // The section itself may be absent, but there is at least one glove and each glove needs a
    // material path, so without a library the check below rejects the document.
    if (auto lib = doc.find("MaterialLibrary"); lib != doc.end()) {
        if (!lib->is_object()) return fail("\"MaterialLibrary\" is not an object");
        for (auto it = lib->begin(); it != lib->end(); ++it) {
            engine::Color c;
            if (!engine::ReadColor(it.value(), c))
                return fail("\"MaterialLibrary\" entry \"" + it.key() + "\" is not a colour");
            out.items.MaterialLibrary.emplace(it.key(), c);
        }
    }
    // Every glove path must lead to a library entry, so MaterialYukle can later resolve it on
    // demand without a missing material.
    for (size_t i = 0; i < out.items.MaterialPathEldivenler.size(); ++i)
        if (!out.items.MaterialLibrary.count(out.items.MaterialPathEldivenler[i]))
            return fail("\"MaterialPathEldivenler\" entry " + std::to_string(i) + " names \"" +
                        out.items.MaterialPathEldivenler[i] + "\", which is not in \"MaterialLibrary\"");
    return out;
}

std::optional<ItemCatalogueDoc> ItemCatalogue::ParseText(std::string_view json, std::string_view origin) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which is tested
    // next.
    engine::Json doc = engine::Json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        engine::Log::Error("Item catalogue " + std::string(origin) + " is not valid JSON");
        return std::nullopt;
    }
    return Parse(doc, origin);
}

// A file that cannot be read is logged with the reader's reason; content problems are logged by
// Parse with the file name as origin.
std::optional<ItemCatalogueDoc> ItemCatalogue::Load(const std::string& file) {
    engine::Json doc;
    std::string err;
    if (!engine::SceneLoader::ReadJsonFile(file, doc, err)) {
        engine::Log::Error("Item catalogue " + file + " cannot be read: " + err);
        return std::nullopt;
    }
    return Parse(doc, file);
}

namespace {
// Holds the one cached document in a function-local static, created on first use and shared by
// Default() and Forget().
std::unique_ptr<ItemCatalogueDoc>& Cached() {
    static std::unique_ptr<ItemCatalogueDoc> cached;
    return cached;
}
}  // namespace

// Always returns a document. If loading fails, an empty one is cached, so Gecerli() is false for
// its items and the file is not tried again until Forget() is called.
const ItemCatalogueDoc& ItemCatalogue::Default() {
    auto& cached = Cached();
    if (!cached) {
        // A non-empty Path replaces the standard content file. It is read only when the cache is
        // empty, so a change to it takes effect after Forget().
        std::string file = Path.empty() ? engine::SceneLoader::ContentPath("catalogue/items.json") : Path;
        cached = std::make_unique<ItemCatalogueDoc>(Load(file).value_or(ItemCatalogueDoc{}));
    }
    return *cached;
}

// Destroys the cached document, so references obtained from Default() must not be used afterwards.
// ItemBilgi components hold their own copy and keep their data.
void ItemCatalogue::Forget() { Cached().reset(); }

}  // namespace zelto
