/*
 * Runs a one-thread HTTP/1.1 server for tests on a loopback port picked by the kernel. The server
 * thread takes one connection at a time, reads one request, stores it and sends the current
 * answer. The answer and the request list are shared with the test's threads under one mutex, and
 * a condition variable wakes waiters after a request is stored. A stop flag ends both the accept
 * loop and a half-read request, so the destructor can join the thread.
 */
#include "support/HttpCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace e2e {

namespace {

constexpr int kPollMs = 20;  // how often the server looks at its stop flag
// 8 MiB, checked after each append, so a buffer can pass it by up to one chunk before the request
// is dropped.
constexpr size_t kMaxRequest = 8u << 20;

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, and a plain char above 0x7F may be
    // negative, hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    size_t a = 0;
    while (a < s.size() && (s[a] == ' ' || s[a] == '\t')) ++a;
    return s.substr(a);
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Appends what arrives next to `buf`; false when the server stops, the peer closes or it is too much.
bool ReadMore(int fd, std::string& buf, const std::atomic<bool>& stop) {
    char chunk[16384];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        // The timeout keeps a silent peer from blocking the thread for good: the loop comes back
        // to the stop flag.
        int r = ::poll(&p, 1, kPollMs);
        if (r < 0) return false;
        if (r == 0) continue;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buf.append(chunk, static_cast<size_t>(n));
        return buf.size() <= kMaxRequest;
    }
    return false;
}

}  // namespace

std::string HttpCapture::Request::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (SameName(k, name)) return v;
    return "";
}

// Counts repeats that Header() hides, since that returns the first match; each comparison adds 0
// or 1.
int HttpCapture::Request::HeaderCount(std::string_view name) const {
    int n = 0;
    for (const auto& h : headers) n += SameName(h.first, name);
    return n;
}

// If a socket step fails, port_ stays 0, so started() is false and no thread runs.
HttpCapture::HttpCapture() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return;
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(listen_);
        listen_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    // Started last, because Serve() reads listen_ without a lock.
    thread_ = std::thread([this] { Serve(); });
}

HttpCapture::~HttpCapture() {
    // The order matters: flag, join, then close. Closing first would leave the thread polling a
    // descriptor number that may be reused.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

std::string HttpCapture::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HttpCapture::Respond(int status, std::string body, std::string contentType) {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

std::vector<HttpCapture::Request> HttpCapture::Requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
}

// The count is the total since construction, so requests that came before the call are included.
bool HttpCapture::WaitForRequests(size_t count, double seconds) const {
    std::unique_lock<std::mutex> lock(mu_);
    return arrived_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= count; });
}

void HttpCapture::Serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Handle(fd);
        ::close(fd);
    }
}

// An early return leaves the request neither recorded nor answered; Serve() closes the socket
// either way.
void HttpCapture::Handle(int fd) {
    std::string buf;
    size_t headEnd;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(fd, buf, stop_)) return;

    Request req;
    size_t lineEnd = buf.find("\r\n");
    std::string first = buf.substr(0, lineEnd);
    // The path lies between the first and last space: in "GET /a?b HTTP/1.1" they are at 3 and 8,
    // giving four characters from 4. A line with fewer than two spaces is dropped.
    size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return;
    req.method = first.substr(0, sp1);
    req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    for (size_t pos = lineEnd + 2; pos < headEnd;) {
        size_t end = buf.find("\r\n", pos);
        std::string line = buf.substr(pos, end - pos);
        pos = end + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        req.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }

    std::string rest = buf.substr(headEnd + 4);
    if (SameName(req.Header("Transfer-Encoding"), "chunked")) {
        // size line, data, CRLF ... until a zero size
        size_t pos = 0;
        // For "5\r\nhello\r\n0\r\n", nl is 1, ten bytes are needed, the data starts at 3 and the
        // next size line at 10.
        for (;;) {
            size_t nl;
            while ((nl = rest.find("\r\n", pos)) == std::string::npos)
                if (!ReadMore(fd, rest, stop_)) return;
            size_t size = std::strtoul(rest.substr(pos, nl - pos).c_str(), nullptr, 16);
            if (size == 0) break;
            while (rest.size() < nl + 2 + size + 2)
                if (!ReadMore(fd, rest, stop_)) return;
            req.body += rest.substr(nl + 2, size);
            pos = nl + 2 + size + 2;
        }
    } else {
        size_t length = std::strtoul(req.Header("Content-Length").c_str(), nullptr, 10);
        while (rest.size() < length)
            if (!ReadMore(fd, rest, stop_)) return;
        req.body = rest.substr(0, length);
    }

    std::string reply;
    {
        // Building the reply and storing the request under one lock means a Respond() made after
        // the request becomes visible cannot change its answer.
        std::lock_guard<std::mutex> lock(mu_);
        reply = "HTTP/1.1 " + std::to_string(status_) + " " + Reason(status_) + "\r\nContent-Type: " + contentType_ +
                "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        requests_.push_back(std::move(req));
    }
    arrived_.notify_all();
    for (size_t sent = 0; sent < reply.size();) {
        // send may take only part of the reply; MSG_NOSIGNAL turns a vanished client into an error
        // instead of SIGPIPE.
        ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace e2e
