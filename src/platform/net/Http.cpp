/*
 * Runs HTTP GET and PUT transfers on one background thread and hands the results back through
 * MainThreadQueue. Start makes a request for the caller and a Job for the worker, and Submit
 * queues the job, starting the thread if none is running. Run drives the transfers with a libcurl
 * multi handle, and Finish posts each result for HttpAccess::Complete, which fills in the request
 * and calls its callbacks. mu_ guards the incoming queue and the starting and stopping of the
 * thread. Shutdown cancels what is unfinished, and a later request starts a new thread.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {

struct HttpAccess {
    static void Complete(HttpRequest& r, bool transportOk, long status, std::string body, std::string error) {
        r.transportOk_ = transportOk;
        r.status_ = status;
        r.body_ = std::move(body);
        r.error_ = std::move(error);
        // Set before the callbacks run, so a Then called from inside one runs its callback at once
        // instead of adding to a list that has been emptied.
        r.done_ = true;
        auto callbacks = std::move(r.callbacks_);
        r.callbacks_.clear();
        for (auto& cb : callbacks) {
            try {
                cb(r);
            } catch (const std::exception& e) {
                Log::Error(std::string("Http: completion callback failed: ") + e.what());
            }
        }
    }
    static void Init(HttpRequest& r, std::string method, std::string url) {
        r.method_ = std::move(method);
        r.url_ = std::move(url);
    }
};

namespace {

constexpr size_t kMaxResponseBytes = 64u << 20;
constexpr long kConnectTimeoutMs = 15000;
constexpr long kStallSeconds = 60;  // a transfer slower than 1 byte/s this long is given up

// One transfer, held by unique_ptr throughout. libcurl is given its address and that of errbuf, so
// a Job must stay at one place in memory while easy exists.
struct Job {
    std::shared_ptr<HttpRequest> req;  // only its reference count is touched off the main thread
    std::string method, url, body;
    HttpHeaders headers;
    double timeout = 0;
    // Worker side.
    CURL* easy = nullptr;
    // libcurl does not copy this list, so it is freed after the easy handle.
    curl_slist* headerList = nullptr;
    std::string response;
    size_t sent = 0;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

size_t OnWrite(char* data, size_t size, size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t bytes = size * n;
    if (job->response.size() + bytes > kMaxResponseBytes) {
        // Lets Run name the size limit instead of libcurl's general write error.
        job->tooLarge = true;
        return 0;  // aborts the transfer
    }
    job->response.append(data, bytes);
    return bytes;
}

size_t OnRead(char* out, size_t size, size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    // With 10 bytes of body, 8 sent and room for 16, k is 2; the next call gives 0, which libcurl
    // takes as the end of the body.
    const size_t k = std::min(size * n, job->body.size() - job->sent);
    std::copy_n(job->body.data() + job->sent, k, out);
    job->sent += k;
    return k;
}

bool ValidHeaderName(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f || c == ':' || c == ';') return false;
    return true;
}

// CR or LF would end the header line early, and a NUL would cut short the C string given to
// libcurl. An empty value passes.
bool ValidHeaderValue(const std::string& s) {
    for (unsigned char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

class Worker {
public:
    // The queue's statics are made first so that they outlive this one at exit.
    Worker() { MainThreadQueue::Pending(); }
    ~Worker() { Stop(false); }

    void Submit(std::unique_ptr<Job> job) {
        std::call_once(globalInit_, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // Counted before the job is queued, so Delivered cannot run ahead of it and take the count
        // below zero.
        inFlight_.fetch_add(1);
        std::lock_guard lock(mu_);
        incoming_.push_back(std::move(job));
        // Not joinable means never started or already stopped. The job is queued first and under
        // the same lock, so the new thread finds it on its first pass.
        if (!thread_.joinable()) {
            stop_ = false;
            deliver_ = true;
            multi_ = curl_multi_init();
            thread_ = std::thread([this] { Run(); });
        } else {
            curl_multi_wakeup(multi_);
        }
    }

    // With deliver set, unfinished jobs are posted as cancelled; without it they are dropped and
    // their callbacks do not run. Does nothing when no thread is running.
    void Stop(bool deliver) {
        {
            std::lock_guard lock(mu_);
            if (!thread_.joinable()) return;
            stop_ = true;
            deliver_ = deliver;
            curl_multi_wakeup(multi_);
        }
        // Joined outside the lock, since Run takes mu_ again on its way out. The multi handle is
        // freed only when the worker can no longer use it.
        thread_.join();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }

    void Delivered() { inFlight_.fetch_sub(1); }
    size_t InFlight() const { return inFlight_.load(); }

private:
    void Run() {
        std::vector<std::unique_ptr<Job>> active;
        for (;;) {
            std::deque<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(mu_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& job : fresh) {
                std::string why;
                if (!Setup(*job, why)) {
                    Finish(std::move(job), false, 0, why);
                    continue;
                }
                curl_multi_add_handle(multi_, job->easy);
                active.push_back(std::move(job));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                // Copied out now because Release removes the handle, after which msg is no longer
                // valid.
                const CURLcode rc = msg->data.result;
                auto it = std::find_if(active.begin(), active.end(), [&](auto& j) { return j->easy == easy; });
                if (it == active.end()) continue;
                auto job = std::move(*it);
                active.erase(it);
                long code = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
                Release(*job);
                if (rc == CURLE_OK) {
                    // A 404 is still a finished transfer: transportOk is true, the status is 404,
                    // the body is kept and the error reads HTTP 404.
                    Finish(std::move(job), true, code, code >= 400 ? "HTTP " + std::to_string(code) : std::string());
                } else {
                    // The most exact reason wins: the size limit, then libcurl's detailed text,
                    // then its general one. errbuf is part of the Job, so it outlives the handle.
                    std::string why = job->tooLarge ? "response larger than " + std::to_string(kMaxResponseBytes >> 20) + " MB"
                                      : job->errbuf[0] ? std::string(job->errbuf)
                                                       : std::string(curl_easy_strerror(rc));
                    Finish(std::move(job), false, 0, why);
                }
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Stopping: whatever is unfinished is cancelled.
        std::deque<std::unique_ptr<Job>> rest;
        {
            std::lock_guard lock(mu_);
            rest.swap(incoming_);
        }
        for (auto& job : active) {
            Release(*job);
            rest.push_back(std::move(job));
        }
        for (auto& job : rest) Finish(std::move(job), false, 0, "cancelled");
    }

    bool Setup(Job& job, std::string& why) {
        for (auto& [name, value] : job.headers) {
            if (!ValidHeaderName(name) || !ValidHeaderValue(value)) {
                why = "invalid header \"" + name.substr(0, 64) + "\"";
                return false;
            }
            // "Name;" sends an empty value; "Name:" would remove the header.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            job.headerList = curl_slist_append(job.headerList, line.c_str());
        }
        // An empty Expect entry stops libcurl from sending Expect: 100-continue and waiting for an
        // answer before the body.
        if (job.method == "PUT") job.headerList = curl_slist_append(job.headerList, "Expect:");
        CURL* e = curl_easy_init();
        if (!e) {
            why = "cannot create a transfer";
            return false;
        }
        job.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
        // 0 means no limit on the whole transfer. A timeout of 30 gives 30000 ms with the connect
        // phase held to 15000; 5 gives 5000 for both. 0.0004 would be cut to 0, which reads as no
        // limit, so 1 ms is the least.
        long timeoutMs = job.timeout > 0 ? std::max(1L, static_cast<long>(job.timeout * 1000.0)) : 0L;
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs > 0 ? std::min(timeoutMs, kConnectTimeoutMs) : kConnectTimeoutMs);
        if (timeoutMs > 0) {
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        } else {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        }
        if (job.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
        if (job.method == "PUT") {
            curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(e, CURLOPT_READFUNCTION, OnRead);
            curl_easy_setopt(e, CURLOPT_READDATA, &job);
            curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        }
        return true;
    }

    // Can be called twice for one job, as Run does through Finish: both pointers are null after
    // the first call.
    void Release(Job& job) {
        if (job.easy) {
            curl_multi_remove_handle(multi_, job.easy);
            curl_easy_cleanup(job.easy);
            job.easy = nullptr;
        }
        curl_slist_free_all(job.headerList);
        job.headerList = nullptr;
    }

    void Finish(std::unique_ptr<Job> job, bool transportOk, long status, std::string error) {
        Release(*job);
        if (!deliver_ && stop_) return;  // process exit: nobody is left to tell
        MainThreadQueue::Post([this, req = std::move(job->req), transportOk, status, body = std::move(job->response),
                               error = std::move(error)]() mutable {
            // The count drops before Complete, so a callback that reads InFlight does not find its
            // own request in it.
            Delivered();
            HttpAccess::Complete(*req, transportOk, status, std::move(body), std::move(error));
        });
    }

    std::once_flag globalInit_;
    std::mutex mu_;
    std::deque<std::unique_ptr<Job>> incoming_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> deliver_{true};
    std::thread thread_;
    CURLM* multi_ = nullptr;
    std::atomic<size_t> inFlight_{0};
};

Worker& W() {
    static Worker w;
    return w;
}

std::shared_ptr<HttpRequest> Start(const char* method, const std::string& url, std::string body, const HttpHeaders& headers,
                                   double timeout) {
    auto req = std::make_shared<HttpRequest>();
    HttpAccess::Init(*req, method, url);
    auto job = std::make_unique<Job>();
    job->req = req;
    job->method = method;
    job->url = url;
    job->body = std::move(body);
    job->headers = headers;
    job->timeout = timeout;
    W().Submit(std::move(job));
    return req;
}

}  // namespace

void HttpRequest::Then(Callback cb) {
    if (!cb) return;
    // Already complete: the callback runs on the caller's stack, and what it throws reaches the
    // caller, unlike in Complete.
    if (done_) {
        cb(*this);
        return;
    }
    callbacks_.push_back(std::move(cb));
}

Until HttpRequest::Wait() const {
    // Holding self keeps the request alive as long as the predicate. The request must be owned by
    // a shared_ptr, as Start ensures.
    return Until([self = shared_from_this()] { return self->done(); });
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds) {
    return Start("GET", url, {}, headers, timeoutSeconds);
}

std::shared_ptr<HttpRequest> Http::Put(const std::string& url, std::string body, const HttpHeaders& headers,
                                       double timeoutSeconds) {
    return Start("PUT", url, std::move(body), headers, timeoutSeconds);
}

size_t Http::InFlight() { return W().InFlight(); }

// Blocks until the worker has ended. Cancelled requests complete through the main thread queue,
// not inside this call.
void Http::Shutdown() { W().Stop(true); }

}  // namespace engine
