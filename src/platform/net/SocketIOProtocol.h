#pragma once
// Engine.IO v4 / Socket.IO v5 packet codec (WebSocket transport only) and socket addresses.
// Pure functions: no I/O, no threads, so the decoder can be fuzzed and tested on its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace engine::sio {

// Where a socket connects: "ws://host:port/path?query" (also wss://, http://, https://).
struct SocketAddress {
    bool tls = false;
    std::string host;    // without brackets for IPv6 literals
    std::string port;    // always set (80 / 443 when the address has none)
    std::string target;  // path and query sent in the upgrade request
    std::string HostHeader() const;
    std::string Describe() const;  // scheme://host:port, no path or query (safe to log)
};

// The Engine.IO path is added when the address has no path; the EIO and transport query
// parameters are added when missing. nullopt (and `error` set) for anything else.
std::optional<SocketAddress> ParseSocketAddress(std::string_view text, std::string* error = nullptr);

enum class PacketKind : uint8_t {
    Open,          // Engine.IO handshake: timings in pingInterval / pingTimeout / maxPayload
    Close,         // Engine.IO close
    Ping,          // server heartbeat, answered with "3"
    Pong,
    Noop,          // Engine.IO upgrade / noop: nothing to do on a WebSocket-only connection
    Connect,       // Socket.IO connect accepted (default namespace)
    Disconnect,    // Socket.IO disconnect from the server (default namespace)
    ConnectError,  // Socket.IO connect refused: message in `error`
    Event,         // Socket.IO event: `name`, optional `data` (hasData)
    Ack,           // acknowledgement (we never ask for one): ignored
    OtherNamespace,  // a packet for a namespace we are not on: ignored
    Invalid,       // malformed: reason in `error`
};

struct Packet {
    PacketKind kind = PacketKind::Invalid;
    std::string name;
    OrderedJson data;  // event payload; handshake object for Open
    bool hasData = false;
    std::string error;
    int64_t pingInterval = 0;  // ms
    int64_t pingTimeout = 0;   // ms
    int64_t maxPayload = 0;    // bytes, 0 when the server did not say
};

// Decodes one WebSocket text frame. Reuses `out` (its strings keep their capacity). Returns false
// for Invalid. Binary attachments are not supported: BINARY_EVENT / BINARY_ACK come back Invalid.
bool DecodeFrame(std::string_view frame, Packet& out);

// One JSON value, as nlohmann::ordered_json would read it (a faster parser first when built
// with one; the result is the same). False for anything that is not JSON.
bool ParsePayload(std::string_view text, OrderedJson& out);

// Socket.IO event frame for the default namespace: 42["name"] or 42["name",data].
std::string EncodeEvent(std::string_view name, const OrderedJson* data);

// Wait before re-opening after `attempt` failures in a row (0 = the first retry): the base
// doubles each time up to `maxSeconds`, then a random share of up to half is taken off, so
// clients that lost the same server spread out. `random01` is in [0, 1).
double ReconnectDelay(int attempt, double baseSeconds, double maxSeconds, double random01);

// Names the Socket.IO client reserves for itself; emitting them is refused.
bool IsReservedEventName(std::string_view name);

inline constexpr std::string_view kConnectFrame = "40";
inline constexpr std::string_view kDisconnectFrame = "41";
inline constexpr std::string_view kPongFrame = "3";

}  // namespace engine::sio
