// The SocketIO component's queue budgets: a main thread that stops handling events, and a
// server that stops reading, must cost a dropped connection, never unbounded memory.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NodeProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"

using namespace engine;
using test::NodeProcess;
using test::Pump;

namespace {

const std::string kDir = std::string(ZELTO_SOURCE_DIR) + "/tests/platform_net/";

// "close" runs on the I/O thread, so it is heard while the main thread does nothing.
struct Closes {
    std::mutex mu;
    std::vector<std::string> reasons;
    void Listen(SocketIO* s) {
        s->On("close", [this](const OrderedJson& d) {
            std::lock_guard lock(mu);
            reasons.push_back(d.value("reason", ""));
        });
    }
    size_t Count() {
        std::lock_guard lock(mu);
        return reasons.size();
    }
    std::string First() {
        std::lock_guard lock(mu);
        return reasons.empty() ? "" : reasons[0];
    }
};

// Waits without ticking the engine: no handler runs meanwhile.
bool WaitIdle(const std::function<bool()>& pred, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SocketIOQueues : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NodeProcess::Available()) GTEST_SKIP() << "node or service/node_modules missing";
        Engine::Reset();
        Log::ClearCaptured();
    }
    void TearDown() override { Engine::Reset(); }

    SocketIO* Socket(int port) {
        auto* s = GameObject::Create("net")->AddComponent<SocketIO>();
        s->reconnectDelay(0.05);
        s->reconnectDelayMax(0.2);
        s->address("ws://127.0.0.1:" + std::to_string(port));
        return s;
    }
    Closes closes;
};

TEST_F(SocketIOQueues, EventsNotHandledDropTheConnectionAtTheReceiveBudget) {
    NodeProcess srv(kDir + "sio_test_server.js");
    ASSERT_TRUE(srv.started());
    constexpr size_t kBudget = 4u << 20;
    auto* s = Socket(srv.port());
    s->receiveBudget(kBudget);
    closes.Listen(s);
    int registers = 0, blobs = 0;
    s->On("register", [&](const OrderedJson&) { ++registers; });
    s->On("blob", [&](const OrderedJson&) { ++blobs; });
    ASSERT_TRUE(Pump([&] { return registers == 1; }, 5));

    // 80 MB of events while the main thread handles none of them.
    s->Emit("flood", OrderedJson{{"n", 4000}, {"size", 20000}});
    ASSERT_TRUE(WaitIdle([&] { return closes.Count() >= 1; }, 20)) << "the queue grew past its budget unchecked";
    EXPECT_EQ(closes.First(), "receive queue full");
    EXPECT_TRUE(Log::Contains("receive queue over its budget"));
    const auto q = s->queueBytes();
    EXPECT_LE(q.receivedPeak, kBudget);
    EXPECT_GT(q.receivedPeak, kBudget - 2 * 20100) << "the queue is filled up to its budget, not cut short";
    EXPECT_LE(q.received, kBudget);

    // Once the frames run again, what was queued is handled, and the socket comes back.
    ASSERT_TRUE(Pump([&] { return registers == 2; }, 10)) << "re-opens as after any drop";
    EXPECT_GT(blobs, 100);
    EXPECT_LT(s->queueBytes().received, kBudget);
}

TEST_F(SocketIOQueues, ServerThatStopsReadingDropsTheConnectionAtTheSendBudget) {
    NodeProcess peer(kDir + "sio_mute_peer.js");
    ASSERT_TRUE(peer.started());
    constexpr size_t kBudget = 2u << 20;
    auto* s = Socket(peer.port());
    s->sendBudget(kBudget);
    closes.Listen(s);
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));

    // 60 MB: far more than the kernel's buffers take before the writes wait.
    const OrderedJson pose{{"pad", std::string(60000, 'p')}};
    for (int i = 0; i < 1000 && closes.Count() == 0; ++i) {
        s->Emit("pose", pose);
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WaitIdle([&] { return closes.Count() >= 1; }, 10)) << "the write queue grew past its budget unchecked";
    EXPECT_EQ(closes.First(), "send queue full");
    EXPECT_TRUE(Log::Contains("send queue over its budget"));
    EXPECT_LE(s->queueBytes().sendingPeak, kBudget);
    EXPECT_GT(s->queueBytes().sendingPeak, kBudget / 2);
    ASSERT_TRUE(peer.WaitFor([](const Json& j) { return j.value("connection", 0) == 2; }, 5)) << "re-opens as after any drop";
}

TEST_F(SocketIOQueues, EmitsWaitingForTheJoinStayWithinTheSendBudget) {
    NodeProcess peer(kDir + "sio_mute_peer.js");
    ASSERT_TRUE(peer.started());
    const int port = peer.port();
    peer.Stop();  // nothing listens: every emit waits for a join that never comes
    constexpr size_t kBudget = 1u << 20;
    auto* s = Socket(port);
    s->sendBudget(kBudget);
    s->Connect();
    const OrderedJson pose{{"pad", std::string(100000, 'p')}};
    for (int i = 0; i < 30; ++i) s->Emit("pose", pose);
    s->Emit("huge", OrderedJson{{"pad", std::string(kBudget, 'h')}});
    ASSERT_TRUE(WaitIdle([&] { return Log::Contains("event of"); }, 5));
    const auto q = s->queueBytes();
    EXPECT_LE(q.sendingPeak, kBudget);
    EXPECT_GT(q.sending, kBudget - 2 * 100020) << "the newest emits are kept, up to the budget";
    EXPECT_TRUE(Log::Contains("dropping the oldest"));
    s->Close();
    ASSERT_TRUE(WaitIdle([&] { return s->queueBytes().sending == 0; }, 5)) << "Close lets go of what waited";
}

}  // namespace
