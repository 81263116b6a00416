#pragma once
// The update document (GET /zelto-update.json), as read by the update check. Kept in
// GameState::Json once the check has run.
#include <string>

namespace zelto {

class ZeltoVersionInfo {
public:
    std::string android_version;
    std::string android_url;
    std::string android_message;
    std::string ios_version;  // the iOS fields are read and kept; the desktop and Android ignore them
    std::string ios_url;
    std::string ios_message;
    // The third ad network's share, as text; parsed into GameState::ChartboostGosterimOran.
    std::string adnet3_ratio;
};

}  // namespace zelto
