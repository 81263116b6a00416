/*
 * Carries socket events from the transport's I/O thread to handlers on the main thread. The
 * transport calls the sink methods of SocketIOState, which append to a queue under queueMu; once
 * per frame SocketIODispatch walks the enabled sockets, and DispatchQueued swaps the queue out and
 * runs the handlers with no lock held. Local events skip the queue and run at once on the calling
 * thread. Connect and Close record the user's wish in flags, which OnEnable reads to decide
 * whether to open the transport again.
 */
#include "platform/net/SocketIO.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIOTransport.h"

namespace engine {
namespace detail {

struct Incoming {
    enum class Kind : uint8_t { Event, Connect, Disconnect };
    Kind kind;
    std::string name;
    OrderedJson data;
};

// What one queued event costs beyond its bytes on the wire (the entry, the name's buffer), so a
// flood of tiny events is measured too.
constexpr size_t kEntryBytes = 64;

struct SocketIOState final : sio::TransportSink {
    using HandlerList = std::vector<SocketIO::Handler>;

    // Handler lists are replaced, never changed in place, so a dispatch holds its own snapshot
    // and handlers may add or reset handlers while they run.
    std::shared_ptr<const HandlerList> Find(std::string_view name) const {
        std::lock_guard lock(handlersMu);
        auto it = handlers.find(name);
        return it == handlers.end() ? nullptr : it->second;
    }

    void Raise(std::string_view name, const OrderedJson& data) const {
        // The shared pointer keeps this list alive with no lock held, so a handler can call On or
        // ResetHandlers without deadlock. Each call has its own try block: one that throws is
        // logged and the next still runs.
        auto list = Find(name);
        if (!list) return;
        for (auto& h : *list) {
            try {
                h(data);
            } catch (const std::exception& e) {
                Log::Error("SocketIO: handler of \"" + std::string(name) + "\" failed: " + e.what());
            } catch (...) {
                Log::Error("SocketIO: handler of \"" + std::string(name) + "\" failed");
            }
        }
    }

    void OnLocalEvent(const char* name, const OrderedJson& data) override { Raise(name, data); }

    bool OnServerEvent(sio::Packet& p, size_t wireBytes) override {
        const size_t budget = receiveBudget.load(std::memory_order_relaxed);
        {
            std::lock_guard lock(queueMu);
            // Room is claimed before the push, both under queueMu, so the count matches the queue.
            // An event of 36 wire bytes asks for 36 + 64 = 100.
            if (received.Reserve(wireBytes + kEntryBytes, budget)) {
                queue.push_back(Incoming{Incoming::Kind::Event, std::move(p.name), p.hasData ? std::move(p.data) : OrderedJson()});
                return true;
            }
        }
        Log::Warning("SocketIO: receive queue over its budget (" + std::to_string(received.bytes.load()) + " + " +
                     std::to_string(wireBytes + kEntryBytes) + " of " + std::to_string(budget) +
                     " bytes; the events are not being handled); dropping the connection");
        return false;
    }

    void OnConnectedChanged(bool connected) override {
        std::lock_guard lock(queueMu);
        // These entries are not charged to the budget, so a queue that is full for events still
        // takes a Disconnect.
        queue.push_back(Incoming{connected ? Incoming::Kind::Connect : Incoming::Kind::Disconnect, {}, {}});
    }

    void ClearQueue() {
        std::lock_guard lock(queueMu);
        queue.clear();
        received.bytes.store(0);
    }

