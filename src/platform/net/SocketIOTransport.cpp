/*
 * Runs a Socket.IO client connection on its own I/O thread: public calls are posted there, Core
 * decides what should be connected, and a session carries one attempt from resolving to closed.
 * Incoming frames are decoded and handed to the sink. Outgoing frames wait in Core's pending queue
 * until the namespace is joined, then in the session's write queue, and both draw on one byte
 * counter. A session finishes in End, which tells Core, and Core schedules the next attempt while
 * a connection is still wanted. Posted handlers hold raw Core pointers, so Shutdown joins the
 * thread before it releases Core.
 */
#include "platform/net/SocketIOTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/buffered_read_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <future>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

// The WebSocket closing handshake tears down the layer below; the buffered reader has nothing
// of its own to tear down.
namespace boost::beast {
template <class Next, class Buffer>
void teardown(role_type role, buffered_read_stream<Next, Buffer>& s, error_code& ec) {
    using websocket::teardown;
    // The using-declaration is needed because lookup by argument does not reach the websocket
    // namespace, where the overload for a plain TCP socket lives.
    teardown(role, s.next_layer(), ec);
}
template <class Next, class Buffer, class Handler>
void async_teardown(role_type role, buffered_read_stream<Next, Buffer>& s, Handler&& handler) {
    using websocket::async_teardown;
    async_teardown(role, s.next_layer(), std::forward<Handler>(handler));
}
}  // namespace boost::beast

namespace engine::sio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using error_code = boost::system::error_code;
// A concrete executor: no type-erased executor copies on every read.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
// Plain connections read up to this much per system call; Beast alone asks for 1.5 kB at a time.
using BufferedSocket = beast::buffered_read_stream<Socket, beast::flat_buffer>;
// No permessage-deflate: the server does not offer it, and without it Beast's read path is leaner.
using PlainWs = websocket::stream<BufferedSocket, false>;
using TlsWs = websocket::stream<beast::ssl_stream<Socket>, false>;

namespace {

// 64 MiB. A session applies the smaller of this and its receive budget.
constexpr size_t kMaxMessageBytes = 64u << 20;  // server-to-client messages
// A limit on the count, beside the byte budget: many tiny frames reach this one first.
constexpr size_t kMaxPendingFrames = 1000;     // emits waiting for the namespace to be joined
constexpr auto kCloseTimeout = std::chrono::seconds(1);
constexpr size_t kReadChunkBytes = 64u << 10;

// Negative input becomes 0 and fractions of a millisecond are cut off: 1.2345 s gives 1234 ms.
std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(std::max(0.0, seconds) * 1000.0));
}

// Not engine::Random: that one belongs to the main thread and to reproducible game runs.
double Random01() {
    // Seeded once per thread, on first use, so concurrent callers share no generator state.
    thread_local std::minstd_rand rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// Makes foreign text fit one log line: control characters become '?', and anything past 120 bytes
// is cut and marked, so 130 bytes come out as 120 plus "...".
std::string Preview(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 120)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 120) out += "...";
    return out;
}

// The event name of one of our own frames (42["name",...]); payloads stay out of the log.
std::string EventNameOf(std::string_view frame) {
    // In 42["chat",1] the closing quote is found at index 8, so 8 - 4 = 4 characters from index 4
    // give chat. A frame without a closing quote gives an empty name.
    if (frame.substr(0, 4) != "42[\"") return "?";
    size_t end = frame.find('"', 4);
    return Preview(frame.substr(4, std::min<size_t>(end == std::string_view::npos ? 0 : end - 4, 60)));
}

OrderedJson Message(const char* key, const std::string& text) {
    OrderedJson j = OrderedJson::object();
    j[key] = text;
    return j;
}

}  // namespace

class SessionBase;

