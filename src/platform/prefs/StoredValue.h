#pragma once
// Reading a stored cell into the kind it is filed under. The file normally holds exactly what was
// written, but a hand edit, another tool or an old bug can leave, say, the text "150" or the real
// 150.0 where the integer coin balance belongs. Such a cell is "damaged": it is read when the
// conversion loses nothing, and the store keeps its raw form before anything overwrites it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

struct RawCell {
    enum class Type { Null, Integer, Real, Text, Blob } type = Type::Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;  // Text and Blob

    std::string Describe() const;  // for log lines: integer 5000000000, text "abc", ...
};

struct ReadCell {
    std::optional<PrefValue> value;  // nothing: reads as the caller's default
    bool damaged = false;            // not stored in the form of its kind
};

// Integers outside the 32-bit range are held at its nearest end (a balance of five billion reads
// as 2147483647, never as a wrapped or negative number) and count as damaged, so the raw number
// is kept. A NaN float is stored as NULL by SQLite and reads back as NaN.
ReadCell ReadStored(const RawCell& cell, PrefKind kind);

}  // namespace engine
