#pragma once
// A small real HTTP server on the loopback interface for tests: it accepts connections on
// 127.0.0.1 at a free port, records every request (method, path, headers, body) and answers each
// with the status and body it was given. It stops with its owner. One request per connection
// (it answers with "Connection: close"); bodies by Content-Length or chunked.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

class HttpCapture {
public:
    struct Request {
        std::string method;
        std::string path;                                          // as sent, with the query
        std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
        std::string body;
        // The value of the first header of that name (any case); "" when none.
        std::string Header(std::string_view name) const;
        int HeaderCount(std::string_view name) const;
    };

    HttpCapture();
    ~HttpCapture();
    HttpCapture(const HttpCapture&) = delete;
    HttpCapture& operator=(const HttpCapture&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    std::string Base() const;  // "http://127.0.0.1:<port>"

    // The answer to every later request.
    void Respond(int status, std::string body, std::string contentType = "application/json");
    std::vector<Request> Requests() const;
    // Waits (the server runs on its own thread) until `count` requests have arrived.
    bool WaitForRequests(size_t count, double seconds) const;

private:
    void Serve();
    void Handle(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mu_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
    int status_ = 200;
    std::string body_ = "{}", contentType_ = "application/json";
    std::thread thread_;
};

}  // namespace e2e
