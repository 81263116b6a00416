/*
 * Turns WebSocket text frames into Packets, and events into frames. DecodeFrame reads the
 * Engine.IO type digit and passes the rest on: '0' to DecodeOpen, '4' to DecodeSocketIO, which
 * reads the Socket.IO type digit and hands events to DecodeEvent. JSON from the server goes
 * through ParsePayload, which tries simdjson first where it is built in and then nlohmann. A
 * refused frame gets the kind Invalid and a reason in error, and the decoder returns false. The
 * reconnect delay and the reserved event names are worked out here too.
 */
#include "platform/net/SocketIOProtocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>

#ifdef ZELTO_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace engine::sio {
namespace {

// Skips JSON whitespace from i.
size_t SkipWs(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}

bool ParseJson(std::string_view text, OrderedJson& out) { return ParsePayload(text, out); }

bool Invalid(Packet& p, const char* why) {
    p.kind = PacketKind::Invalid;
    p.error = why;
    return false;
}

bool DecodeOpen(std::string_view rest, Packet& p) {
    if (!ParseJson(rest, p.data) || !p.data.is_object()) return Invalid(p, "open packet is not a JSON object");
    auto num = [&](const char* key, int64_t& v, bool required) {
        auto it = p.data.find(key);
        if (it == p.data.end()) return !required;
        if (!it->is_number()) return false;
        double d = it->get<double>();
        // Written as a negated range so that NaN fails too; it also keeps the cast below within
        // int64_t. A pingInterval of 0.5 passes and becomes 0, which the check after the lambda
        // then refuses.
        if (!(d >= 0 && d <= 3.6e9)) return false;
        v = static_cast<int64_t>(d);
        return true;
    };
    if (!num("pingInterval", p.pingInterval, true) || !num("pingTimeout", p.pingTimeout, true) ||
        !num("maxPayload", p.maxPayload, false) || p.pingInterval <= 0 || p.pingTimeout <= 0)
        return Invalid(p, "open packet without valid pingInterval / pingTimeout");
    p.kind = PacketKind::Open;
    p.hasData = true;
    return true;
}

// `["name"` ... fast path: the name has no escapes and is plain ASCII, and the payload is the
// single element after it. Anything else goes through a full parse of the array.
bool DecodeEventFast(std::string_view s, Packet& p) {
    // False from this function means undecided, not invalid: DecodeEvent then parses the whole
    // array.
    size_t i = SkipWs(s, 0);
    if (i >= s.size() || s[i] != '[') return false;
    i = SkipWs(s, i + 1);
    if (i >= s.size() || s[i] != '"') return false;
    size_t start = ++i;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"') break;
        // An escape would need decoding, a bare control byte is not legal JSON, and bytes from
        // 0x80 up need a UTF-8 check; the full parser deals with all three.
        if (c == '\\' || c < 0x20 || c >= 0x80) return false;
        ++i;
    }
    if (i >= s.size()) return false;
    std::string_view name = s.substr(start, i - start);
    i = SkipWs(s, i + 1);
    if (i >= s.size()) return false;
    size_t last = s.size();
    while (last > i && (s[last - 1] == ' ' || s[last - 1] == '\t' || s[last - 1] == '\n' || s[last - 1] == '\r')) --last;
    if (last == 0 || s[last - 1] != ']') return false;
    if (s[i] == ']') {
        if (i + 1 != last) return false;
        p.name.assign(name);
        p.data = nullptr;
        p.hasData = false;
        return true;
    }
    if (s[i] != ',') return false;
    // For ["chat",{"a":1}] the comma is at 7 and last is 16, so this takes 7 bytes from 8:
    // {"a":1}. With ["chat",1,2] it takes 1,2, which is no single JSON value, so the parse fails.
    std::string_view payload = s.substr(i + 1, last - 1 - (i + 1));
    if (!ParseJson(payload, p.data)) return false;  // several arguments, or garbage: slow path decides
    p.name.assign(name);
    p.hasData = true;
    return true;
}

bool DecodeEvent(std::string_view s, Packet& p) {
    if (DecodeEventFast(s, p)) {
        p.kind = PacketKind::Event;
        return true;
    }
    OrderedJson arr;
    if (!ParseJson(s, arr)) return Invalid(p, "event data is not JSON");
    if (!arr.is_array() || arr.empty() || !arr[0].is_string()) return Invalid(p, "event data is not an array starting with a name");
    p.name = arr[0].get_ref<const std::string&>();
    // Only the first argument is kept: ["m",1,2] gives the name m and the data 1.
    p.hasData = arr.size() > 1;
    p.data = p.hasData ? std::move(arr[1]) : OrderedJson();
    p.kind = PacketKind::Event;
    return true;
}

