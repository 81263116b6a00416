#include "online/ServerDirectory.h"

// Placeholder until the directory request lands.
namespace zelto {

void ServerDirectory::Fetch() {}
bool ServerDirectory::Fetched() { return false; }
void ServerDirectory::ResetForTests() {}

}  // namespace zelto
