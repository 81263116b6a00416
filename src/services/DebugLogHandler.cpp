/*
 * Keeps two diagnostic texts and copies them into their labels where those exist. HandleLog
 * rebuilds the second text from the newest kEntries entries, oldest first, and so replaces
 * whatever Text2 was given before.
 */
#include "services/DebugLogHandler.h"

#include "platform/ui/Text.h"
#include "shared/GameState.h"

namespace zelto {

void DebugLogHandler::Start() { GameState::DebugLogHandler(engine::Handle<DebugLogHandler>(this)); }

void DebugLogHandler::OnDestroy() {
    // Only its own registration is cleared, so a handler that registered later stays reachable.
    if (GameState::DebugLogHandler().get() == this) GameState::DebugLogHandler(nullptr);
}

void DebugLogHandler::Text1(const std::string& text) {
    txt_debug1 = text;
    if (auto* t = label1.get()) t->text(text);
}

void DebugLogHandler::Text2(const std::string& text) {
    txt_debug2 = text;
    if (auto* t = label2.get()) t->text(text);
}

void DebugLogHandler::HandleLog(const std::string& message, const std::string& stackTrace, const std::string& type) {
    std::string entry = "\n [" + type + "] : " + message;
    if (type == "Exception") entry += "\n" + stackTrace;
    listLog.push_back(std::move(entry));
    while (listLog.size() > kEntries) listLog.pop_front();
    debugLog.clear();
    for (auto& e : listLog) debugLog += e;
    Text2(debugLog);
}

}  // namespace zelto
