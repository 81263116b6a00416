/*
 * Turns a replay into one string of bytes and back, and moves that string to and from disk.
 * Encoding writes each frame as its difference from the one before, collects the bytes in a
 * Writer, compresses them and records sizes, checksum and scales in the header. Decoding checks
 * the header's claims, unpacks the data and rebuilds the frames through a Reader. Since a frame
 * means nothing without its predecessor, frames are read strictly from the first on. EncodeFrame
 * and DecodeFrame must agree on the order of fields, the references and the scales, or the data
 * after the first mismatch is misread.
 */
#include "platform/replay/ReplayFormat.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// One bit for each part of a frame that can be present. kKnown is the mask of all eleven bits
// (2047), and DecodeFrame refuses anything outside it, so a new flag also needs the shift in
// kKnown raised. Flags are written as a Var: the bits below kText fit in one byte, the later ones
// take two.
enum : uint32_t {
    kDt = 1u << 0,
    kKeys = 1u << 1,
    kButtons = 1u << 2,
    kAxes = 1u << 3,
    kTouches = 1u << 4,
    kMousePos = 1u << 5,
    kMouseDelta = 1u << 6,
    kText = 1u << 7,
    kScreen = 1u << 8,
    kEvents = 1u << 9,
    kCursor = 1u << 10,
    kKnown = (1u << 11) - 1,
};
// Limits the Reader applies, 65536 bytes for a text and 4096 entries for a list, so that a damaged
// length cannot cause a huge allocation or a very long loop.
constexpr size_t kMaxString = 1 << 16;
constexpr uint64_t kMaxList = 4096;

// Compares representations, not values: 0.0 and -0.0 differ, while a NaN equals a NaN with the
// same bits. Plain == would drop a change of sign on zero and see an unchanged NaN as a change in
// every frame.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Writer {
    std::string out;
    // Seven bits a byte, lowest first, with the top bit set while more bytes follow. 300 becomes
    // 0xAC 0x02, and zero still takes one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<char>((v & 0x7f) | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<char>(v));
    }
    // Zigzag: 0, -1, 1, -2 become 0, 1, 2, 3, so small negative numbers stay short. Cast directly,
    // -1 would take ten bytes.
    void SVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Raw(float f) {
        char b[4];
        std::memcpy(b, &f, 4);
        out.append(b, 4);
    }
    void Str(const std::string& s) {
        Var(s.size());
        out += s;
    }
    // 0: the reference itself; 2(z+1): reference + k * scale exactly (z = zigzag k); 1: raw bits.
    void Float(float v, float ref, float scale) {
        // Both sides must hold the same reference, because code 0 carries no value of its own.
        if (SameBits(v, ref)) return Var(0);
        if (scale > 0 && std::isfinite(v)) {
            // With v 12.5, ref 10 and scale 0.5, k is 5, its zigzag z is 10 and the code written
            // is 22.
            const double k = std::round((static_cast<double>(v) - ref) / scale);
            // The bound keeps k well inside int64_t, so the cast and the doubling below cannot
            // overflow.
            if (std::fabs(k) < 1e12) {
                const float kf = static_cast<float>(k);
                const float rebuilt = ref + kf * scale;
                // Repeats the arithmetic of Reader::Float and takes the short form only if it
                // gives back v bit for bit. The second test turns down counts that a float cannot
                // hold exactly.
                if (SameBits(rebuilt, v) && static_cast<double>(kf) == k) {
                    const auto ki = static_cast<int64_t>(k);
                    const uint64_t z = (static_cast<uint64_t>(ki) << 1) ^ static_cast<uint64_t>(ki >> 63);
                    return Var(2 * (z + 1));
                }
            }
        }
        // Five bytes in all: the code 1 and the float. Infinities, NaNs, a scale of zero and
        // values that are no exact multiple end up here.
        Var(1);
        Raw(v);
    }
};

