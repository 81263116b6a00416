/*
 * Stores and looks up one shared language system handle; the getter logs an empty handle and still
 * returns null.
 */
#include "frontend/Managers.h"

#include "frontend/LanguageSystem.h"
#include "platform/core/Log.h"

namespace zelto {

LanguageSystem* Managers::TranslateManager() {
    LanguageSystem* m = translateManager.get();
    if (!m) engine::Log::Error("_translateManager null");
    return m;
}

void Managers::TranslateManager(LanguageSystem* manager) { translateManager = manager; }

}  // namespace zelto
