#pragma once
// The I/O side of the SocketIO component: one I/O thread that owns the WebSocket connection,
// answers the server's heartbeat, watches for silence and re-opens the connection while it is
// wanted. Internal to src/platform/net; the Beast and Asio types stay in the .cpp.
#include <algorithm>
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
    size_t receiveBudget = 128u << 20;  // bytes; caps one server message as well
    size_t sendBudget = 16u << 20;      // bytes of frames not yet written (and emits waiting to join)
};

// Bytes waiting in one direction and the most ever waited, for the queue budgets.
struct QueueCounter {
    std::atomic<size_t> bytes{0};
    std::atomic<size_t> peak{0};
    // Adds n unless that takes the count past `budget`. One writer thread per counter.
    bool Reserve(size_t n, size_t budget) {
        const size_t now = bytes.load(std::memory_order_relaxed);
        if (n > budget || now > budget - n) return false;
        bytes.store(now + n, std::memory_order_relaxed);
        if (now + n > peak.load(std::memory_order_relaxed)) peak.store(now + n, std::memory_order_relaxed);
        return true;
    }
    void Release(size_t n) { bytes.fetch_sub(std::min(n, bytes.load(std::memory_order_relaxed)), std::memory_order_relaxed); }
};

// Called on the I/O thread.
class TransportSink {
public:
    virtual ~TransportSink() = default;
    // "open", "close", "error": run the handlers at once.
    virtual void OnLocalEvent(const char* name, const OrderedJson& data) = 0;
    // A server event of `wireBytes` on the wire; the sink may move the name and data out.
    // False: the sink's queue is over its budget, and the connection is dropped.
    virtual bool OnServerEvent(Packet& packet, size_t wireBytes) = 0;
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
    // Frames queued for writing or waiting for the join, in bytes.
    const QueueCounter& sendQueue() const { return sendQueue_; }

    struct Core;

private:
    TransportSink& sink_;
    std::atomic<bool> connected_{false};
    QueueCounter sendQueue_;  // written on the I/O thread only
    std::shared_ptr<Core> core_;
};

}  // namespace engine::sio