// Reads what Writer wrote. Errors do not throw: bad is set and stays set, reads go on returning
// some value, and callers test bad in their loops and after a frame. The position never passes the
// end of the data, which the subtractions in Raw and Str rely on.
struct Reader {
    std::string_view in;
    size_t at = 0;
    bool bad = false;
    std::string why;
    void Fail(const std::string& w) {
        // The first reason is kept, as later failures are often just its consequences.
        if (!bad) why = w;
        bad = true;
    }
    uint64_t Var() {
        uint64_t v = 0;
        // At most ten bytes are taken, so a run of bytes with the top bit set ends in an error
        // instead of shifting by 64 or more.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= in.size()) {
                Fail("frame data ends inside a number");
                return 0;
            }
            const auto b = static_cast<uint8_t>(in[at++]);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number longer than 64 bits");
        return 0;
    }
    int64_t SVar() {
        const uint64_t z = Var();
        // Undoes the zigzag: 3 gives 1 ^ -1, which is -2.
        return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    }
    float Raw() {
        if (in.size() - at < 4) {
            Fail("frame data ends inside a number");
            return 0;
        }
        float f;
        std::memcpy(&f, in.data() + at, 4);
        at += 4;
        return f;
    }
    std::string Str() {
        const uint64_t n = Var();
        // Compares with the bytes that are left instead of adding n to the position, since a huge
        // n could make that sum wrap around.
        if (n > kMaxString || n > in.size() - at) {
            Fail("a text longer than the data");
            return {};
        }
        std::string s(in.substr(at, n));
        at += n;
        return s;
    }
    uint64_t Count() {
        const uint64_t n = Var();
        if (n > kMaxList) Fail("a list of " + std::to_string(n) + " entries");
        // Zero after any failure, also an earlier one, so a caller's loop over the entries does
        // not start.
        return bad ? 0 : n;
    }
    float Float(float ref, float scale) {
        const uint64_t c = Var();
        if (c == 0) return ref;
        if (c == 1) return Raw();
        // Codes from 2 up hold the scaled form: 22 gives z 10 and k 5. The writer makes only even
        // ones, so an odd code such as 3 is an error, as is a scaled code when there is no scale.
        const uint64_t z = c / 2 - 1;
        const auto k = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
        if (c % 2 || scale <= 0) {
            Fail("a scaled number without a scale");
            return 0;
        }
        // Must stay the same float steps as in Writer::Float, which checked its result against
        // exactly this sum. Doing it in double here could round differently and change the
        // replayed input.
        const float kf = static_cast<float>(k);
        return ref + kf * scale;
    }
};

// 0 when dt is not a whole number of units.
uint64_t DtUnits(float dt) {
    // A dt of 1/60 s gives 4 units. The float is then rebuilt from the units and has to match bit
    // for bit, otherwise the result is 0 and EncodeFrame writes the raw float after it.
    const double u = std::round(dt / kReplayTimeUnit);
    if (u < 1 || u > 1e6) return 0;
    return SameBits(static_cast<float>(u * kReplayTimeUnit), dt) ? static_cast<uint64_t>(u) : 0;
}

// Null when the finger was not down in that frame. The pointer goes into the vector and holds only
// as long as the vector is left alone.
const Touch* FindTouch(const std::vector<Touch>& v, int id) {
    for (auto& t : v)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool SameTouch(const Touch& a, const Touch& b) {
    return a.fingerId == b.fingerId && a.phase == b.phase && a.tapCount == b.tapCount &&
           SameBits(a.position.x, b.position.x) && SameBits(a.position.y, b.position.y) &&
           SameBits(a.deltaPosition.x, b.deltaPosition.x) && SameBits(a.deltaPosition.y, b.deltaPosition.y);
}

// Order counts: the same fingers listed in another order are a change, so the list is written
// again and replayed in the order it had.
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameTouch(a[i], b[i])) return false;
    return true;
}

bool SameAxes(const std::vector<std::pair<std::string, float>>& a,
              const std::vector<std::pair<std::string, float>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !SameBits(a[i].second, b[i].second)) return false;
    return true;
}