// The connection state is the pair `wanted` and `current`: wanted with no current session means
// the reconnect timer is running, and a current session may be at any stage from resolving to
// joined. The references point into the owning Transport, which joins the thread before they can
// go stale.
struct Transport::Core {
    Core(TransportSink& s, std::atomic<bool>& c, QueueCounter& q) : sink(s), connected(c), sendQueue(q) {}

    // Main thread.
    void StartThread();
    // I/O thread.
    void DoConnect(TransportSettings s);
    void DoClose();
    void DoSend(std::string frame);
    void Open();
    void ScheduleReconnect();
    void SessionConnected(SessionBase* s);
    void SessionEnded(SessionBase* s);
    void ReportDisconnected(SessionBase& s);
    void ClearPending();
    ssl::context& SslContext();

    TransportSink& sink;
    std::atomic<bool>& connected;
    // Every frame from DoSend or a session's Write until written or thrown away: the one
    // measure of the send side, whatever path a frame takes.
    QueueCounter& sendQueue;
    std::optional<ssl::context> sslCtx;  // before ioc: sessions that die with ioc still use it
    // The path sslCtx was built with; a different caFile in the settings causes a rebuild.
    std::string sslCaFile;
    // Sockets and timers are only touched on the I/O thread (other threads post), so the
    // reactor needs no locks of its own.
    asio::io_context ioc{BOOST_ASIO_CONCURRENCY_HINT_UNSAFE_IO};
    // Keeps ioc.run() from returning while nothing is pending. Shutdown resets it so that the
    // thread can run dry and finish.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::atomic<std::thread::id> threadId{};
    // Set once run() has returned. Shutdown waits on it because a future can be waited on with a
    // time limit and a thread join cannot.
    std::promise<void> finished;

    // I/O thread only.
    bool wanted = false;
    // Used for the next session; a running session works from its own copy.
    TransportSettings settings;
    // Retries scheduled since the last successful join or new connect request; sets the length of
    // the next wait.
    int attempt = 0;
    asio::steady_timer reconnectTimer{ioc};
    // Moved out before a session is closed on purpose, so that when it ends later it no longer
    // matches and starts no reconnect.
    std::shared_ptr<SessionBase> current;
    // Frames accepted while wanted but not yet joined. Their bytes are already reserved in
    // sendQueue, so whoever removes one must release it.
    std::deque<std::string> pending;
    // Limits the drop warnings to one until the next join.
    bool dropWarned = false;
    // Makes a connect request that was posted behind the shutdown do nothing.
    bool shuttingDown = false;
};

// One WebSocket connection attempt, from resolving to closed.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void Write(std::string frame) = 0;
    // Says goodbye when joined, then closes; events arriving meanwhile are dropped.
    virtual void Close(bool goodbye) = 0;

    bool joined = false;     // Socket.IO namespace connected
    bool reported = false;   // "connected" reported to the sink and not yet taken back
    bool closing = false;
    // Taken from the server's open packet; 0 means no limit is checked.
    int64_t maxPayload = 0;
};

// Every asynchronous handler holds a shared pointer to the session, so it lives until its last
// handler has run, even after Core has let go of it. Operations cancelled by End still call their
// handlers, which is why these test ended_ before touching anything. At most one message read and
// one message write are outstanding at a time.
template <class Stream>
class Session final : public SessionBase {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsWs>;

    Session(Transport::Core& core, const TransportSettings& s)
        : core_(core), settings_(s), resolver_(core.ioc), watchdog_(core.ioc), ws_(MakeStream(core)) {
        // Only the plain stream has the buffered layer, so this call would not compile for TLS.
        if constexpr (!kTls) ws_.next_layer().capacity(kReadChunkBytes);
    }

