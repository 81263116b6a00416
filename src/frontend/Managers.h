#pragma once
// The registry of managers other scenes reach without knowing where they live.
#include "platform/core/Handle.h"

namespace zelto {

class LanguageSystem;

class Managers {
public:
    // The language system of the scenes loaded last; logs "_translateManager null" when none is
    // registered (and returns null).
    static LanguageSystem* TranslateManager();
    static void TranslateManager(LanguageSystem* manager);
    // The registered one without the error line (for the registry's own bookkeeping).
    static LanguageSystem* Registered() { return translateManager.get(); }
    static void ResetForTests() { translateManager.reset(); }

private:
    static inline engine::Handle<LanguageSystem> translateManager;
};

}  // namespace zelto