bool SameVec(Vector2 a, Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

// Writes the flags, then only the parts that differ from prev, in the order of the blocks below.
// That order is the format, and it is not the order of the bits: the cursor comes before the
// events. A frame with no change and no events is a single zero byte.
void EncodeFrame(Writer& w, const ReplayFrame& f, const ReplayFrame& prev, float mouseScale, float touchStep,
                 Vector2 lookScale) {
    const ReplayInput &in = f.input, &pin = prev.input;
    uint32_t flags = 0;
    if (!SameBits(f.dt, prev.dt)) flags |= kDt;
    // Only keys that went down or up are listed, and the decoder flips them. Flipping depends on
    // both sides starting from the same held keys.
    const auto toggled = in.held ^ pin.held;
    if (toggled.any()) flags |= kKeys;
    if (in.buttons != pin.buttons) flags |= kButtons;
    if (!SameAxes(in.axes, pin.axes)) flags |= kAxes;
    if (!SameTouches(in.touches, pin.touches)) flags |= kTouches;
    if (!SameVec(in.mousePosition, pin.mousePosition)) flags |= kMousePos;
    if (!SameVec(in.mouseDelta, pin.mouseDelta)) flags |= kMouseDelta;
    if (in.typed != pin.typed) flags |= kText;
    if (in.screenWidth != pin.screenWidth || in.screenHeight != pin.screenHeight || !SameBits(in.dpi, pin.dpi))
        flags |= kScreen;
    if (in.cursorLocked != pin.cursorLocked || in.cursorVisible != pin.cursorVisible) flags |= kCursor;
    // Events belong to one frame, so they are written whenever there are some and never compared
    // with prev.
    if (!f.events.empty()) flags |= kEvents;
    w.Var(flags);
    if (flags & kDt) {
        const uint64_t u = DtUnits(f.dt);
        // Zero units announces that the raw float follows.
        w.Var(u);
        if (!u) w.Raw(f.dt);
    }
    if (flags & kKeys) {
        w.Var(toggled.count());
        for (size_t i = 0; i < toggled.size(); ++i)
            if (toggled.test(i)) w.Var(i);
    }
    if (flags & kButtons) {
        w.Var(in.buttons.size());
        for (auto& [name, on] : in.buttons) {
            w.Str(name);
            w.Var(on ? 1 : 0);
        }
    }
    if (flags & kAxes) {
        w.Var(in.axes.size());
        for (auto& [name, v] : in.axes) {
            w.Str(name);
            // Against reference 0 and scale 1, the values -1, 0 and 1 take one byte each; a
            // fractional axis value takes five.
            w.Float(v, 0, 1);
        }
    }
    if (flags & kTouches) {
        w.Var(in.touches.size());
        for (auto& t : in.touches) {
            // Positions are coded as the step from the same finger's last position, or from (0, 0)
            // for a finger that was not there. DecodeFrame looks up its reference in the same way.
            const Touch* p = FindTouch(pin.touches, t.fingerId);
            const Vector2 ref = p ? p->position : Vector2{};
            w.SVar(t.fingerId);
            w.Var(static_cast<uint64_t>(t.phase));
            // Var is unsigned, so a negative count is held at 0 instead of turning into a huge
            // number.
            w.Var(static_cast<uint64_t>(std::max(0, t.tapCount)));
            w.Float(t.position.x, ref.x, touchStep);
            w.Float(t.position.y, ref.y, touchStep);
            // The delta is mostly zero or the step from last frame's position: a mode, not numbers.
            if (SameVec(t.deltaPosition, Vector2{})) {
                w.Var(0);
            } else if (p && SameVec(t.deltaPosition, t.position - p->position)) {
                // The decoder repeats this subtraction. Its positions equal ours bit for bit, so
                // the delta does too.
                w.Var(1);
            } else {
                w.Var(2);
                w.Float(t.deltaPosition.x, 0, lookScale.x);
                w.Float(t.deltaPosition.y, 0, lookScale.y);
            }
        }
    }
    if (flags & kMousePos) {
        w.Float(in.mousePosition.x, pin.mousePosition.x, 1);
        w.Float(in.mousePosition.y, pin.mousePosition.y, 1);
    }
    if (flags & kMouseDelta) {
        // The reference is zero, not last frame's delta, because the scale makes a delta a whole
        // count from zero. With a mouseScale of 0, a value other than zero goes out as a raw
        // float.
        w.Float(in.mouseDelta.x, 0, mouseScale);
        w.Float(in.mouseDelta.y, 0, mouseScale);
    }
    if (flags & kText) w.Str(in.typed);
    if (flags & kScreen) {
        w.Var(static_cast<uint64_t>(std::max(0, in.screenWidth)));
        w.Var(static_cast<uint64_t>(std::max(0, in.screenHeight)));
        w.Float(in.dpi, 0, 1);
    }
    if (flags & kCursor) w.Var((in.cursorLocked ? 1 : 0) | (in.cursorVisible ? 2 : 0));
    if (flags & kEvents) {
        w.Var(f.events.size());
        for (auto& e : f.events) {
            // The kind sits in the low seven bits and inTick in 0x80: a Press made during the
            // frame is 129.
            w.Var(static_cast<uint64_t>(e.kind) | (e.inTick ? 0x80u : 0u));
            w.Str(e.target);
        }
    }
}

// The mirror of EncodeFrame, block by block. On an error it returns with r.bad set and f partly
// filled, so the caller has to test r.bad before using f.
void DecodeFrame(Reader& r, ReplayFrame& f, const ReplayFrame& prev, float mouseScale, float touchStep,
                 Vector2 lookScale) {
    // Starting from a copy gives the parts without a flag their previous values. Events do not
    // carry over, or a click would repeat in each following frame.
    f = prev;
    f.events.clear();
    ReplayInput& in = f.input;
    const uint64_t flags = r.Var();
    // An unknown part has no length to skip by, so nothing after it could be read correctly.
    if (flags & ~static_cast<uint64_t>(kKnown)) return r.Fail("unknown frame flags");
    if (flags & kDt) {
        const uint64_t u = r.Var();
        f.dt = u ? static_cast<float>(static_cast<double>(u) * kReplayTimeUnit) : r.Raw();
    }
    if (flags & kKeys) {
        const uint64_t n = r.Count();
        for (uint64_t i = 0; i < n && !r.bad; ++i) {
            const uint64_t k = r.Var();
            // Checked before the flip, because std::bitset throws for a position out of range.
            if (k >= in.held.size()) return r.Fail("key " + std::to_string(k) + " out of range");
            in.held.flip(k);
        }
    }
    if (flags & kButtons) {
        in.buttons.clear();
        const uint64_t n = r.Count();
        for (uint64_t i = 0; i < n && !r.bad; ++i) {
            // The name is read in a statement of its own. C++ leaves the order of function
            // arguments open, so with both reads in one call the value could be taken before the
            // name. The axes below do the same.
            std::string name = r.Str();
            in.buttons.emplace_back(std::move(name), r.Var() != 0);
        }
    }
    if (flags & kAxes) {
        in.axes.clear();
        const uint64_t n = r.Count();
        for (uint64_t i = 0; i < n && !r.bad; ++i) {
            std::string name = r.Str();
            in.axes.emplace_back(std::move(name), r.Float(0, 1));
        }
    }
    if (flags & kTouches) {
        std::vector<Touch> touches;
        const uint64_t n = r.Count();
        for (uint64_t i = 0; i < n && !r.bad; ++i) {
            Touch t;
            t.fingerId = static_cast<int>(r.SVar());
            const uint64_t phase = r.Var();
            // Tested before the cast, so that t.phase never holds a number outside the enum.
            if (phase > static_cast<uint64_t>(TouchPhase::Canceled)) return r.Fail("unknown touch phase");
            t.phase = static_cast<TouchPhase>(phase);
            // The cap keeps the value within int whatever the data says; the screen size below is
            // held the same way.
            t.tapCount = static_cast<int>(std::min<uint64_t>(r.Var(), 1 << 20));
            const Touch* p = FindTouch(prev.input.touches, t.fingerId);
            const Vector2 ref = p ? p->position : Vector2{};
            t.position.x = r.Float(ref.x, touchStep);
            t.position.y = r.Float(ref.y, touchStep);
            const uint64_t mode = r.Var();
            // Mode 1 for a finger that prev does not have drops through to the error, as there is
            // no position to subtract.
            if (mode == 1 && p) {
                t.deltaPosition = t.position - p->position;
            } else if (mode == 2) {
                t.deltaPosition.x = r.Float(0, lookScale.x);
                t.deltaPosition.y = r.Float(0, lookScale.y);
            } else if (mode != 0) {
                return r.Fail("unknown touch delta");
            }
            touches.push_back(t);
        }
        in.touches = std::move(touches);
    }
    if (flags & kMousePos) {
        in.mousePosition.x = r.Float(prev.input.mousePosition.x, 1);
        in.mousePosition.y = r.Float(prev.input.mousePosition.y, 1);
    }
    if (flags & kMouseDelta) {
        in.mouseDelta.x = r.Float(0, mouseScale);
        in.mouseDelta.y = r.Float(0, mouseScale);
    }
    if (flags & kText) in.typed = r.Str();
    if (flags & kScreen) {
        in.screenWidth = static_cast<int>(std::min<uint64_t>(r.Var(), 1 << 20));
        in.screenHeight = static_cast<int>(std::min<uint64_t>(r.Var(), 1 << 20));
        in.dpi = r.Float(0, 1);
    }
    if (flags & kCursor) {
        const uint64_t c = r.Var();
        in.cursorLocked = c & 1;
        in.cursorVisible = c & 2;
    }
    if (flags & kEvents) {
        const uint64_t n = r.Count();
        for (uint64_t i = 0; i < n && !r.bad; ++i) {
            const uint64_t k = r.Var();
            ReplayEvent e;
            if ((k & 0x7f) > static_cast<uint64_t>(ReplayEvent::Kind::Release)) return r.Fail("unknown event");
            e.kind = static_cast<ReplayEvent::Kind>(k & 0x7f);
            e.inTick = k & 0x80;
            e.target = r.Str();
            f.events.push_back(std::move(e));
        }
    }
}

// The frame before the first: what a fresh input state holds.
ReplayFrame FirstReference() { return ReplayFrame{}; }

// The largest power of two, at most 1, of which every finger step of the run (a position
// against the same finger's last) is a whole multiple: 1 for whole pixels; for a drag in
// fractional pixels the float grid its positions share, so each step is a whole number of grid
// units (three bytes or so) instead of a raw float. Exact by construction: a step that is no
// multiple still falls back to the raw float in Writer::Float.
float DetectTouchStep(const std::vector<ReplayFrame>& frames) {
    // The search stops at 2^-30. The exponent only goes down, and one step serves the whole run:
    // finger steps of 3, 0.5 and 0.75 take it from 0 to -1 to -2, giving 0.25, and the step of 3
    // is then coded as 12 units.
    constexpr int kFinest = -30;
    int exp = 0;
    ReplayFrame none = FirstReference();
    const ReplayFrame* prev = &none;
    for (auto& f : frames) {
        for (auto& t : f.input.touches) {
            const Touch* p = FindTouch(prev->input.touches, t.fingerId);
            const Vector2 ref = p ? p->position : Vector2{};
            for (const auto& [v, r] : {std::pair{t.position.x, ref.x}, std::pair{t.position.y, ref.y}}) {
                const double d = static_cast<double>(v) - static_cast<double>(r);  // exact for floats
                // A NaN never equals its own floor and would drive the exponent down to the limit
                // for the whole run.
                if (!std::isfinite(d)) continue;
                while (exp > kFinest && std::ldexp(d, -exp) != std::floor(std::ldexp(d, -exp))) --exp;
            }
        }
        // The reference is the frame directly before, just as in EncodeFrame; a finger that was
        // away for a frame starts from (0, 0) again.
        prev = &f;
    }
    return std::ldexp(1.0f, exp);
}

// Checks the first line, the magic, a space and the version, and sets headerStart to the byte
// after its newline.
bool ParseMagic(std::string_view bytes, size_t& headerStart, std::string& error) {
    const std::string magic = std::string(kReplayMagic) + " ";
    if (bytes.size() < magic.size() || bytes.substr(0, magic.size()) != magic) {
        error = "not a replay file (it does not start with \"" + std::string(kReplayMagic) + "\")";
        return false;
    }
    const size_t nl = bytes.find('\n');
    // The first line may be at most 32 bytes long. Without a newline, fewer than 32 bytes count as
    // a file cut short, and more as some other kind of file.
    if (nl == std::string_view::npos || nl > 32) {
        error = bytes.size() < 32 ? "truncated: the file ends in its first line" : "not a replay file (bad first line)";
        return false;
    }
    const std::string ver(bytes.substr(magic.size(), nl - magic.size()));
    char* end = nullptr;
    const long v = std::strtol(ver.c_str(), &end, 10);
    // A character left over after the number, as in "3x", is refused along with zero and negative
    // versions.
    if (ver.empty() || *end || v < 1) {
        error = "not a replay file (version '" + ver + "')";
        return false;
    }
    // Older versions pass; DecodeReplay fills in defaults for the scales their headers lack.
    if (v > kReplayVersion) {
        error = "version " + ver + " is newer than this build reads (" + std::to_string(kReplayVersion) + ")";
        return false;
    }
    headerStart = nl + 1;
    return true;
}

// Reads the header as one line, which works because EncodeReplay dumps it without indentation and
// JSON escapes newlines inside strings. dataStart is set to the first compressed byte.
bool ParseHeader(std::string_view bytes, Json& header, size_t& dataStart, std::string& error) {
    size_t start = 0;
    if (!ParseMagic(bytes, start, error)) return false;
    const size_t nl = bytes.find('\n', start);
    if (nl == std::string_view::npos) {
        // With no newline, the amount left tells the cases apart: over the limit is a bad header,
        // less is a file that ends too early.
        error = bytes.size() - start > kReplayMaxHeaderBytes
                    ? "corrupt: the header is longer than " + std::to_string(kReplayMaxHeaderBytes) + " bytes"
                    : "truncated: the file ends in its header";
        return false;
    }
    if (nl - start > kReplayMaxHeaderBytes) {
        error = "corrupt: the header is longer than " + std::to_string(kReplayMaxHeaderBytes) + " bytes";
        return false;
    }
    // Parsing with exceptions off yields a discarded value for bad JSON, which then fails
    // is_object.
    header = Json::parse(bytes.substr(start, nl - start), nullptr, false);
    if (!header.is_object() || !header.contains("data") || !header["data"].is_object()) {
        error = "corrupt: the header is not a JSON object with a \"data\" record";
        return false;
    }
    const Json& d = header["data"];
    // Checking the type here lets DecodeReplay fetch these four as uint64_t without tests of its
    // own. Negative and fractional numbers are refused.
    for (const char* k : {"frames", "rawBytes", "dataBytes", "crc32"})
        if (!d.contains(k) || !d[k].is_number_unsigned()) {
            error = std::string("corrupt: the header's data.") + k + " is missing or not a whole number";
            return false;
        }
    dataStart = nl + 1;
    return true;
}

}  // namespace

