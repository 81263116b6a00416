#pragma once
// GameState members by name, for scenarios ("state": {...}), the headless trace ("state.X") and
// the run summary. Enumerations read and write their member names (numbers are accepted too).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace zelto::StateBinding {

bool Set(const std::string& name, const engine::Json& value, std::string& error);
std::optional<engine::Json> Get(const std::string& name);
std::vector<std::string> Names();
// The selection and run flags, as the run summary shows them.
engine::Json Summary();

}  // namespace zelto::StateBinding
