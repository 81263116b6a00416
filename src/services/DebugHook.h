#pragma once
// The in-game log panel: once the player turns it on, the engine's log lines are shown newest
// first (at most 5000 characters) and kept in bounded lists per type. One hook lives for the
// process; a second one destroys itself.
#include <deque>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace zelto {

class DebugHook : public engine::Component {
public:
    ZELTO_COMPONENT(DebugHook)

    static inline engine::Handle<DebugHook> i;
    static inline bool DebugActive = false;

    static constexpr size_t kPanelCharacters = 5000;
    // Each per-type list keeps its newest entries; the queues between threads are bounded too.
    static constexpr size_t kListEntries = 200;
    static constexpr size_t kQueueEntries = 500;

    enum class LogType { Log, Warning, Error, Exception, Assert };
    static const char* TypeName(LogType t);

    // Shown text, newest first.
    std::string newtext;
    std::deque<std::string> lists[5];
    engine::Handle<engine::Text> txtDebug, txtInfo;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Queues a text for the panel (any thread); one is handled per frame as an information line.
    static void SafeLog(const std::string& text);
    std::string txtInfoText() const;
    void txtInfoText(const std::string& text);

    // Turns the panel on or off and restarts the hook (the menu's switch).
    static void SetActive(bool on);
    static void ToggleActive() { SetActive(!DebugActive); }
    void Restart();

    // One log message as the subscription hands it over (main thread).
    void HandleLog(LogType type, const std::string& message);

    static void ResetForTests();

private:
    void Subscribe();
    void Unsubscribe();
    void ShowPanel(bool on);
    bool subscribed_ = false;
    engine::Handle<engine::GameObject> panel_;
};

}  // namespace zelto
