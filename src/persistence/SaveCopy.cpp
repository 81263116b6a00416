/*
 * Turns an untrusted JSON object into a plain Copy struct, one field at a time, without touching
 * the store. Number, Whole and Text do the type, range and length checks, the form checks look at
 * how a text is laid out, and Read puts them together. Each step hands back a value or nothing and
 * leaves the reason in the caller's `why`, and Read stops without a Copy as soon as a test fails.
 * PlayTime and UseridOk also stand alone, so that a caller can judge one field before asking for
 * the whole copy.
 */
#include "persistence/SaveCopy.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zelto::savecopy {

namespace {

constexpr size_t kTextMax = 4096;        // any text field
constexpr size_t kInventoryMax = 65536;  // thousands of items
constexpr size_t kUseridMax = 128;
// A double holds every 32-bit integer exactly, so comparing against this limit loses nothing.
constexpr double kIntMax = std::numeric_limits<int32_t>::max();

// Returns nullopt_t, which converts to any optional, so a caller can set the reason and leave in
// one statement. An earlier reason is overwritten.
std::nullopt_t Refuse(std::string& why, std::string text) {
    why = std::move(text);
    return std::nullopt;
}

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// Keeps log lines short: a refused inventory may be 64 KB, and only the first 40 bytes of a longer
// value are shown.
std::string Shown(const engine::OrderedJson& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// A number of the JSON value, or why not. Whole numbers stay exact (an unsigned 2^64 - 1 is not
// folded into a double that then looks small).
std::optional<double> Number(const engine::OrderedJson& v, const char* name, std::string& why) {
    // Must come before the signed test, which is also true for unsigned values: read as int64_t,
    // 2^64 - 1 would become -1 and pass the lower bound.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(kIntMax))
            return Refuse(why, Quoted(name) + " is out of range (" + Shown(v) + ")");
        return static_cast<double>(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i > static_cast<int64_t>(kIntMax) || i < std::numeric_limits<int32_t>::min())
            return Refuse(why, Quoted(name) + " is out of range (" + Shown(v) + ")");
        return static_cast<double>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Floats leave here without a range check; Whole applies it after cutting the fraction.
        if (!std::isfinite(d)) return Refuse(why, Quoted(name) + " is not a finite number");
        return d;
    }
    why = Quoted(name) + " is not a number (" + std::string(v.type_name()) + ")";
    return std::nullopt;
}

// A whole number in [min, INT32_MAX]; with `dropFraction` a fraction is cut off first.
std::optional<int32_t> Whole(const engine::OrderedJson& v, const char* name, double min, bool dropFraction,
                             std::string& why) {
    auto d = Number(v, name, why);
    if (!d) return std::nullopt;
    // With `dropFraction` 12.9 gives 12 and -0.5 gives 0, so the latter passes a minimum of 0.
    // Without it 12.9 is refused, while 12.0 still counts as whole.
    double t = std::trunc(*d);
    if (t != *d && !dropFraction) return Refuse(why, Quoted(name) + " is not a whole number (" + Shown(v) + ")");
    if (t < min || t > kIntMax) return Refuse(why, Quoted(name) + " is out of range (" + Shown(v) + ")");
    // The cast is defined only because the range was checked just above; `min` must not lie below
    // INT32_MIN.
    return static_cast<int32_t>(t);
}

std::optional<std::string> Text(const engine::OrderedJson& v, const char* name, size_t max, std::string& why) {
    if (!v.is_string()) return Refuse(why, Quoted(name) + " is not a text (" + std::string(v.type_name()) + ")");
    // Taken by reference, so an overlong text is refused before it is copied. The limit counts
    // bytes, not characters.
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > max) return Refuse(why, Quoted(name) + " is too long (" + std::to_string(s.size()) + " bytes)");
    return s;
}

