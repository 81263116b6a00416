#pragma once
// Opening addresses outside the game: store pages, mail, web.
#include <string>
#include <vector>

namespace engine {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False (and logged) when the address is refused or cannot be opened.
    virtual bool OpenURL(const std::string& url) = 0;
};

// The addresses the game may open: http, https and mailto, at most 2048 characters, without
// spaces or control characters; http(s) needs a host. Everything else (file:, javascript:, custom
// schemes) is refused, so a document from the network cannot make the desktop run a local file.
// A store address "market://details?..." is turned into its web page first.
bool IsOpenableUrl(const std::string& url, std::string& reason);
std::string DesktopStoreAddress(const std::string& url);

// Starts `program` with `args` (no shell; the search path is used) and does not wait for it.
// False with a reason when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, std::string& error);

// Desktop: `xdg-open <url>`, unless the setting "system.openExternal" is off (headless runs and
// tests), in which case the address is only logged. Every accepted address is recorded.
class DesktopUrlOpener : public IUrlOpener {
public:
    bool OpenURL(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

class FakeUrlOpener : public IUrlOpener {
public:
    bool result = true;
    std::vector<std::string> urls;
    bool OpenURL(const std::string& url) override {
        urls.push_back(url);
        return result;
    }
};

}  // namespace engine
