/*
 * Shares on the desktop by settling on a file: an existing one is used as it is, otherwise the
 * text is written to a new one. The path is recorded in shared_ and logged, and the system opener
 * is started if the setting asks for it.
 */
#include "platform/services/Share.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/UrlOpener.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Local time in a form that sorts by name and has no characters awkward in file names.
std::string Stamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

bool DesktopShare::Share(const ShareRequest& r) {
    std::error_code ec;
    std::string path;
    if (!r.filePath.empty()) {
        fs::path p = fs::absolute(r.filePath, ec);
        if (ec || !fs::is_regular_file(p, ec)) {
            Log::Error("share: no such file: " + r.filePath);
            return false;
        }
        path = p.string();
    } else if (!r.text.empty()) {
        fs::create_directories(dataDir_, ec);
        // The number of earlier shares keeps names from this object distinct within one second.
        fs::path p = fs::absolute(fs::path(dataDir_) / ("share-" + Stamp() + "-" + std::to_string(shared_.size()) + ".txt"), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        if (!r.subject.empty()) out << r.subject << "\n\n";
        out << r.text << "\n";
        // Closed before the test, so a write that fails only on flushing, as on a full disk, is
        // noticed too.
        out.close();
        if (!out) {
            Log::Error("share: cannot write " + p.string());
            return false;
        }
        path = p.string();
    } else {
        Log::Error("share: nothing to share (no file, no text)");
        return false;
    }
    shared_.push_back(path);
    Log::Info("share: " + path + (r.subject.empty() ? std::string() : " (subject \"" + r.subject + "\")"));
    if (Settings::GetBool("share.open", false)) {
        std::string error;
        // A failed opener just warns; the file exists, so the share still counts as done.
        if (!SpawnDetached("xdg-open", {path}, error)) Log::Warning("share: " + error);
    }
    return true;
}

}  // namespace engine
