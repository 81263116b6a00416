#pragma once
// One process at a time owns a data folder: each instance trusts its write-through cache, so two
// writers on one file would undo each other's progress. The lock is an advisory lock on
// "zelto.lock" in the folder; the system drops it when the process ends, however it ends.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
public:
    enum class Result {
        Held,         // this process owns the folder
        Busy,         // another process owns it (still so after the wait)
        Unavailable,  // no lock file can be made here (read-only folder): nobody can write anyway
    };

    // Tries for up to `wait`; `onWait` runs once if the first try finds the folder taken.
    // `holder` says who holds it (its process id, when it wrote one) or why no lock was made.
    static Result Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                          std::unique_ptr<DataFolderLock>& out, std::string& holder,
                          const std::function<void(const std::string&)>& onWait = {});
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* FileName = "zelto.lock";

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
