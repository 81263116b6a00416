/*
 * Turns the catalogue's segment texts into a checked list and single texts into typed segments.
 * Default reads the file on first use, FromJson accepts the section only as a whole, and Parse
 * decides on each entry, so a list that gets through holds only texts that Parse accepts again
 * later. The result, even an empty one, stays cached until Forget drops it.
 */
#include "economy/LuckyWheelSegments.h"

#include <charconv>
#include <memory>

#include "economy/ItemCatalogue.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace zelto {

std::optional<WheelSegment> LuckyWheelSegments::Parse(std::string_view text) {
    if (text == "knife") return WheelSegment{WheelSegment::Tur::Knife, 0};
    if (text == "glove") return WheelSegment{WheelSegment::Tur::Glove, 0};
    if (text == "spinner") return WheelSegment{WheelSegment::Tur::Spinner, 0};
    // The size test rejects a bare "zp", which has no amount.
    if (text.size() <= 2 || text.substr(0, 2) != "zp") return std::nullopt;
    std::string_view digits = text.substr(2);
    // from_chars would accept a minus sign, so "zp-5" has to be stopped here; a plus sign, a space
    // or a decimal point fails as well.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int amount = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    // Catches amounts beyond an int: "zp2147483647" passes, "zp2147483648" is out of range and
    // gives nothing.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return WheelSegment{WheelSegment::Tur::Zp, amount};
}

// One bad entry rejects the whole list, since dropping it would shift the later segments to other
// places on the wheel. Each level is checked for presence and type before it is read.
std::optional<std::vector<std::string>> LuckyWheelSegments::FromJson(const engine::Json& doc, std::string_view origin) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<std::string>> {
        engine::Log::Error("Lucky wheel segments " + std::string(origin) + ": " + why);
        return std::nullopt;
    };
    if (!doc.is_object() || !doc.contains("LuckyWheel") || !doc["LuckyWheel"].is_object())
        return fail("no \"LuckyWheel\" section");
    const engine::Json& sec = doc["LuckyWheel"];
    if (!sec.contains("WheelItemTipleri") || !sec["WheelItemTipleri"].is_array())
        return fail("\"WheelItemTipleri\" is not a list");
    const engine::Json& list = sec["WheelItemTipleri"];
    if (list.size() != SegmentSayisi)
        return fail("\"WheelItemTipleri\" has " + std::to_string(list.size()) + " entries, not 12");
    std::vector<std::string> out;
    for (size_t n = 0; n < list.size(); ++n) {
        if (!list[n].is_string() || !Parse(list[n].get<std::string>()))
            return fail("\"WheelItemTipleri\" entry " + std::to_string(n) + " (" + list[n].dump() +
                        ") is not knife, glove, spinner or zp<amount>");
        out.push_back(list[n].get<std::string>());
    }
    return out;
}

namespace {
// Holds the one cache that Default and Forget share. A null pointer means not loaded yet, which an
// empty vector could not express, as that is also the result of a failed load.
std::unique_ptr<std::vector<std::string>>& Cached() {
    static std::unique_ptr<std::vector<std::string>> c;
    return c;
}
}  // namespace

const std::vector<std::string>& LuckyWheelSegments::Default() {
    auto& cached = Cached();
    if (!cached) {
        std::string file = ItemCatalogue::Path.empty() ? engine::SceneLoader::ContentPath("catalogue/items.json")
                                                       : ItemCatalogue::Path;
        std::vector<std::string> texts;
        engine::Json doc;
        std::string err;
        if (!engine::SceneLoader::ReadJsonFile(file, doc, err))
            engine::Log::Error("Lucky wheel segments " + file + " cannot be read: " + err);
        else texts = FromJson(doc, file).value_or(std::vector<std::string>{});
        // A failure is cached as an empty list, so the error is logged once and the file is not
        // read again on every call.
        cached = std::make_unique<std::vector<std::string>>(std::move(texts));
    }
    return *cached;
}

// The next Default call reads the file again. References returned earlier by Default dangle after
// this, so callers must not keep them across it.
void LuckyWheelSegments::Forget() { Cached().reset(); }

}  // namespace zelto
