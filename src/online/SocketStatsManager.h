#pragma once
// The telemetry socket: device, periodic and run-end reports ("playerstats") to the telemetry
// server, switched and addressed by the remote configuration.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class SocketStatsManager : public engine::Component {
public:
    ZELTO_COMPONENT(SocketStatsManager)

    static inline engine::Handle<SocketStatsManager> i;
    // (Re)starts the connection 2 seconds later with the current switch and address.
    void ReloadConnection();
};

}  // namespace zelto
