#include "online/SocketStatsManager.h"

// Placeholder until the telemetry socket lands.
namespace zelto {

void SocketStatsManager::ReloadConnection() {}

}  // namespace zelto
