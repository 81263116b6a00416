#include "online/RoomScene.h"

#include "online/InfoServer.h"
#include "online/Network.h"
#include "online/NetworkTransformUpdate.h"
#include "platform/core/GameObject.h"
#include "platform/net/SocketIO.h"

namespace zelto {

void BuildGame2Online(engine::Scene&) {
    auto* go = engine::GameObject::Create("Network");
    auto* socket = go->AddComponent<engine::SocketIO>();
    // The room client decides when to connect (after the room lookup may have moved the address).
    socket->autoConnect(false);
    socket->enabled(false);
    auto* net = go->AddComponent<Network>();
    net->socket = socket;
    go->AddComponent<NetworkTransformUpdate>()->socket = socket;
    // The room lookup a "roomfull" falls back on (no lookup at scene start: the menu chose).
    if (!InfoServer::i) go->AddComponent<InfoServer>();
}

}  // namespace zelto
