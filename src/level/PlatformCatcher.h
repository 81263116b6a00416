#pragma once
// A moving platform: the local player standing in its trigger volume becomes its child and moves
// with it. Every platform also builds the registry of all platforms by object name, through
// which remote players are attached to the platform whose name the room sends ("-" for none).
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class PlatformCatcher : public engine::Component {
public:
    ZELTO_COMPONENT(PlatformCatcher)
    static inline engine::Handle<PlatformCatcher> i;  // the last platform to start

    engine::Handle<engine::GameObject> playerGet;
    std::map<std::string, engine::Handle<engine::GameObject>> platforms;
    std::vector<std::string> platforms_keys;
    std::vector<engine::Handle<engine::GameObject>> platforms_vals;
    bool platformsBuilt = false;

    // The platform object of a name in the singleton's registry, or nullptr ("-" and unknown names).
    static engine::GameObject* Platform(const std::string& name);

    // Engine hooks (main thread / physics step).
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool IsLocalPlayer(engine::Collider& other) const;
};

}  // namespace zelto