    void Start() override {
        started_ = Clock::now();
        // One deadline covers resolving, connecting, TLS, the upgrade and the namespace join; it
        // is first moved when the join is confirmed.
        deadline_ = started_ + Millis(settings_.connectTimeout);
        ArmWatchdog();
        error_code ec;
        // A literal address needs no lookup and goes straight to connecting.
        auto ip = asio::ip::make_address(settings_.address.host, ec);
        if (!ec) {
            std::vector<tcp::endpoint> eps{tcp::endpoint(ip, static_cast<unsigned short>(std::stoi(settings_.address.port)))};
            OnResolved(eps);
            return;
        }
        resolver_.async_resolve(settings_.address.host, settings_.address.port,
                                [self = Self()](const error_code& e, tcp::resolver::results_type results) {
                                    if (e) return self->Fail("cannot resolve the host: " + e.message());
                                    std::vector<tcp::endpoint> eps(results.begin(), results.end());
                                    self->OnResolved(eps);
                                });
    }

    void Write(std::string frame) override {
        // Frames given to a session that is not open, or has ended, are discarded without being
        // counted.
        if (ended_ || !wsOpen_) return;
        // Failing to reserve ends the whole connection instead of losing a single frame. This
        // frame is not in writes_ yet, so End releases only those that were queued before it.
        if (!core_.sendQueue.Reserve(frame.size(), settings_.sendBudget)) {
            Log::Warning("SocketIO: send queue over its budget (" + std::to_string(core_.sendQueue.bytes.load()) + " + " +
                         std::to_string(frame.size()) + " of " + std::to_string(settings_.sendBudget) +
                         " bytes; the server is not reading); dropping the connection to " + settings_.address.Describe());
            return Drop("send queue full");
        }
        writes_.push_back(std::move(frame));
        // Beast allows one write at a time. If one is running, its completion handler picks up the
        // frame just queued.
        if (!writing_) DoWrite();
    }

    void Close(bool goodbye) override {
        if (ended_ || closing) return;
        closing = true;
        // With no WebSocket there is nothing to say goodbye on; End closes the socket, which also
        // aborts a connect in progress.
        if (!wsOpen_) {
            resolver_.cancel();
            End("closed by the client");
            return;
        }
        // The goodbye has to go before the close frame. Write starts sending it or queues it
        // behind others, which leaves writing_ set, so the next line does nothing and the write
        // handler closes once the queue is empty.
        if (goodbye && joined) Write(std::string(kDisconnectFrame));
        if (!writing_) DoClose();
    }

private:
    static Stream MakeStream(Transport::Core& core) {
        // The two streams take different constructor arguments, and only the TLS one may touch the
        // SSL context.
        if constexpr (kTls) return Stream(core.ioc.get_executor(), core.SslContext());
        else return Stream(core.ioc.get_executor());
    }
    // Works only once a shared_ptr owns the session, so the first asynchronous call is made in
    // Start and not in the constructor.
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void OnResolved(const std::vector<tcp::endpoint>& eps) {
        if (ended_) return;
        asio::async_connect(beast::get_lowest_layer(ws_), eps, [self = Self()](const error_code& e, const tcp::endpoint&) {
            if (e) return self->Fail("cannot connect: " + e.message());
            self->OnConnected();
        });
    }

