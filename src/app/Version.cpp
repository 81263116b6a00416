#include "app/Version.h"
namespace zelto {
const char* AppVersion() { return "1.0.0"; }
}  // namespace zelto
