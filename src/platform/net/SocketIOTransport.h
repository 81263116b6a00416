#pragma once
// The I/O side of the SocketIO component: one I/O thread that owns the WebSocket connection,
// answers the server's heartbeat, watches for silence and re-opens the connection while it is
// wanted. Internal to src/platform/net; the Beast and Asio types stay in the .cpp.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/SocketIOProtocol.h"

namespace engine::sio {

struct TransportSettings {
    SocketAddress address;
    double connectTimeout = 10.0;     // seconds per attempt, until the namespace is joined
    double reconnectDelay = 1.0;      // seconds, first step of the backoff
    double reconnectDelayMax = 5.0;   // seconds, cap of the backoff
    std::string caFile;               // extra trusted CA (PEM) for wss, empty for the system's
};

// Called on the I/O thread.
class TransportSink {
public:
    virtual ~TransportSink() = default;
    // "open", "close", "error": run the handlers at once.
    virtual void OnLocalEvent(const char* name, const OrderedJson& data) = 0;
    // A server event; the sink may move the name and data out.
    virtual void OnServerEvent(Packet& packet) = 0;
    // The namespace was joined (true) or the joined connection ended (false).
    virtual void OnConnectedChanged(bool connected) = 0;
};

class Transport {
public:
    explicit Transport(TransportSink& sink);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Wants the connection: opens it now (or re-opens it with new settings) and keeps
    // re-opening it after failures and drops, with backoff and jitter, until Close.
    void Connect(const TransportSettings& settings);
    // Says goodbye ("41") when joined, closes, and stops re-opening. Returns at once.
    void Close();
    // Queues one text frame (any thread). Frames sent before the namespace is joined wait
    // for it while the connection is wanted.
    void Send(std::string frame);
    bool connected() const { return connected_.load(std::memory_order_acquire); }
    // Runs fn on the I/O thread (at once, here, when there is none).
    void Post(std::function<void()> fn);
    // Close, then stop and join the I/O thread; bounded by `graceSeconds`. Main thread only.
    void Shutdown(double graceSeconds = 1.5);
    bool OnIoThread() const;

    struct Core;

private:
    TransportSink& sink_;
    std::atomic<bool> connected_{false};
    std::shared_ptr<Core> core_;
};

}  // namespace engine::sio
