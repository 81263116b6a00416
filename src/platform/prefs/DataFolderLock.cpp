/*
 * Takes an exclusive flock on a file in the data folder and keeps it for the life of the returned
 * object, whose destructor closes the descriptor. Acquire polls until it gets the lock or the wait
 * runs out, then writes its process id into the file, where HolderOf reads it for other instances.
 */
#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace engine {
namespace {

std::string HolderOf(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? "another process" : "another process (pid " + pid + ")";
}

}  // namespace

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                               std::unique_ptr<DataFolderLock>& out, std::string& holder,
                                               const std::function<void(const std::string&)>& onWait) {
    // Releases a lock the caller still holds in `out`; a second open of the same file would
    // conflict with it even within this process.
    out.reset();
    std::filesystem::path file = folder / FileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        holder = "cannot make " + file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            holder = "cannot lock " + file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return Result::Unavailable;
        }
        holder = HolderOf(fd);
        // Checked after a failed try, so a wait of 0 still makes one attempt and then returns Busy
        // without calling onWait.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return Result::Busy;
        }
        if (!told && onWait) onWait(holder);
        told = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Our process id, for the message another instance shows.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Truncated first, as a shorter id would leave old digits behind: 123 over 45678 would keep
    // the 8 on a second line.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the id; only the message gets vaguer.
    }
    out.reset(new DataFolderLock(fd));
    holder.clear();
    return Result::Held;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
