/*
 * Serves a canned HTTP answer from a worker thread, so a test can feed the client any status and
 * body. The constructor opens the socket and starts the thread, which makes Base() usable at once.
 * The thread reads a request up to its blank line, counts it, writes the answer and closes the
 * connection. The stop flag and the request count are atomic because both threads use them.
 */
#pragma once
// A one-answer HTTP server on a free loopback port, for documents the reference service never
// sends (hostile or broken ones). Every request gets `status` and `body`; one connection at a time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace zelto::test {

class LocalHttp {
public:
    LocalHttp(int status, std::string body) : status_(status), body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The zeroed address asks for port 0, so the system picks a free one and getsockname()
        // reports which.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttp() {
        stop_ = true;
        // Shutting the socket down wakes a blocked accept(), which then fails and ends Serve().
        // Without that, join() could wait forever.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            // The blank line may arrive split over two reads, so the search covers all the text
            // gathered so far.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            ++requests_;
            std::string head = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\n" +
                               "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
            std::string out = head + body_;
            // write() may take only part of the data, so the loop continues from where it stopped.
            for (size_t off = 0; off < out.size();) {
                ssize_t n = write(c, out.data() + off, out.size() - off);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            close(c);
        }
    }
    int status_;
    std::string body_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace zelto::test
