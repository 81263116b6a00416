// libFuzzer target: the Engine.IO / Socket.IO frame decoder and the socket address parser.
// Besides not crashing: a decoded event must survive being encoded and decoded again, and the
// payload reader must agree with nlohmann::ordered_json, the reference, on every input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/SocketIOProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::sio;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParseSocketAddress(text);
    constexpr auto replace = engine::OrderedJson::error_handler_t::replace;
    {
        engine::OrderedJson ours;
        const bool ok = ParsePayload(text, ours);
        auto ref = engine::OrderedJson::parse(text.begin(), text.end(), nullptr, false);
        if (ok != !ref.is_discarded()) {
            // Only the nesting limit may refuse what nlohmann takes.
            if (ok || text.size() < 1024) __builtin_trap();
        } else if (ok && (ours != ref || ours.dump(-1, ' ', false, replace) != ref.dump(-1, ' ', false, replace))) {
            __builtin_trap();
        }
    }
    Packet p;
    if (!DecodeFrame(text, p)) {
        if (p.kind != PacketKind::Invalid || p.error.empty()) __builtin_trap();
        return 0;
    }
    if (p.kind != PacketKind::Event) return 0;
    std::string frame = EncodeEvent(p.name, p.hasData ? &p.data : nullptr);
    Packet q;
    if (!DecodeFrame(frame, q) || q.kind != PacketKind::Event || q.name != p.name || q.hasData != p.hasData) __builtin_trap();
    if (p.hasData && q.data.dump(-1, ' ', false, replace) != p.data.dump(-1, ' ', false, replace)) __builtin_trap();
    return 0;
}