bool DecodeSocketIO(std::string_view s, Packet& p) {
    if (s.empty()) return Invalid(p, "empty Socket.IO packet");
    const char type = s[0];
    if (type == '5' || type == '6') return Invalid(p, "binary Socket.IO packets are not supported");
    if (type < '0' || type > '4') return Invalid(p, "unknown Socket.IO packet type");
    size_t i = 1;
    bool otherNamespace = false;
    if (i < s.size() && s[i] == '/') {
        // 2/admin,["x"] has the namespace /admin. Without a comma the namespace runs to the end
        // and no payload is left. Packets of another namespace return true with their payload
        // unread, so they do not count as errors.
        size_t comma = s.find(',', i);
        std::string_view nsp = s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        otherNamespace = nsp != "/";
        i = comma == std::string_view::npos ? s.size() : comma + 1;
    }
    if (otherNamespace) {
        p.kind = PacketKind::OtherNamespace;
        return true;
    }
    if (type == '2' || type == '3') {
        size_t digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
        // The id is skipped, not converted or stored, so only its length is checked: 213["a",1]
        // has the id 13 and the payload ["a",1].
        if (digits > 18) return Invalid(p, "acknowledgement id too long");
    }
    std::string_view rest = s.substr(i);
    switch (type) {
        case '0':
            if (!rest.empty() && (!ParseJson(rest, p.data) || !p.data.is_object()))
                return Invalid(p, "connect packet data is not a JSON object");
            if (rest.empty()) p.data = nullptr;
            p.hasData = !rest.empty();
            p.kind = PacketKind::Connect;
            return true;
        case '1':
            p.kind = PacketKind::Disconnect;
            return true;
        case '2':
            return DecodeEvent(rest, p);
        case '3':
            p.kind = PacketKind::Ack;
            return true;
        default: {  // '4'
            p.kind = PacketKind::ConnectError;
            p.error = "connection refused by the server";
            // Only an object with a string message, or a bare string, replaces the default text.
            // Other data leaves it, and the packet still counts as decoded.
            OrderedJson j;
            if (!rest.empty() && ParseJson(rest, j)) {
                if (j.is_object() && j.contains("message") && j["message"].is_string())
                    p.error = j["message"].get<std::string>();
                else if (j.is_string())
                    p.error = j.get<std::string>();
            }
            return true;
        }
    }
}

}  // namespace

#ifdef ZELTO_HAVE_SIMDJSON
namespace {

constexpr size_t kReusedParserBytes = 1u << 20;  // bigger documents get a parser of their own

// Builds the value nlohmann would have built: non-negative integers unsigned, keys in document
// order, a repeated key keeping its first place and its last value.
OrderedJson FromDom(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    // Each value_unsafe below relies on its case having fixed the type already.
    switch (e.type()) {
        case element_type::ARRAY: {
            OrderedJson a = OrderedJson::array();
            auto& arr = a.get_ref<OrderedJson::array_t&>();
            simdjson::dom::array list = e.get_array().value_unsafe();
            for (simdjson::dom::element v : list) arr.push_back(FromDom(v));
            return a;
        }
        case element_type::OBJECT: {
            OrderedJson o = OrderedJson::object();
            auto& map = o.get_ref<OrderedJson::object_t&>();
            simdjson::dom::object obj = e.get_object().value_unsafe();
            const size_t n = obj.size();
            std::unordered_set<std::string_view> seen;  // only for large objects: keeps it linear
            if (n > 32) seen.reserve(n);
            auto find = [&](std::string_view key) {
                return std::find_if(map.begin(), map.end(), [&](auto& member) { return member.first == key; });
            };
            for (simdjson::dom::key_value_pair kv : obj) {
                bool fresh = n > 32 ? seen.insert(kv.key).second : find(kv.key) == map.end();
                // For {"a":1,"b":2,"a":3} the second a overwrites in place, giving a = 3, then b =
                // 2. The key is known to be new here, so emplace_back spares ordered_map another
                // search for it.
                if (fresh) map.emplace_back(std::string(kv.key), FromDom(kv.value));
                else find(kv.key)->second = FromDom(kv.value);
            }
            return o;
        }
        case element_type::INT64: {
            int64_t i = e.get_int64().value_unsafe();
            return i >= 0 ? OrderedJson(static_cast<uint64_t>(i)) : OrderedJson(i);
        }
        case element_type::UINT64: return OrderedJson(e.get_uint64().value_unsafe());
        case element_type::DOUBLE: return OrderedJson(e.get_double().value_unsafe());
        case element_type::STRING: return OrderedJson(std::string(e.get_string().value_unsafe()));
        case element_type::BOOL: return OrderedJson(e.get_bool().value_unsafe());
        case element_type::NULL_VALUE: return OrderedJson(nullptr);
    }
    return OrderedJson();
}

bool FastParse(std::string_view text, OrderedJson& out) {
    simdjson::dom::element root;
    if (text.size() <= kReusedParserBytes) {
        // A parse invalidates the elements of the one before it, which does no harm because
        // FromDom copies everything out first.
        thread_local simdjson::dom::parser parser;  // its buffers are reused: no allocation per parse
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return false;
        out = FromDom(root);
        return true;
    }
    simdjson::dom::parser parser;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return false;
    out = FromDom(root);
    return true;
}

}  // namespace
#endif