    void OnConnected() {
        if (ended_) return;
        error_code nd;
        // Sends small frames such as pongs without waiting to fill a packet. Failure costs only
        // latency, so the error is dropped.
        beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), nd);
        if constexpr (kTls) {
            auto& tls = ws_.next_layer();
            error_code ec;
            asio::ip::make_address(settings_.address.host, ec);
            // `ec` is set when the host is a name and not an IP literal; the server name extension
            // is defined for names only.
            if (ec && !SSL_set_tlsext_host_name(tls.native_handle(), settings_.address.host.c_str()))
                return Fail("cannot set the TLS server name");
            tls.set_verify_mode(ssl::verify_peer);
            // verify_peer checks the certificate chain; this adds the check that the certificate
            // belongs to this host. Without it a valid certificate for another host would be
            // accepted.
            tls.set_verify_callback(ssl::host_name_verification(settings_.address.host));
            tls.async_handshake(ssl::stream_base::client, [self = Self()](const error_code& e) {
                if (e) return self->Fail("TLS handshake failed: " + e.message());
                self->Handshake();
            });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        if (ended_) return;
        // Limits the upgrade itself but sets no idle timeout and no keep-alive pings, since the
        // watchdog judges silence from the Socket.IO heartbeat.
        websocket::stream_base::timeout opt{Millis(settings_.connectTimeout), websocket::stream_base::none(), false};
        ws_.set_option(opt);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "zelto-socketio/1"); }));
        // A longer message fails the read and so ends the connection.
        ws_.read_message_max(std::min(kMaxMessageBytes, settings_.receiveBudget));
        // The response is a member because it must outlive the call and OnHandshake reads it.
        ws_.async_handshake(response_, settings_.address.HostHeader(), settings_.address.target,
                            [self = Self()](const error_code& e) { self->OnHandshake(e); });
    }

    void OnHandshake(const error_code& e) {
        if (ended_) return;
        if (e) {
            if (response_.result_int() != 0 && response_.result_int() != 101) {
                std::string body = Preview(response_.body());
                return Fail("the server refused the WebSocket upgrade (HTTP " + std::to_string(response_.result_int()) +
                            (body.empty() ? ")" : "): " + body));
            }
            return Fail("WebSocket handshake failed: " + e.message());
        }
        // From here on the closing handshake is the only one left; keep it short.
        ws_.set_option(websocket::stream_base::timeout{kCloseTimeout, websocket::stream_base::none(), false});
        wsOpen_ = true;
        lastRx_ = Clock::now();
        core_.sink.OnLocalEvent("open", OrderedJson());
        if (closing) {  // a handler (or the owner) closed it meanwhile
            // No read is started on this path: async_close itself reads and discards until the
            // peer's close frame arrives.
            if (!writing_) DoClose();
            return;
        }
        DoRead();
    }

    void DoRead() {
        ws_.async_read(buffer_, [self = Self()](const error_code& e, size_t) { self->OnRead(e); });
    }

    void OnRead(const error_code& e) {
        if (ended_) return;
        if (e) {
            // Tested first, so that an error caused by our own closing is not reported as a lost
            // connection.
            if (closing) return End("closed by the client");
            if (e == websocket::error::closed) return End("closed by the server");
            return End("connection lost: " + e.message());
        }
        lastRx_ = Clock::now();
        auto data = buffer_.cdata();
        // A view into buffer_, valid only until the consume below, so OnFrame has to be done with
        // it by then.
        std::string_view frame(static_cast<const char*>(data.data()), data.size());
        if (ws_.got_text()) {
            OnFrame(frame);
        } else {
            Log::Error("SocketIO: binary frame of " + std::to_string(frame.size()) + " bytes ignored (binary events are not supported)");
        }
        buffer_.consume(buffer_.size());
        // Handling the frame may have ended the session, for example through a Close packet.
        if (!ended_) DoRead();
    }

    void OnFrame(std::string_view frame) {
        if (!DecodeFrame(frame, packet_)) {
            Log::Error("SocketIO: malformed packet ignored (" + packet_.error + "): " + Preview(frame));
            return;
        }
        switch (packet_.kind) {
            case PacketKind::Open:
                if (gotOpen_) {
                    Log::Error("SocketIO: second open packet ignored");
                    return;
                }
                gotOpen_ = true;
                // The longest silence allowed: 25000 ms between pings plus 20000 ms of tolerance
                // make 45000 ms.
                heartbeat_ = std::chrono::milliseconds(packet_.pingInterval + packet_.pingTimeout);
                maxPayload = packet_.maxPayload;
                core_.sink.OnLocalEvent("open", packet_.data);
                // Reads go on while closing, so the open packet can arrive late; the namespace is
                // then no longer requested.
                if (!closing) Write(std::string(kConnectFrame));
                return;
            case PacketKind::Ping:
                Write(std::string(kPongFrame));
                return;
            case PacketKind::Close:
                return Drop("closed by the server (Engine.IO close)");
            case PacketKind::Connect:
                // A repeated connect packet would otherwise report the connection to the sink
                // twice.
                if (joined || closing) return;
                joined = true;
                // Switches the watchdog from the connect deadline to the heartbeat one.
                deadline_ = lastRx_ + heartbeat_;
                ArmWatchdog();
                core_.SessionConnected(this);
                return;
            case PacketKind::Disconnect:
                if (closing) return;
                Log::Warning("SocketIO: the server ended the session on " + settings_.address.Describe());
                return Drop("disconnected by the server");
            case PacketKind::ConnectError:
                Log::Warning("SocketIO: the server refused the connection: " + packet_.error);
                core_.sink.OnLocalEvent("error", Message("message", packet_.error));
                // Ends only this attempt; Core still retries after its usual delay while the
                // connection is wanted.
                return Drop("connection refused by the server");
            case PacketKind::Event:
                if (closing) return;
                // When the sink refuses an event the connection is dropped, so the stream does not
                // carry on with a gap in it.
                if (!core_.sink.OnServerEvent(packet_, frame.size())) return Drop("receive queue full");
                return;
            default:
                return;  // pong, noop, ack, other namespaces
        }
    }

    // Ends the connection without a closing handshake, as the server has done its part.
    void Drop(std::string reason) {
        // Keeps Core from handing this session more frames while it ends.
        closing = true;
        End(std::move(reason));
    }

    void DoWrite() {
        writing_ = true;
        ws_.text(true);
        // The buffer points into the front string, which must stay in place until the handler
        // runs. Appending to a deque does not move its elements, so Write may queue more
        // meanwhile.
        ws_.async_write(asio::buffer(writes_.front()), [self = Self()](const error_code& e, size_t) {
            self->writing_ = false;
            // End has emptied writes_ and released its bytes, so front() must not be used past
            // this point.
            if (self->ended_) return;
            if (e) return self->End("write failed: " + e.message());
            // Released only after the write, so the counter includes the frame in flight.
            self->core_.sendQueue.Release(self->writes_.front().size());
            self->writes_.pop_front();
            // The queue is emptied before closing, which is how the goodbye frame gets out.
            if (!self->writes_.empty()) self->DoWrite();
            else if (self->closing) self->DoClose();
        });
    }

    void DoClose() {
        // Both Close and the last write's handler can lead here; closeSent_ lets only the first
        // start the closing handshake.
        if (ended_ || closeSent_) return;
        closeSent_ = true;
        ws_.async_close(websocket::close_code::normal, [self = Self()](const error_code&) {
            // The pending read completes with `closed`; make sure it does even if the peer is mute.
            self->End("closed by the client");
        });
    }

    void ArmWatchdog() {
        // Setting a new expiry cancels the earlier wait, whose handler then returns on its error,
        // so only one wait stays live.
        watchdog_.expires_at(deadline_);
        watchdog_.async_wait([self = Self()](const error_code& e) {
            if (e || self->ended_) return;
            self->OnWatchdog();
        });
    }

    void OnWatchdog() {
        auto now = Clock::now();
        // Reads only update lastRx_ and leave the timer alone; the new deadline is worked out
        // here. With a 45 s heartbeat, a timer firing at 45 s after a frame at 40 s moves to 85 s
        // and waits again.
        if (joined) deadline_ = lastRx_ + heartbeat_;
        if (now < deadline_) return ArmWatchdog();
        if (!joined) {
            if (!wsOpen_) return Fail("connection timed out");
            Log::Warning("SocketIO: " + settings_.address.Describe() + " did not complete the handshake in time");
            core_.sink.OnLocalEvent("error", Message("message", "handshake timed out"));
            return Drop("handshake timed out");
        }
        Log::Warning("SocketIO: no heartbeat from " + settings_.address.Describe() + " for " +
                     std::to_string(heartbeat_.count()) + " ms; closing");
        Drop("ping timeout");
    }

    // Failure before the WebSocket opened.
    void Fail(std::string reason) {
        // Operations cancelled by End complete with an error, and without this test they would be
        // reported as new failures.
        if (ended_) return;
        if (closing) return End("closed by the client");
        Log::Warning("SocketIO: cannot open " + settings_.address.Describe() + ": " + reason);
        core_.sink.OnLocalEvent("error", Message("message", reason));
        End(reason);
    }

    // The single exit for every outcome, effective once. ended_ is set first so that handlers
    // woken by the cancels and the socket close below do nothing more.
    void End(std::string reason) {
        if (ended_) return;
        ended_ = true;
        watchdog_.cancel();
        resolver_.cancel();
        error_code ec;
        beast::get_lowest_layer(ws_).shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).close(ec);
        // Includes the frame being written, since its handler will not release it after ended_.
        for (auto& w : writes_) core_.sendQueue.Release(w.size());
        writes_.clear();
        // Sent only if the WebSocket had opened; earlier failures produce just an "error" event.
        // It goes before SessionEnded, which may report the disconnect and schedule a retry.
        if (wsOpen_) core_.sink.OnLocalEvent("close", Message("reason", reason));
        core_.SessionEnded(this);
    }

    Transport::Core& core_;
    TransportSettings settings_;
    tcp::resolver resolver_;
    asio::steady_timer watchdog_;
    Stream ws_;
    websocket::response_type response_;
    beast::flat_buffer buffer_;
    Packet packet_;
    // The front element is the one being written while writing_ is set.
    std::deque<std::string> writes_;
    Clock::time_point started_, deadline_, lastRx_;
    std::chrono::milliseconds heartbeat_{45000};  // until the open packet says otherwise
    bool wsOpen_ = false, gotOpen_ = false, writing_ = false, closeSent_ = false, ended_ = false;
};

