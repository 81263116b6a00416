// zelto-sio URL: one Socket.IO session on the command line, for operators and acceptance checks.
// Every event, the socket's own ("open", "close", "error", "connect", "disconnect") and the
// server's, is printed as one JSON line on stdout: {"event": name, "data": payload, "t": seconds}.
// Every line read from stdin, {"emit": name, "data": ...}, is emitted. When stdin closes, the
// socket is closed cleanly and the program exits 0. Diagnostics go to stderr only.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/net/SocketIOProtocol.h"

namespace {

using engine::OrderedJson;
using Clock = std::chrono::steady_clock;

const char* const kLocalEvents[] = {"open", "close", "error", "connect", "disconnect"};

constexpr int kFrameMs = 10;  // ~100 frames a second: the socket's handlers run once per frame

std::atomic<bool> gStop{false};
void OnSignal(int) { gStop = true; }

// One JSON line per event. "open", "close" and "error" come from the socket's I/O thread.
class EventPrinter {
public:
    explicit EventPrinter(Clock::time_point start) : start_(start) {}

    void Print(const std::string& name, const OrderedJson& data) {
        const double s = std::chrono::duration<double>(Clock::now() - start_).count();
        char t[32];
        std::snprintf(t, sizeof t, "%.6f", s);  // microseconds, without a double's 17 digits
        // Built by hand so the payload is not copied into a line object first.
        std::string text = "{\"event\":" + Dump(name) + ",\"data\":";
        text += data.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
        text += ",\"t\":";
        text += t;
        text += "}\n";
        std::lock_guard lock(mu_);
        if (failed_) return;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) failed_ = true;
    }
    bool failed() const {
        std::lock_guard lock(mu_);
        return failed_;
    }

private:
    static std::string Dump(const std::string& text) {
        return OrderedJson(text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }

    Clock::time_point start_;
    mutable std::mutex mu_;
    bool failed_ = false;  // stdout is gone (a closed pipe): nothing more can be said
};

struct InputLine {
    size_t number;
    std::string text;
};

// Lines from stdin without blocking the frame loop: poll, then read only what is there.
class LineReader {
public:
    static constexpr size_t kMaxLine = size_t(64) << 20;

    // Waits up to `ms` for input and appends the complete lines to `out`.
    void Poll(int ms, std::vector<InputLine>& out) {
        if (eof_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        for (int chunk = 0; chunk < 16 && !eof_; ++chunk) {  // at most 1 MiB a frame
            pollfd p{0, POLLIN, 0};
            if (poll(&p, 1, chunk == 0 ? ms : 0) <= 0) return;  // nothing yet, or a signal
            char buf[65536];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) return;
                std::fprintf(stderr, "zelto-sio: cannot read stdin: %s\n", std::strerror(errno));
                End(out);
                return;
            }
            if (n == 0) {
                End(out);
                return;
            }
            Split(std::string_view(buf, static_cast<size_t>(n)), out);
        }
    }
    bool eof() const { return eof_; }

private:
    void Split(std::string_view data, std::vector<InputLine>& out) {
        while (!data.empty()) {
            const size_t nl = data.find('\n');
            const std::string_view piece = data.substr(0, nl);
            if (!skipping_) {
                partial_.append(piece);
                if (partial_.size() > kMaxLine) {
                    std::fprintf(stderr, "zelto-sio: line %zu skipped: longer than %zu bytes\n", lineNumber_ + 1, kMaxLine);
                    partial_.clear();
                    partial_.shrink_to_fit();
                    skipping_ = true;
                }
            }
            if (nl == std::string_view::npos) return;
            ++lineNumber_;
            if (!skipping_) out.push_back({lineNumber_, std::move(partial_)});
            partial_.clear();
            skipping_ = false;
            data.remove_prefix(nl + 1);
        }
    }
    void End(std::vector<InputLine>& out) {
        eof_ = true;
        if (!partial_.empty() && !skipping_) {  // a last line without its newline
            ++lineNumber_;
            out.push_back({lineNumber_, std::move(partial_)});
        }
        partial_.clear();
    }

    std::string partial_;
    bool skipping_ = false;
    bool eof_ = false;
    size_t lineNumber_ = 0;
};

struct EmitLine {
    std::string name;
    std::optional<OrderedJson> data;
};