bool ParsePayload(std::string_view text, OrderedJson& out) {
#ifdef ZELTO_HAVE_SIMDJSON
    // What simdjson refuses (integers past 64 bits, numbers out of range, plain garbage) goes to
    // nlohmann, which has the last word.
    if (FastParse(text, out)) return true;
#endif
    if (JsonTooDeep(text)) return false;  // handlers recurse on payloads
    // Bad text yields a discarded value instead of an exception, so out is overwritten even when
    // this returns false.
    out = OrderedJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    return !out.is_discarded();
}

bool DecodeFrame(std::string_view frame, Packet& p) {
    // Only these two fields are reset; name, data and the ping values of a reused Packet may be
    // left from an earlier frame, so go by kind and hasData.
    p.hasData = false;
    p.error.clear();
    if (frame.empty()) return Invalid(p, "empty Engine.IO packet");
    std::string_view rest = frame.substr(1);
    switch (frame[0]) {
        case '0': return DecodeOpen(rest, p);
        case '1': p.kind = PacketKind::Close; return true;
        case '2': p.kind = PacketKind::Ping; return true;
        case '3': p.kind = PacketKind::Pong; return true;
        case '4': return DecodeSocketIO(rest, p);
        case '5':
        case '6': p.kind = PacketKind::Noop; return true;
        default: return Invalid(p, "unknown Engine.IO packet type");
    }
}

std::string EncodeEvent(std::string_view name, const OrderedJson* data) {
    // nlohmann's default handler throws on invalid UTF-8; this one writes U+FFFD in its place.
    constexpr auto replace = OrderedJson::error_handler_t::replace;
    // 4 is the Engine.IO message type and 2 the Socket.IO event type, as in the decoder. The name
    // chat with {"a":1} gives 42["chat",{"a":1}]; a null data pointer gives 42["chat"].
    std::string out = "42[";
    out += OrderedJson(std::string(name)).dump(-1, ' ', false, replace);
    if (data) {
        out += ',';
        out += data->dump(-1, ' ', false, replace);
    }
    out += ']';
    return out;
}

double ReconnectDelay(int attempt, double baseSeconds, double maxSeconds, double random01) {
    baseSeconds = std::max(0.0, baseSeconds);
    maxSeconds = std::max(baseSeconds, maxSeconds);
    double d = baseSeconds;
    // Stopping at the maximum keeps a large attempt count from overflowing d. With base 1 and
    // maximum 5, attempts 0 to 3 give 1, 2, 4 and 8, the last cut to 5 below.
    for (int i = 0; i < attempt && d > 0 && d < maxSeconds; ++i) d *= 2.0;
    d = std::min(d, maxSeconds);
    random01 = std::clamp(random01, 0.0, 1.0);
    // Random 0 keeps the full delay and 1 halves it: 5 seconds with 0.5 becomes 5 * 0.75 = 3.75.
    return d * (1.0 - 0.5 * random01);
}

bool IsReservedEventName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> reserved = {
        "connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener"};
    // The match is exact and case-sensitive, so "Connect" is not reserved.
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

}  // namespace engine::sio
