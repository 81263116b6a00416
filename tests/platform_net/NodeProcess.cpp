/*
 * Runs a node script with pipes on its stdin and stdout and collects its output as parsed JSON,
 * while Pump drives the engine for a waiting test. A reader thread fills lines_ and sets eof_
 * under mu_, and signals cv_ after each change. The constructor moves the first line into first_,
 * which decides whether the process counts as started. Stop can run twice, from a test and then
 * from the destructor, because it resets each handle it releases.
 */
#include "NodeProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"

extern char** environ;

namespace test {

bool NodeProcess::Available() {
    if (std::system("node --version >/dev/null 2>&1") != 0) return false;
    return std::filesystem::exists(std::string(ZELTO_SOURCE_DIR) + "/service/node_modules/socket.io");
}

NodeProcess::NodeProcess(const std::string& script, const std::vector<std::string>& args) {
    int inPipe[2], outPipe[2];
    // Close-on-exec keeps the child from inheriting the parent's pipe ends; dup2 clears the flag
    // on its copies 0 and 1. If the child held the write end of its own stdin, closing in_ would
    // never reach it as end of input.
    if (pipe2(inPipe, O_CLOEXEC) != 0) return;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    std::vector<std::string> argv{"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    if (posix_spawnp(&pid_, "node", &fa, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its copies of the child's ends, or ReadLoop would never see the end of
    // the output.
    close(inPipe[0]);
    close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (pid_ < 0) return;
    reader_ = std::thread([this] { ReadLoop(); });
    std::unique_lock lock(mu_);
    // eof_ ends the wait too, so a script that dies at once does not cost the full 10 s; first_
    // then stays null.
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return !lines_.empty() || eof_; });
    if (!lines_.empty()) {
        first_ = lines_.front();
        lines_.erase(lines_.begin());
    }
}

NodeProcess::~NodeProcess() { Stop(); }

void NodeProcess::Stop() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {  // 3 s
            gone = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    // The order matters: the child's exit ends its output and so the read loop, and out_ is closed
    // only once no thread reads from it.
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

void NodeProcess::ReadLoop() {
    std::string buf;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) break;
        buf.append(chunk, static_cast<size_t>(n));
        size_t nl;
        // One read may hold several lines or part of one; an unfinished tail stays in buf for the
        // next read.
        while ((nl = buf.find('\n')) != std::string::npos) {
            auto j = engine::Json::parse(buf.substr(0, nl), nullptr, false);
            buf.erase(0, nl + 1);
            if (j.is_discarded()) continue;
            std::lock_guard lock(mu_);
            lines_.push_back(std::move(j));
            cv_.notify_all();
        }
    }
    std::lock_guard lock(mu_);
    eof_ = true;
    cv_.notify_all();
}

std::vector<engine::Json> NodeProcess::Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
}

bool NodeProcess::WaitFor(const std::function<bool(const engine::Json&)>& pred, double seconds) const {
    std::unique_lock lock(mu_);
    // Kept across wake-ups, so each line is tested once. pred runs with mu_ held and must not call
    // Lines, Count or WaitFor on this object.
    size_t checked = 0;
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (; checked < lines_.size(); ++checked)
            if (pred(lines_[checked])) return true;
        return false;
    });
}

size_t NodeProcess::Count(const std::function<bool(const engine::Json&)>& pred) const {
    std::lock_guard lock(mu_);
    size_t n = 0;
    for (auto& l : lines_) n += pred(l) ? 1 : 0;
    return n;
}

bool Pump(const std::function<bool()>& pred, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        engine::Engine::Tick(1.0f / 60.0f);
        // Checked after a tick and before the deadline, so even 0 seconds gives one tick and one
        // check.
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(double seconds) {
    Pump([] { return false; }, seconds);
}

}  // namespace test
