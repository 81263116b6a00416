#pragma once
// The pose sender: polls the local player's pose `1/rate` times a second and sends it through the
// room client when it changed; sends it once unconditionally when the room is joined.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class SocketIO;
class Text;
class Transform;
}  // namespace engine

namespace zelto {

class NetworkTransformUpdate : public engine::Component {
public:
    ZELTO_COMPONENT(NetworkTransformUpdate)

    static inline engine::Handle<NetworkTransformUpdate> i;

    // The body whose pose is sent; the registered player's when left empty.
    engine::Handle<engine::GameObject> player;
    float rate = 0.1f;  // seconds between polls
    engine::Handle<engine::SocketIO> socket;
    engine::Handle<engine::Text> txt_rate;

    engine::Transform* Body();
    void UpdatePos();
    void setRate(int perSecond);
    // The room was joined: the pose goes out at once, changed or not.
    void OnConnectToRoom(const std::string& room);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace zelto