    mutable std::mutex handlersMu;
    std::map<std::string, std::shared_ptr<const HandlerList>, std::less<>> handlers;
    mutable std::mutex queueMu;
    std::vector<Incoming> queue;
    sio::QueueCounter received;  // bytes of the events in `queue`; changed under queueMu
    std::atomic<size_t> receiveBudget{sio::TransportSettings{}.receiveBudget};
    std::vector<std::vector<Incoming>> spares;  // emptied batches, kept for their capacity
    bool dispatching = false;
    sio::Transport transport{*this};  // last: stopped and joined before the rest goes
};

}  // namespace detail

namespace {

// Runs every live socket's queued handlers once per frame, after Start and before Update.
class SocketIODispatch final : public EngineSystem {
public:
    static SocketIODispatch& I() {
        static auto* d = new SocketIODispatch();  // outlives every socket, even at exit
        return *d;
    }
    void Add(SocketIO* s) {
        if (!registered_) {
            Engine::AddSystem(this);
            registered_ = true;
        }
        sockets_.push_back(s);
    }
    void Remove(SocketIO* s) {
        // PreUpdate may be walking the vector by index when a handler destroys a socket; erasing
        // here would shift the rest and skip one. The empty slot goes at the next PreUpdate.
        for (auto& p : sockets_)
            if (p == s) p = nullptr;
    }
    void PreUpdate() override {
        std::erase(sockets_, nullptr);
        const size_t n = sockets_.size();  // sockets made by a handler wait for the next frame
        for (size_t i = 0; i < n; ++i)
            if (SocketIO* s = sockets_[i]; s && s->isActiveAndEnabled()) s->DispatchQueued();
    }

private:
    bool registered_ = false;
    std::vector<SocketIO*> sockets_;
};

std::string WithoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

const OrderedJson kNull;

}  // namespace

SocketIO::SocketIO() : state_(std::make_unique<detail::SocketIOState>()) { SocketIODispatch::I().Add(this); }

SocketIO::SocketIO(const SocketIO& o)
    : Component(o),
      address_(o.address_),
      autoConnect_(o.autoConnect_),
      reconnectDelay_(o.reconnectDelay_),
      reconnectDelayMax_(o.reconnectDelayMax_),
      connectTimeout_(o.connectTimeout_),
      caFile_(o.caFile_),
      receiveBudget_(o.receiveBudget_),
      sendBudget_(o.sendBudget_),
      state_(std::make_unique<detail::SocketIOState>()) {
    SocketIODispatch::I().Add(this);
}

SocketIO::~SocketIO() {
    StopTransport();
    SocketIODispatch::I().Remove(this);
}

void SocketIO::Start() {
    startedOnce_ = true;
    if (autoConnect_ && !userClosed_ && !wanted_ && !address_.empty()) Connect();
}

void SocketIO::OnEnable() {
    if (!startedOnce_) return;  // Start decides
    // StopTransport leaves wanted_ alone, so a connection stopped by disabling is opened again
    // here, while one ended by Close is not.
    if (wanted_) OpenTransport();
    else if (autoConnect_ && !userClosed_ && !address_.empty()) Connect();
}

void SocketIO::OnDisable() { StopTransport(); }

void SocketIO::OnDestroy() { StopTransport(); }

void SocketIO::Connect() {
    wanted_ = true;
    userClosed_ = false;
    if (!isActiveAndEnabled()) return;  // OnEnable opens it
    OpenTransport();
}

// Settings are copied at each opening, so a setter called later does not touch the running
// connection. A bad address is logged and wanted_ stays set, so the next enabling tries again.
void SocketIO::OpenTransport() {
    std::string why;
    auto addr = sio::ParseSocketAddress(address_, &why);
    if (!addr) {
        Log::Error("SocketIO: cannot connect to \"" + WithoutQuery(address_) + "\": " + why);
        return;
    }
    sio::TransportSettings s;
    s.address = std::move(*addr);
    s.connectTimeout = connectTimeout_;
    s.reconnectDelay = reconnectDelay_;
    s.reconnectDelayMax = reconnectDelayMax_;
    s.caFile = caFile_;
    s.receiveBudget = receiveBudget_;
    s.sendBudget = sendBudget_;
    state_->receiveBudget.store(receiveBudget_);
    state_->transport.Connect(s);
}

void SocketIO::Close() {
    wanted_ = false;
    userClosed_ = true;
    state_->transport.Close();
}

void SocketIO::StopTransport() {
    // Shutdown comes first; with the order reversed the I/O thread could queue an event after the
    // clearing. Whatever was undelivered, a Disconnect included, is dropped.
    state_->transport.Shutdown();
    state_->ClearQueue();
}

void SocketIO::On(const std::string& event, Handler handler) {
    if (!handler) return;
    auto& st = *state_;
    std::lock_guard lock(st.handlersMu);
    auto& slot = st.handlers[event];
    // Copies the list, adds to the copy and swaps the pointer. If A in {A, B} adds C, the current
    // event runs A and B; the next runs A, B and C.
    auto next = std::make_shared<detail::SocketIOState::HandlerList>(slot ? *slot : detail::SocketIOState::HandlerList{});
    next->push_back(std::move(handler));
    slot = std::move(next);
}

void SocketIO::OnAny(AnyHandler handler) {
    if (handler) any_.push_back(std::move(handler));
}

void SocketIO::ResetHandlers() {
    any_.clear();
    std::lock_guard lock(state_->handlersMu);
    state_->handlers.clear();
}

void SocketIO::Emit(const std::string& name) {
    if (sio::IsReservedEventName(name)) {
        Log::Error("SocketIO: \"" + name + "\" is a reserved event name; not sent");
        return;
    }
    // A null pointer sends the name alone, 42["name"]; the overload below sends even a JSON null
    // as a real argument.
    state_->transport.Send(sio::EncodeEvent(name, nullptr));
}

void SocketIO::Emit(const std::string& name, const OrderedJson& data) {
    if (sio::IsReservedEventName(name)) {
        Log::Error("SocketIO: \"" + name + "\" is a reserved event name; not sent");
        return;
    }
    state_->transport.Send(sio::EncodeEvent(name, &data));
}

bool SocketIO::IsConnected() const { return state_->transport.connected(); }

SocketIO::QueueBytes SocketIO::queueBytes() const {
    auto& st = *state_;
    const auto& out = st.transport.sendQueue();
    return {st.received.bytes.load(), st.received.peak.load(), out.bytes.load(), out.peak.load()};
}

size_t SocketIO::QueuedCount() const {
    std::lock_guard lock(state_->queueMu);
    return state_->queue.size();
}

void SocketIO::DispatchQueued() {
    auto& st = *state_;
    // A handler that calls this again gets nothing: a nested run would deliver later events ahead
    // of the rest of the batch.
    if (st.dispatching) return;
    std::vector<detail::Incoming> batch;
    {
        std::lock_guard lock(st.queueMu);
        if (st.queue.empty()) return;
        // The swap keeps the lock short and lets the I/O thread go on queueing while handlers run;
        // what arrives meanwhile waits for the next call. The budget covers only the queue, so the
        // count returns to zero although the batch is not handled yet.
        batch.swap(st.queue);
        st.received.bytes.store(0);
        if (!st.spares.empty()) {
            st.queue.swap(st.spares.back());
            st.spares.pop_back();
        }
    }
    st.dispatching = true;
    for (auto& e : batch) {
        if (!isActiveAndEnabled()) break;  // a handler disabled or destroyed the socket
        switch (e.kind) {
            case detail::Incoming::Kind::Event: {
                st.Raise(e.name, e.data);
                auto any = any_;  // a handler may add or reset
                for (auto& h : any) {
                    if (!isActiveAndEnabled()) break;
                    h(e.name, e.data);
                }
                break;
            }
            case detail::Incoming::Kind::Connect: st.Raise("connect", kNull); break;
            case detail::Incoming::Kind::Disconnect: st.Raise("disconnect", kNull); break;
        }
    }
    st.dispatching = false;
    // The payloads were made on the I/O thread; letting them go there keeps the two threads out
    // of each other's heap, and the emptied vector comes back for its capacity.
    st.transport.Post([&st, spent = std::move(batch)]() mutable {
        // Payloads are freed before the lock is taken, so the main thread does not wait for that.
        // At most two spares are kept; a further vector is simply freed.
        spent.clear();
        std::lock_guard lock(st.queueMu);
        if (st.spares.size() < 2) st.spares.push_back(std::move(spent));
    });
}

}  // namespace engine