// {"emit": "name"} or {"emit": "name", "data": any JSON value}.
std::optional<EmitLine> ParseEmitLine(const std::string& line, std::string& why) {
    if (engine::JsonTooDeep(line)) {  // printing and encoding it would recurse level by level
        why = "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    auto doc = OrderedJson::parse(line, nullptr, false);
    if (doc.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "not a JSON object like {\"emit\": \"name\", \"data\": {...}}";
        return std::nullopt;
    }
    auto it = doc.find("emit");
    if (it == doc.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        why = "\"emit\" must be a non-empty event name";
        return std::nullopt;
    }
    EmitLine out{it->get<std::string>(), std::nullopt};
    if (engine::sio::IsReservedEventName(out.name)) {
        why = "\"" + out.name + "\" is a reserved event name";
        return std::nullopt;
    }
    if (auto d = doc.find("data"); d != doc.end()) out.data = std::move(*d);
    return out;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    CLI::App app{"zelto-sio: connects to a Socket.IO server, prints every event as a JSON line and emits the JSON lines read from stdin"};
    std::string url;
    std::vector<std::string> extraEvents;
    double linger = 1.0;
    double connectTimeout = 10.0;
    std::string caFile;
    app.add_option("url", url, "server address: ws://host:port, http://host:port (wss/https for TLS)")->required();
    app.add_option("--on", extraEvents, "also print this server event (repeatable)");
    app.add_option("--linger", linger, "seconds to keep printing after stdin closes, before the close")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--connect-timeout", connectTimeout, "seconds allowed for one connection attempt")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--ca-file", caFile, "extra trusted CA certificate (PEM) for wss")->check(CLI::ExistingFile);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    std::string why;
    if (!engine::sio::ParseSocketAddress(url, &why)) {
        std::fprintf(stderr, "zelto-sio: cannot use the address: %s\n", why.c_str());  // it may hold a password
        return 2;
    }

    struct sigaction sa {};
    sa.sa_handler = OnSignal;  // no SA_RESTART: the frame's poll wakes up
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a closed stdout is noticed by the write instead

    EventPrinter printer(start);
    std::atomic<int> opened{0}, closed{0};  // WebSockets opened and closed
    bool emitsWaiting = false;              // emitted while not joined: they go out at the join

    auto* socket = engine::GameObject::Create("zelto-sio")->AddComponent<engine::SocketIO>();
    socket->autoConnect(false);
    socket->address(url);
    socket->connectTimeout(connectTimeout);
    socket->caFile(caFile);
    for (const char* name : kLocalEvents) socket->On(name, [&printer, n = std::string(name)](const OrderedJson& d) { printer.Print(n, d); });
    socket->On("open", [&opened](const OrderedJson& d) { opened += d.is_null() ? 1 : 0; });
    socket->On("close", [&closed](const OrderedJson&) { ++closed; });
    socket->On("connect", [&emitsWaiting](const OrderedJson&) { emitsWaiting = false; });
    // Every server event is printed, whatever its name (--on is kept for old scripts; it adds nothing).
    (void)extraEvents;
    socket->OnAny([&printer](const std::string& name, const OrderedJson& d) { printer.Print(name, d); });
    socket->Connect();

    LineReader reader;
    std::vector<InputLine> lines;
    auto last = Clock::now();
    bool acceptInput = true;  // until the close: what comes after it is not read
    auto frame = [&](int waitMs) {
        lines.clear();
        if (acceptInput) reader.Poll(waitMs, lines);
        else std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        for (auto& line : lines) {
            if (IsBlank(line.text)) continue;
            if (line.text.back() == '\r') line.text.pop_back();
            std::string err;
            auto emit = ParseEmitLine(line.text, err);
            if (!emit) {
                std::fprintf(stderr, "zelto-sio: line %zu skipped: %s\n", line.number, err.c_str());
                continue;
            }
            if (!socket->IsConnected()) emitsWaiting = true;
            if (emit->data) socket->Emit(emit->name, *emit->data);
            else socket->Emit(emit->name);
        }
        const auto now = Clock::now();
        const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        engine::Engine::Tick(dt);
    };
    auto runFor = [&](double seconds, const std::function<bool()>& done) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && Clock::now() < until) frame(kFrameMs);
    };

    while (!gStop && !reader.eof() && !printer.failed()) frame(kFrameMs);
    if (reader.eof() && !gStop) {
        // What was emitted before the join still goes out, then the answers get a moment.
        runFor(connectTimeout, [&] { return !emitsWaiting || gStop || printer.failed(); });
        runFor(linger, [&] { return gStop || printer.failed(); });
    }
    acceptInput = false;
    socket->Close();
    runFor(2.0, [&] { return closed.load() >= opened.load() && !socket->IsConnected(); });
    frame(0);  // "disconnect" is dispatched by the frame after the close
    engine::Engine::Reset();  // destroys the socket and joins its I/O thread
    return printer.failed() ? 1 : 0;
}