// A new field of ReplayInput has to be added here, in ApplyTo, in operator== and in both frame
// coders. Left out of one of them, it is lost or not compared, without any error.
ReplayInput ReplayInput::From(const InputState& s) {
    ReplayInput r;
    r.held = s.held;
    r.buttons = s.buttons;
    r.axes = s.axes;
    r.touches = s.touches;
    r.mousePosition = s.mousePosition;
    r.mouseDelta = s.mouseDelta;
    r.typed = s.typed;
    r.screenWidth = s.screenWidth;
    r.screenHeight = s.screenHeight;
    r.dpi = s.dpi;
    r.cursorLocked = s.cursorLocked;
    r.cursorVisible = s.cursorVisible;
    return r;
}

void ReplayInput::ApplyTo(InputState& s) const {
    s.held = held;
    s.buttons = buttons;
    s.axes = axes;
    s.touches = touches;
    s.mousePosition = mousePosition;
    s.mouseDelta = mouseDelta;
    s.typed = typed;
    s.SetScreen(screenWidth, screenHeight, dpi);
    s.cursorLocked = cursorLocked;
    s.cursorVisible = cursorVisible;
}

// Floats are compared by their bits, so equality means an exact match of the recorded input,
// including the sign of zero.
bool ReplayInput::operator==(const ReplayInput& o) const {
    return held == o.held && buttons == o.buttons && SameAxes(axes, o.axes) && SameTouches(touches, o.touches) &&
           SameVec(mousePosition, o.mousePosition) && SameVec(mouseDelta, o.mouseDelta) && typed == o.typed &&
           screenWidth == o.screenWidth && screenHeight == o.screenHeight && SameBits(dpi, o.dpi) &&
           cursorLocked == o.cursorLocked && cursorVisible == o.cursorVisible;
}

