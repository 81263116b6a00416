#pragma once
// `zelto --headless ARGS` as a child process through the shell (tests pass their own, fixed
// arguments): its exit status and everything it printed on stdout (stderr dropped).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zelto::test {

struct HeadlessOutput {
    int rc;
    std::string out;
};

inline HeadlessOutput RunHeadless(const std::string& program, const std::string& args) {
    const std::string cmd = program + " --headless " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[65536];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int st = p ? pclose(p) : -1;
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace zelto::test
