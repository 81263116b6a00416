/*
 * Each hook appends "id.Hook" to one list shared by all recorders in the process, so entries from
 * several instances stand in the order the calls really happened.
 */
#pragma once
// A component that writes every hook it receives into a shared log, for order tests.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace test {

// Lives until the process ends and nothing here empties it, so a test must clear it before relying
// on its contents.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> v;
    return v;
}

class Recorder : public engine::Component {
public:
    ZELTO_CLONEABLE(Recorder)
    std::string id = "r";
    // When false, only the per-frame lines are left out; both counters still go up.
    bool logFrames = true;
    void Awake() override { Calls().push_back(id + ".Awake"); }
    void OnEnable() override { Calls().push_back(id + ".OnEnable"); }
    void Start() override { Calls().push_back(id + ".Start"); }
    void FixedUpdate() override {
        ++fixedCount;
        if (logFrames) Calls().push_back(id + ".FixedUpdate");
    }
    void Update() override {
        ++updateCount;
        if (logFrames) Calls().push_back(id + ".Update");
    }
    void LateUpdate() override {
        if (logFrames) Calls().push_back(id + ".LateUpdate");
    }
    void OnDisable() override { Calls().push_back(id + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(id + ".OnDestroy"); }
    int fixedCount = 0;
    int updateCount = 0;
};

}  // namespace test
