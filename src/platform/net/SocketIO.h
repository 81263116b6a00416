#pragma once
// Socket.IO v4 client component (Engine.IO v4 over WebSocket, default namespace, ws and wss).
//
// Threads: the connection is read and written on an I/O thread of its own. Server events are
// queued and their handlers run on the main thread once per frame, in arrival order, before the
// components' Update. "connect" and "disconnect" come through the same per-frame dispatch, in
// order with the events. "open" (when the WebSocket opens, and again when the Engine.IO open
// packet arrives), "close" and "error" run at once on the I/O thread: their handlers must hand
// scene work to MainThreadQueue. Emit and Close may be called from any thread (an "open"
// handler emits); everything else belongs to the main thread.
//
// Local event payloads: "open" null, then the server's handshake object; "close" {"reason"};
// "error" {"message"}; "connect" and "disconnect" null.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Json.h"

namespace engine {

namespace detail {
struct SocketIOState;
}

class SocketIO : public Component {
public:
    using Handler = std::function<void(const OrderedJson&)>;

    SocketIO();
    SocketIO(const SocketIO& o);  // settings only; handlers and the connection are not copied
    ~SocketIO() override;
    ZELTO_CLONEABLE(SocketIO)

    // "ws://host:port" / "http://host:port" (wss / https for TLS); the Engine.IO path
    // "/socket.io/?EIO=4&transport=websocket" is used when the address has none. A new address
    // takes effect at the next Connect.
    const std::string& address() const { return address_; }
    void address(std::string v) { address_ = std::move(v); }
    // Connect when the component starts or is enabled again (default on).
    bool autoConnect() const { return autoConnect_; }
    void autoConnect(bool v) { autoConnect_ = v; }
    // Backoff between attempts while wanted: doubles from reconnectDelay up to
    // reconnectDelayMax, minus up to half at random. Seconds.
    double reconnectDelay() const { return reconnectDelay_; }
    void reconnectDelay(double s) { reconnectDelay_ = s; }
    double reconnectDelayMax() const { return reconnectDelayMax_; }
    void reconnectDelayMax(double s) { reconnectDelayMax_ = s; }
    // Limit of one attempt, from resolving the host to joining the namespace. Seconds.
    double connectTimeout() const { return connectTimeout_; }
    void connectTimeout(double s) { connectTimeout_ = s; }
    // Extra trusted CA certificate (PEM) for wss, besides the system's.
    const std::string& caFile() const { return caFile_; }
    void caFile(std::string path) { caFile_ = std::move(path); }
    // Bytes the queues may hold before the connection is dropped ("close" reason "receive queue
    // full" / "send queue full") and re-opened as after any drop. Receive: server events waiting
    // for the main thread (wire bytes plus a small cost per event; also the largest server
    // message). Send: frames not yet written, and emits waiting for the join. From the next Connect.
    size_t receiveBudget() const { return receiveBudget_; }
    void receiveBudget(size_t bytes) { receiveBudget_ = bytes; }
    size_t sendBudget() const { return sendBudget_; }
    void sendBudget(size_t bytes) { sendBudget_ = bytes; }

    // Opens the connection and keeps re-opening it while wanted (until Close). While the
    // component is disabled the opening waits for it to be enabled.
    void Connect();
    // Sends the Socket.IO disconnect packet when connected, closes, stops re-opening.
    void Close();
    // Several handlers per event; all are called, in the order added.
    void On(const std::string& event, Handler handler);
    // Every server event, whatever its name, after its named handlers (main thread). Cleared by
    // ResetHandlers. For tools and diagnostics that print what a peer sends.
    using AnyHandler = std::function<void(const std::string& event, const OrderedJson& data)>;
    void OnAny(AnyHandler handler);
    void ResetHandlers();
    // Emits wait for the namespace while the connection is wanted but not joined yet.
    void Emit(const std::string& name);
    void Emit(const std::string& name, const OrderedJson& data);
    bool IsConnected() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Runs the handlers of everything queued since the last call. The engine calls it once per
    // frame; tests without a frame loop may call it themselves. Main thread.
    void DispatchQueued();
    size_t QueuedCount() const;
    // What the two queues hold now and the most they ever held, in the budgets' bytes.
    struct QueueBytes {
        size_t received, receivedPeak, sending, sendingPeak;
    };
    QueueBytes queueBytes() const;

private:
    void OpenTransport();
    void StopTransport();

    std::string address_;
    bool autoConnect_ = true;
    double reconnectDelay_ = 1.0;
    double reconnectDelayMax_ = 5.0;
    double connectTimeout_ = 10.0;
    std::string caFile_;
    size_t receiveBudget_ = 128u << 20;
    size_t sendBudget_ = 16u << 20;
    std::atomic<bool> wanted_{false};      // Connect called and no Close since
    std::atomic<bool> userClosed_{false};  // Close called: no automatic connection at Start
    bool startedOnce_ = false;
    std::unique_ptr<detail::SocketIOState> state_;
    std::vector<AnyHandler> any_;  // main thread only
};

}  // namespace engine