using PlainSession = Session<PlainWs>;
using TlsSession = Session<TlsWs>;

// ---- Core --------------------------------------------------------------------------------

void Transport::Core::StartThread() {
    // Has to exist before the thread starts, or run() would find no work and return at once.
    work.emplace(asio::make_work_guard(ioc));
    thread = std::thread([this] {
        threadId.store(std::this_thread::get_id());
        // An exception from a handler leaves run(), which can simply be called again to carry on
        // with the remaining handlers. A normal return ends the loop.
        for (;;) {
            try {
                ioc.run();
                break;
            } catch (const std::exception& e) {
                Log::Error(std::string("SocketIO: I/O thread error: ") + e.what());
            }
        }
        finished.set_value();
    });
}

ssl::context& Transport::Core::SslContext() {
    // Reconnects reuse the context; only a changed CA path builds a new one.
    if (!sslCtx || sslCaFile != settings.caFile) {
        sslCtx.emplace(ssl::context::tls_client);
        sslCtx->set_default_verify_paths();
        sslCaFile = settings.caFile;
        if (!sslCaFile.empty()) {
            error_code ec;
            // Adds to the system's default certificates. If the file cannot be loaded the error is
            // logged and the defaults stay in use.
            sslCtx->load_verify_file(sslCaFile, ec);
            if (ec) Log::Error("SocketIO: cannot load the CA file " + sslCaFile + ": " + ec.message());
        }
    }
    return *sslCtx;
}

