#pragma once
// Stored consent answers (personalised advertising and the like), one per key.
#include <map>
#include <string>

namespace engine {

enum class ConsentState { Unset, Accepted, Denied };
const char* ConsentStateName(ConsentState s);  // "unset" | "accepted" | "denied"

class IConsent {
public:
    virtual ~IConsent() = default;
    virtual ConsentState Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, ConsentState state) = 0;  // Unset clears it
    bool HasAnswer(const std::string& key) const { return Get(key) != ConsentState::Unset; }
};

// In the preference store, as the text "accepted"/"denied" under "consent." + key. A stored text
// that is neither reads as unset (with an error logged once), so a damaged entry asks again.
class PreferenceConsent : public IConsent {
public:
    static constexpr const char* kPrefix = "consent.";
    ConsentState Get(const std::string& key) const override;
    void Set(const std::string& key, ConsentState state) override;

private:
    mutable bool warned_ = false;
};

class MemoryConsent : public IConsent {
public:
    std::map<std::string, ConsentState> values;
    ConsentState Get(const std::string& key) const override {
        auto it = values.find(key);
        return it == values.end() ? ConsentState::Unset : it->second;
    }
    void Set(const std::string& key, ConsentState s) override {
        if (s == ConsentState::Unset) values.erase(key);
        else values[key] = s;
    }
};

}  // namespace engine
