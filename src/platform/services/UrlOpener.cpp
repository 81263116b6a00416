/*
 * Hands an accepted address to the system opener in a separate process. OpenURL rewrites store
 * addresses, checks the result, records it and, unless a setting turns that off, starts the
 * opener. With opening on, true means that the process started, not that a page appeared.
 */
#include "platform/services/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

extern char** environ;

namespace engine {

bool IsOpenableUrl(const std::string& url, std::string& reason) {
    if (url.empty()) return reason = "empty address", false;
    if (url.size() > 2048) return reason = "address longer than 2048 characters", false;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative, match c <=
    // 0x20 and get UTF-8 text refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return reason = "address contains spaces or control characters", false;
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return reason = "address without a scheme", false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
                  (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
        if (!ok) return reason = "malformed scheme", false;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (scheme == "http" || scheme == "https") {
        if (url.compare(colon, 3, "://") != 0) return reason = "web address without '//'", false;
        size_t h = colon + 3;
        // For https the colon is at 5, so the host starts at 8. A '/' right there makes end 8 too,
        // and the empty host is refused.
        size_t end = url.find_first_of("/?#", h);
        if (end == std::string::npos) end = url.size();
        if (end == h) return reason = "web address without a host", false;
        return true;
    }
    if (scheme == "mailto") {
        if (colon + 1 >= url.size()) return reason = "mail address without a recipient", false;
        return true;
    }
    reason = "scheme '" + scheme + "' is not allowed";
    return false;
}

std::string DesktopStoreAddress(const std::string& url) {
    // The prefix has to be replaced before IsOpenableUrl runs, since market is not an accepted
    // scheme. The query after the '?' is kept unchanged.
    static const std::string market = "market://details?";
    if (url.rfind(market, 0) == 0) return "https://play.google.com/store/apps/details?" + url.substr(market.size());
    return url;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> store;
    store.push_back(program);
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into store, so it must be complete first: a later push_back could move
    // the strings. posix_spawnp needs the null pointer at the end.
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    // Reap it when it ends so no zombie is left; nobody waits for the answer.
    std::thread([pid] {
        int status = 0;
        // waitpid blocks until the child ends, hence the separate thread. A signal can interrupt
        // it with EINTR, and then it is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool DesktopUrlOpener::OpenURL(const std::string& urlIn) {
    std::string url = DesktopStoreAddress(urlIn);
    std::string reason;
    if (!IsOpenableUrl(url, reason)) {
        Log::Warning("OpenURL refused (" + reason + ")");
        return false;
    }
    // Recorded before the setting is read and the process started, so opened() also lists
    // addresses that were only logged or failed to start.
    opened_.push_back(url);
    if (!Settings::GetBool("system.openExternal", true)) {
        Log::Info("OpenURL (not opened, system.openExternal is off): " + url);
        return true;
    }
    std::string error;
    if (!SpawnDetached("xdg-open", {url}, error)) {
        Log::Error("OpenURL: " + error);
        return false;
    }
    Log::Info("OpenURL: " + url);
    return true;
}

}  // namespace engine