void Transport::Core::DoConnect(TransportSettings s) {
    // Compared before `settings` is overwritten below; afterwards the old target would be gone.
    const bool sameTarget = current && s.address.tls == settings.address.tls && s.address.host == settings.address.host &&
                            s.address.port == settings.address.port && s.address.target == settings.address.target;
    if (shuttingDown) return;
    wanted = true;
    // New budgets and delays apply to Core even when the target is unchanged.
    settings = std::move(s);
    if (current && sameTarget) return;  // already open or opening
    if (current) {
        // Reported now, so the sink sees the old connection end before the new one begins, however
        // long its closing handshake takes.
        ReportDisconnected(*current);
        auto old = std::move(current);
        old->Close(true);
    }
    // A connect request skips any wait in progress and starts the backoff from the beginning.
    reconnectTimer.cancel();
    attempt = 0;
    Open();
}

void Transport::Core::Open() {
    // A timer handler already queued when the timer is cancelled still arrives without an error;
    // this test makes it harmless.
    if (!wanted || current) return;
    if (settings.address.tls) current = std::make_shared<TlsSession>(*this, settings);
    else current = std::make_shared<PlainSession>(*this, settings);
    // Holds the session through Start even if `current` is cleared meanwhile.
    auto s = current;
    s->Start();
}

