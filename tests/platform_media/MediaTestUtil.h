#pragma once
// Helpers of the media tests: a scratch folder and a content root pointed at it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace mediatest {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-media-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& rel, const std::string& text) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// Points the content root at a scratch folder for the test's lifetime.
class ContentRoot {
public:
    explicit ContentRoot(const std::filesystem::path& p) {
        if (const char* old = std::getenv("ZELTO_CONTENT")) old_ = old, had_ = true;
        ::setenv("ZELTO_CONTENT", p.c_str(), 1);
    }
    ~ContentRoot() {
        if (had_) ::setenv("ZELTO_CONTENT", old_.c_str(), 1);
        else ::unsetenv("ZELTO_CONTENT");
    }

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace mediatest
