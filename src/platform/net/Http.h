#pragma once
// HTTP(S) client: requests run on one worker thread; completions are delivered on the main
// thread through MainThreadQueue, so a routine can wait for one and callbacks touch the scene.
//
//   auto req = Http::Get(url, {{"x-app-version", "1.0"}}, 5.0);
//   co_await req->Wait();                       // in a Routine
//   if (req->IsError()) ...; else use(req->body());
//
//   Http::Put(url, body, headers)->Then([](const HttpRequest& r) { ... });
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Callback = std::function<void(const HttpRequest&)>;

    // All of these are main-thread state: they change when the completion is delivered.
    bool done() const { return done_; }
    long status() const { return status_; }              // 0 when no response came
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }  // empty on success
    // "Network or HTTP error": a transport failure or a status of 400 and above.
    bool IsError() const { return done_ && (!transportOk_ || status_ >= 400); }
    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }

    // Called on the main thread when the request completes (at once if it already has).
    void Then(Callback cb);
    // Awaitable for routines: resumes on the first frame after completion.
    Until Wait() const;

private:
    friend class Http;
    friend struct HttpAccess;
    std::string method_, url_;
    bool done_ = false;
    bool transportOk_ = false;
    long status_ = 0;
    std::string body_, error_;
    std::vector<Callback> callbacks_;
};

class Http {
public:
    // timeoutSeconds <= 0: no overall limit (stalled transfers still end, see docs).
    static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpHeaders& headers = {},
                                            double timeoutSeconds = 0);
    // The body is sent as given (UTF-8 text); no Content-Type unless the headers name one.
    static std::shared_ptr<HttpRequest> Put(const std::string& url, std::string body, const HttpHeaders& headers = {},
                                            double timeoutSeconds = 0);
    // Requests started and not yet delivered.
    static size_t InFlight();
    // Stops the worker: unfinished requests complete with the error "cancelled". The next
    // request starts it again.
    static void Shutdown();
};

}  // namespace engine