void Transport::Core::DoClose() {
    wanted = false;
    reconnectTimer.cancel();
    ClearPending();
    if (current) {
        ReportDisconnected(*current);
        auto old = std::move(current);
        old->Close(true);
    }
}

void Transport::Core::DoSend(std::string frame) {
    // Such a frame could never fit. Refusing it here keeps the loop below from throwing out every
    // waiting frame for nothing.
    if (frame.size() > settings.sendBudget) {
        Log::Error("SocketIO: event of " + std::to_string(frame.size()) + " bytes not sent: over the send budget of " +
                   std::to_string(settings.sendBudget) + " bytes");
        return;
    }
    if (current && current->joined && !current->closing) {
        if (current->maxPayload > 0 && static_cast<int64_t>(frame.size()) > current->maxPayload) {
            Log::Error("SocketIO: event of " + std::to_string(frame.size()) + " bytes not sent: over the server's limit of " +
                       std::to_string(current->maxPayload) + " bytes");
            return;
        }
        current->Write(std::move(frame));
        return;
    }
    if (!wanted) {
        if (!dropWarned) Log::Warning("SocketIO: not connected; event dropped: \"" + EventNameOf(frame) + "\"");
        dropWarned = true;
        return;
    }
    const size_t budget = settings.sendBudget;
    // Makes room from the oldest end. With a budget of 1000, 900 bytes counted and a new frame of
    // 250, dropping an oldest frame of 300 leaves 600, and 850 fits. Frames held by a session
    // count too but cannot be dropped here, so the queue may run empty without making enough room.
    while (!pending.empty() && (pending.size() >= kMaxPendingFrames || sendQueue.bytes.load() + frame.size() > budget)) {
        if (!dropWarned) Log::Warning("SocketIO: too many events waiting for the connection; dropping the oldest");
        dropWarned = true;
        sendQueue.Release(pending.front().size());
        pending.pop_front();
    }
    if (!sendQueue.Reserve(frame.size(), budget)) {  // the frames of a closing connection fill it
        Log::Warning("SocketIO: send queue full; event dropped: \"" + EventNameOf(frame) + "\"");
        return;
    }
    pending.push_back(std::move(frame));
}

void Transport::Core::ClearPending() {
    for (auto& f : pending) sendQueue.Release(f.size());
    pending.clear();
}

void Transport::Core::SessionConnected(SessionBase* s) {
    if (s != current.get()) return;
    attempt = 0;
    dropWarned = false;
    s->reported = true;
    connected.store(true, std::memory_order_release);
    sink.OnConnectedChanged(true);
    // Moved out first because DoSend may put frames back into `pending`: if a write drops the
    // session midway, the rest wait there for the next connection.
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& f : waiting) {
        // Without this a waiting frame of 600 bytes would be counted as 1200 when the session
        // reserves it.
        sendQueue.Release(f.size());  // the session's Write counts it again
        DoSend(std::move(f));
    }
}

