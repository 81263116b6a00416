#pragma once
// The share sheet: hand a file (a screenshot) and/or a text with a subject to the system.
#include <string>
#include <vector>

namespace engine {

struct ShareRequest {
    std::string filePath;  // may be empty for a text-only share
    std::string text;
    std::string subject;
    std::string mimeType = "image/png";
};

class IShare {
public:
    virtual ~IShare() = default;
    // False (and logged) when the request cannot be handed over, e.g. the file is missing.
    virtual bool Share(const ShareRequest& r) = 0;
};

// Desktop: there is no share sheet, so the shared file is logged (a text-only share is first
// written to a file in the data folder) and, when the setting "share.open" is on, opened with the
// system opener.
class DesktopShare : public IShare {
public:
    explicit DesktopShare(std::string dataDir) : dataDir_(std::move(dataDir)) {}
    bool Share(const ShareRequest& r) override;
    const std::vector<std::string>& sharedFiles() const { return shared_; }

private:
    std::string dataDir_;
    std::vector<std::string> shared_;
};

class FakeShare : public IShare {
public:
    bool result = true;
    std::vector<ShareRequest> requests;
    bool Share(const ShareRequest& r) override {
        requests.push_back(r);
        return result;
    }
};

}  // namespace engine
