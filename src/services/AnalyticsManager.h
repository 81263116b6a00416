#pragma once
// Usage counters, the start record and the per-map reports. For now only the flag the remote
// configuration sets; the manager comes with the analytics.
namespace zelto {

class AnalyticsManager {
public:
    // The configuration document has been applied; the start record waits for it.
    static inline bool jsonFetched = false;
};

}  // namespace zelto
