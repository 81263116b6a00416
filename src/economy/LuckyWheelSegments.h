#pragma once
// The wheel's 12 segment texts, in wheel order: "knife", "glove", "spinner" (a draw from that case
// kind's weights) or "zp" followed by a decimal amount ("zp250"). They are content: the section
// "LuckyWheel" of content/catalogue/items.json, field "WheelItemTipleri".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace zelto {

struct WheelSegment {
    enum class Tur { Knife, Glove, Spinner, Zp };
    Tur tur = Tur::Zp;
    int zp = 0;  // the amount of a "zp" segment
};

class LuckyWheelSegments {
public:
    static constexpr int SegmentSayisi = 12;

    // Nothing when the text is none of the four forms (the amount: decimal digits, 32-bit).
    static std::optional<WheelSegment> Parse(std::string_view text);
    // Exactly 12 texts of the four forms; nothing (and a logged error naming `origin` and the
    // entry) otherwise.
    static std::optional<std::vector<std::string>> FromJson(const engine::Json& doc, std::string_view origin);

    // The shipped texts, read on first use from the catalogue file (ItemCatalogue::Path or the
    // content root); empty when the section is missing or broken, and the wheel then refuses turns.
    static const std::vector<std::string>& Default();
    static void Forget();
};

}  // namespace zelto
