/*
 * Collects callbacks under one mutex and runs them in posting order when Drain is called, logging
 * a std::exception from one callback so that the next still runs.
 */
#include "platform/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {
std::mutex& Mu() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Q() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
    std::lock_guard lock(Mu());
    Q().push_back(std::move(action));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mu());
        // Swapping lets the callbacks run without the lock held, so one may call Post without
        // deadlock; what it posts waits for the next Drain.
        batch.swap(Q());
    }
    for (auto& a : batch) {
        try {
            if (a) a();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread action failed: ") + e.what());
        }
    }
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(Mu());
    return Q().size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mu());
    Q().clear();
}

}  // namespace engine
