#pragma once
// Work handed to the main thread from any thread; drained once per frame by the engine.
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> action);  // any thread
    static void Drain();                             // main thread, once per frame
    static size_t Pending();
    static void Clear();
};

}  // namespace engine
