#pragma once
// Completions of the service implementations reach the game through the main-thread queue, so
// they never run inside the call that started them. A Lifeline drops completions posted by an
// implementation that has been replaced or destroyed in the meantime.
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace engine {

class Lifeline {
public:
    void Post(std::function<void()> fn) const {
        std::weak_ptr<char> w = life_;
        MainThreadQueue::Post([w, fn = std::move(fn)] {
            if (!w.expired() && fn) fn();
        });
    }
    void Cut() { life_ = std::make_shared<char>(0); }  // drops everything posted so far

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace engine