// True for an empty text as well, so callers test the length or emptiness themselves.
bool Digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The stored form of the item list: empty, or whole numbers (32-bit) joined by single commas.
bool InventoryForm(std::string_view s) {
    if (s.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        std::string_view part =
            s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // The sign is removed for the digit test only; from_chars still parses the whole part.
        // "3,-1,7" passes, "3,,7" and "3," fail on an empty part, "+5" fails the digit test and
        // "2147483648" fails as too large for 32 bits.
        std::string_view digits = !part.empty() && part.front() == '-' ? part.substr(1) : part;
        int32_t v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (digits.empty() || !Digits(digits) || ec != std::errc() || end != part.data() + part.size()) return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// "yyyyMMddHHmmssffff", or empty (a copy sent before the first menu start).
bool StampForm(std::string_view s) { return s.empty() || (s.size() == 18 && Digits(s)); }

// "dd.MM.yyyy", or empty (never claimed).
bool ClaimDateForm(std::string_view s) {
    if (s.empty()) return true;
    // Length and dots come first, so the fixed positions read below exist. This checks the form
    // and not the calendar: "31.02.2024" passes, "32.01.2024" does not.
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return false;
    if (!Digits(s.substr(0, 2)) || !Digits(s.substr(3, 2)) || !Digits(s.substr(6, 4))) return false;
    int day = (s[0] - '0') * 10 + (s[1] - '0'), month = (s[3] - '0') * 10 + (s[4] - '0');
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

}  // namespace

std::optional<int32_t> PlayTime(const engine::OrderedJson& v, std::string& why) {
    return Whole(v, "toplam_sure", 0, true, why);
}

bool UseridOk(const engine::OrderedJson& v, std::string& why) {
    auto s = Text(v, "userid", kUseridMax, why);
    if (!s) return false;
    // The comma operator drops Refuse's result, so the reason is set and the function returns
    // false.
    if (s->empty()) return Refuse(why, "\"userid\" is empty"), false;
    // Read as unsigned, so the bytes of a multi-byte UTF-8 character count as above 0x20 and not
    // as negative control codes.
    for (unsigned char c : *s)
        if (c < 0x20 || c == 0x7f) return Refuse(why, "\"userid\" holds control characters"), false;
    return true;
}

std::optional<Copy> Read(const engine::OrderedJson& r, std::string& why) {
    // Presence of every required field is settled first, because operator[] on a const JSON object
    // must not be asked for a missing key. A value that is no object fails here too.
    for (const char* name :
         {"toplam_sure", "coin", "inventory", "kayittarihi", "ServerNick", "toplam_puan", "toplam_oyun"})
        if (!r.contains(name)) return Refuse(why, Quoted(name) + " is missing");
    Copy c;
    // Both numbers are read before either is tested, so when both are bad `why` names the coin.
    auto sure = PlayTime(r["toplam_sure"], why);
    auto coin = Whole(r["coin"], "coin", 0, false, why);
    if (!sure || !coin) return std::nullopt;
    auto inventory = Text(r["inventory"], "inventory", kInventoryMax, why);
    if (!inventory) return std::nullopt;
    if (!InventoryForm(*inventory))
        return Refuse(why, "\"inventory\" is not a list of whole numbers (" + Shown(r["inventory"]) + ")");
    auto stamp = Text(r["kayittarihi"], "kayittarihi", kTextMax, why);
    if (!stamp) return std::nullopt;
    if (!StampForm(*stamp))
        return Refuse(why, "\"kayittarihi\" is not a first-run stamp (" + Shown(r["kayittarihi"]) + ")");
    auto nick = Text(r["ServerNick"], "ServerNick", kTextMax, why);
    // Each step runs only if the one before it succeeded, so a single test of `oyun` covers all
    // three and `why` keeps the first fault.
    auto puan = nick ? Whole(r["toplam_puan"], "toplam_puan", 0, false, why) : std::nullopt;
    auto oyun = puan ? Whole(r["toplam_oyun"], "toplam_oyun", 0, false, why) : std::nullopt;
    if (!oyun) return std::nullopt;
    c.toplam_sure = *sure, c.coin = *coin, c.inventory = *inventory, c.kayittarihi = *stamp, c.ServerNick = *nick;
    c.toplam_puan = *puan, c.toplam_oyun = *oyun;

    // From here on a missing field keeps the default in Copy, but one that is present and
    // malformed still refuses the whole copy.
    if (r.contains("FirstCase")) {
        auto t = Text(r["FirstCase"], "FirstCase", kTextMax, why);
        if (!t) return std::nullopt;
        // Only the exact text "True" counts; "true" or "1" reads as false and is not refused.
        c.firstCase = *t == "True";
    }
    if (r.contains("rewardClaimDate")) {
        auto t = Text(r["rewardClaimDate"], "rewardClaimDate", kTextMax, why);
        if (!t) return std::nullopt;
        if (!ClaimDateForm(*t))
            return Refuse(why, "\"rewardClaimDate\" is not a dd.MM.yyyy date (" + Shown(r["rewardClaimDate"]) + ")");
        c.rewardClaimDate = *t;
    }
    if (r.contains("SelectedFlag")) {
        auto t = Text(r["SelectedFlag"], "SelectedFlag", kTextMax, why);
        if (!t) return std::nullopt;
        c.selectedFlag = *t;
    }
    if (r.contains("SelectedAvatar")) {
        // The minimum is -1 because that is the stored value for no avatar chosen.
        auto a = Whole(r["SelectedAvatar"], "SelectedAvatar", -1, false, why);
        if (!a) return std::nullopt;
        c.selectedAvatar = *a;
    }
    return c;
}

}  // namespace zelto::savecopy
