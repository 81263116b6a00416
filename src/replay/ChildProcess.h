#pragma once
// Runs a program with an argument list (no shell: nothing in an argument is interpreted) and
// collects its standard output, within a time and a size limit.
#include <cstddef>
#include <string>
#include <vector>

namespace zelto::replay {

struct ChildLimits {
    double seconds = 60;
    size_t maxBytes = size_t(48) << 20;
};

// argv[0] is the program's path. True when it exited with status 0 inside the limits; else
// `err` says why (the child is killed when a limit is passed).
bool RunChild(const std::vector<std::string>& argv, const ChildLimits& limits, std::string& out, std::string& err);

}  // namespace zelto::replay