std::string EncodeReplay(const Replay& replay) {
    Writer w;
    // Needs the whole run before the first frame is written, as one step is used for all frames
    // and stored in the header.
    const float touchStep = DetectTouchStep(replay.frames);
    // Finger deltas that are no step from the last position (the desktop's mouse look) come in
    // units of the look scale; none given: whole pixels, as before.
    const bool lookGiven = replay.lookScale.x > 0 && replay.lookScale.y > 0 && std::isfinite(replay.lookScale.x) &&
                           std::isfinite(replay.lookScale.y);
    const Vector2 lookScale = lookGiven ? replay.lookScale : Vector2{1, 1};
    ReplayFrame prev = FirstReference();
    for (auto& f : replay.frames) {
        EncodeFrame(w, f, prev, replay.mouseScale, touchStep, lookScale);
        // The original frame serves as the next reference, although the decoder will use its
        // rebuilt one. That works for floats because Writer::Float only picks forms that come back
        // exactly.
        prev = f;
        prev.events.clear();
    }
    // compressBound is zlib's worst case for this size, so the buffer has room enough. compress2
    // then sets packedSize to the length used, and the string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(w.out.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(w.out.data()),
              static_cast<uLong>(w.out.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    Json header = replay.header.is_object() ? replay.header : Json::object();
    // Replaces any "data" the caller's header had. The checksum covers the compressed bytes, so a
    // reader can test it before unpacking.
    header["data"] = {
        {"frames", replay.frames.size()},
        {"rawBytes", w.out.size()},
        {"dataBytes", packed.size()},
        {"crc32", crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))},
        {"mouseScale", replay.mouseScale},
        {"touchStep", touchStep}};
    if (lookGiven) header["data"]["lookScale"] = {lookScale.x, lookScale.y};
    // The replace handler swaps invalid UTF-8 in the header for a replacement character, where the
    // default would throw. The compressed bytes follow the second newline as they are.
    return std::string(kReplayMagic) + " " + std::to_string(kReplayVersion) + "\n" +
           header.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n" + packed;
}

