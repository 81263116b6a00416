#pragma once
// What the player must know about their saves: progress that is not being stored (a full disk, a
// read-only or newer save file, another instance holding the data folder). The game switches the
// log off while a map runs, so a notice goes to stderr on its own, and the desktop window draws
// Text() over everything. Safe from any thread.
#include <string>
#include <string_view>

namespace engine {

class SaveNotice {
public:
    // Shows `text` until Clear() and logs it as an error. It also goes to stderr when no notice
    // was showing or `loud` asks for it, so a run of failing writes prints one line, not one each.
    static void Report(std::string_view text, bool loud = false);
    // Changes the text that shows, without a log line; a Report when nothing shows yet.
    static void Update(std::string_view text);
    static void Clear();                // progress is being stored again
    static std::string Text();          // empty while all is well
};

}  // namespace engine
