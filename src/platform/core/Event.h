#pragma once
// A multicast event: handlers are called in the order they were added.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler h) {
        handlers_.push_back({++next_, std::move(h)});
        return next_;
    }
    void Remove(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) {
                handlers_.erase(it);
                return;
            }
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    // Handlers added or removed while invoking take effect from the next call.
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy)
            if (h) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 0;
};

}  // namespace engine