// Success says nothing about the frames: neither their length nor their checksum is looked at.
bool DecodeReplayHeader(std::string_view bytes, Json& header, std::string& error) {
    size_t dataStart = 0;
    return ParseHeader(bytes, header, dataStart, error);
}

// Tests the header's claims before allocating by them, then the length and checksum, then unpacks.
// The frames in out are cleared and refilled on the way, while its header and scales are set only
// at the end, so out is meaningful only when this returns true.
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error) {
    size_t dataStart = 0;
    Json header;
    if (!ParseHeader(bytes, header, dataStart, error)) return false;
    const Json& d = header["data"];
    const uint64_t frames = d["frames"].get<uint64_t>(), raw = d["rawBytes"].get<uint64_t>(),
                   packedSize = d["dataBytes"].get<uint64_t>(), crc = d["crc32"].get<uint64_t>();
    const float mouseScale = d.value("mouseScale", 0.0f);
    // Version 1 files coded finger steps in whole pixels.
    const bool stepGiven = d.contains("touchStep");
    const float touchStep = stepGiven && d["touchStep"].is_number() ? d["touchStep"].get<float>() : 1.0f;
    if ((stepGiven && !d["touchStep"].is_number()) || !(touchStep > 0) || !std::isfinite(touchStep)) {
        error = "corrupt: the header's data.touchStep is not a positive number";
        return false;
    }
    Vector2 lookScale{1, 1};
    if (d.contains("lookScale")) {
        const Json& l = d["lookScale"];
        // The tests run left to right, so get<float> is reached only for elements known to be
        // numbers.
        if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() || !(l[0].get<float>() > 0) ||
            !(l[1].get<float>() > 0) || !std::isfinite(l[0].get<float>()) || !std::isfinite(l[1].get<float>())) {
            error = "corrupt: the header's data.lookScale is not two positive numbers";
            return false;
        }
        lookScale = {l[0].get<float>(), l[1].get<float>()};
    }
    if (frames > kReplayMaxFrames) {
        error = "corrupt: the header claims " + std::to_string(frames) + " frames (at most " +
                std::to_string(kReplayMaxFrames) + ")";
        return false;
    }
    // Every frame takes at least its flags byte; a frame count past the data is a lie.
    if (raw > kReplayMaxFrameBytes || frames > raw) {
        error = "corrupt: the header claims " + std::to_string(raw) + " bytes of frame data for " +
                std::to_string(frames) + " frames";
        return false;
    }
    const std::string_view packed = bytes.substr(dataStart);
    // The length has to match exactly: fewer bytes mean a file cut short, more mean something was
    // added.
    if (packed.size() < packedSize) {
        error = "truncated: " + std::to_string(packed.size()) + " of " + std::to_string(packedSize) +
                " bytes of frame data";
        return false;
    }
    if (packed.size() > packedSize) {
        error = "corrupt: " + std::to_string(packed.size() - packedSize) + " bytes after the frame data";
        return false;
    }
    if (crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())) != crc) {
        error = "corrupt: the checksum of the frame data does not match the header";
        return false;
    }
    std::string data(raw, '\0');
    // Goes in as the room available and comes back as the bytes written. A stream that unpacks to
    // less than raw shows in got, one that needs more in zr.
    uLongf got = static_cast<uLongf>(raw);
    const int zr = uncompress(reinterpret_cast<Bytef*>(data.data()), &got,
                              reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
    if (zr != Z_OK || got != raw) {
        error = "corrupt: the frame data does not unpack to the " + std::to_string(raw) + " bytes the header says";
        return false;
    }
    Reader r;
    // Only a view, so data must outlive r and stay unchanged while frames are read. Str returns
    // copies, so the frames do not depend on it.
    r.in = data;
    out.frames.clear();
    out.frames.reserve(frames);
    ReplayFrame prev = FirstReference();
    for (uint64_t i = 0; i < frames; ++i) {
        ReplayFrame f;
        DecodeFrame(r, f, prev, mouseScale, touchStep, lookScale);
        if (r.bad) {
            error = "corrupt: frame " + std::to_string(i + 1) + ": " + r.why;
            return false;
        }
        // Copied into the list first, then moved into prev, which becomes the next frame's
        // reference.
        out.frames.push_back(f);
        prev = std::move(f);
        prev.events.clear();
    }
    // Bytes left over mean that the frame count or the reading went wrong, even if each frame
    // looked valid.
    if (r.at != data.size()) {
        error = "corrupt: " + std::to_string(data.size() - r.at) + " bytes of frame data after the last frame";
        return false;
    }
    out.header = std::move(header);
    out.mouseScale = mouseScale;
    // Zero and not the (1, 1) used for decoding, so that encoding this replay again leaves
    // lookScale out as well.
    out.lookScale = d.contains("lookScale") ? lookScale : Vector2{};
    return true;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
    const std::string bytes = EncodeReplay(replay);
    const std::string tmp = path + ".part";
    {
        // The inner scope closes the stream before the rename; until then bytes may still be in
        // its buffer.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    // Renamed into place: a reader never sees half a file.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp + " to " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    f.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which is held at 0; the empty string is then refused by
    // ParseMagic.
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(0, f.tellg()));
    // Tested before the string is allocated, so an oversized file is never loaded.
    if (size > kReplayMaxFrameBytes + kReplayMaxHeaderBytes) {
        error = "corrupt: " + path + " is " + std::to_string(size) + " bytes, more than a replay can be";
        return false;
    }
    f.seekg(0);
    std::string bytes(size, '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(size));
    return DecodeReplay(bytes, out, error);
}

}  // namespace engine