void Transport::Core::ReportDisconnected(SessionBase& s) {
    // Pairs each "connected" report with exactly one "disconnected", whether the session is closed
    // by Core first or ends by itself.
    if (!s.reported) return;
    s.reported = false;
    connected.store(false, std::memory_order_release);
    sink.OnConnectedChanged(false);
}

void Transport::Core::SessionEnded(SessionBase* s) {
    ReportDisconnected(*s);
    if (s != current.get()) return;
    // Also leaves `current` null, without which Open would refuse to start the next attempt.
    auto keep = std::move(current);  // the session's own handler still holds it
    if (wanted) ScheduleReconnect();
}

void Transport::Core::ScheduleReconnect() {
    double delay = ReconnectDelay(attempt, settings.reconnectDelay, settings.reconnectDelayMax, Random01());
    // Raised after use, so the first retry passes 0. With a base of 1 s and a maximum of 5 s the
    // waits before the random cut are 1, 2, 4, 5 and 5 s.
    ++attempt;
    reconnectTimer.expires_after(Millis(delay));
    reconnectTimer.async_wait([this](const error_code& e) {
        if (!e) Open();
    });
}

// ---- Transport ---------------------------------------------------------------------------

Transport::Transport(TransportSink& sink) : sink_(sink) {}

Transport::~Transport() { Shutdown(); }

// False until the thread has stored its id, which it does before running any handler.
bool Transport::OnIoThread() const { return core_ && std::this_thread::get_id() == core_->threadId.load(); }

void Transport::Connect(const TransportSettings& settings) {
    if (!core_) {
        core_ = std::make_shared<Core>(sink_, connected_, sendQueue_);
        core_->StartThread();
    }
    // The settings are copied into the handler, so the caller's object need not outlive the call.
    asio::post(core_->ioc, [c = core_.get(), s = settings]() mutable { c->DoConnect(std::move(s)); });
}

void Transport::Close() {
    if (!core_) return;
    // Posted handlers run in order on the one thread, so frames sent earlier by the same caller
    // are handled before the close.
    asio::post(core_->ioc, [c = core_.get()] { c->DoClose(); });
}

void Transport::Send(std::string frame) {
    if (!core_) {
        Log::Warning("SocketIO: not connected; event dropped: \"" + EventNameOf(frame) + "\"");
        return;
    }
    asio::post(core_->ioc, [c = core_.get(), f = std::move(frame)]() mutable { c->DoSend(std::move(f)); });
}

void Transport::Post(std::function<void()> fn) {
    if (!core_) {
        // With no I/O thread yet, the function runs at once on the caller's thread.
        fn();
        return;
    }
    asio::post(core_->ioc, std::move(fn));
}

void Transport::Shutdown(double graceSeconds) {
    if (!core_) return;
    // The thread would be waiting to join itself.
    if (OnIoThread()) {
        Log::Error("SocketIO: cannot shut down from its own I/O thread; closing instead");
        Close();
        return;
    }
    // core_ stays set until the thread is joined: handlers on the I/O thread may still emit.
    Core& core = *core_;
    auto done = core.finished.get_future();
    // shuttingDown comes first so that connect requests queued behind this cannot reopen;
    // releasing the work guard lets run() return once the closing session has finished.
    asio::post(core.ioc, [c = &core] {
        c->shuttingDown = true;
        c->DoClose();
        c->work.reset();
    });
    if (done.wait_for(Millis(graceSeconds)) != std::future_status::ready) {
        Log::Warning("SocketIO: close did not finish in time; stopping the I/O thread");
        // Makes run() return without waiting for the remaining handlers.
        core.ioc.stop();
    }
    if (core.thread.joinable()) core.thread.join();
    connected_.store(false, std::memory_order_release);
    // A later Connect builds a new Core with a new thread.
    core_.reset();  // sessions still held by unfinished handlers go with the io_context
}

}  // namespace engine::sio
