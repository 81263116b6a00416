#pragma once
// The day the daily quests count in. The service's "/date" ("dd.MM.yyyy") is the authority: once
// it answered, the quest day is the device's UTC date shifted by the days between the two, so a
// device clock set forward or back moves no quest into another day, and midnight still turns the
// day. Until the first answer (offline, a service that is away) the device's UTC date serves.
// An answer in any other form is logged and changes nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class HttpRequest;
}

namespace zelto {

class QuestDay {
public:
    // "ddMMyyyy" of today's quest day.
    static std::string Today();
    // Days between the service's date and the device's (nothing before an answer).
    static std::optional<int> Offset() { return offset_; }

    // A "/date" answer: true when it was a real date in the form dd.MM.yyyy; otherwise logged,
    // the day left as it was.
    static bool Accept(std::string_view answer);
    // Asks the service (when online). The answer arrives on the main thread.
    static void Ask();
    // Installs Today() as the store's quest-key day.
    static void Install();

    static void ResetForTests();

private:
    static inline std::optional<int> offset_;
    static inline std::shared_ptr<engine::HttpRequest> pending_;
};

}  // namespace zelto
