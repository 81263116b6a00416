/*
 * Finds the interface language code by asking the setting, then LANGUAGE, then the locale
 * variables, passing each candidate through LanguageCodeFromLocale, where "" means no usable code.
 */
#include "platform/services/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/Settings.h"

namespace engine {

std::string LanguageCodeFromLocale(const std::string& locale) {
    if (locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") return "";
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code.size() == 2 || code.size() == 3 ? code : "";
}

std::string DesktopDeviceLanguage::LanguageCode() {
    std::string set = Settings::GetString("device.languageCode", "");
    // A filled-in setting ends the search even if it yields "".
    if (!set.empty()) return LanguageCodeFromLocale(set);
    // LANGUAGE outranks the locale for messages, but only its first usable entry counts.
    if (const char* v = std::getenv("LANGUAGE"); v && *v) {
        std::string list = v;
        size_t start = 0;
        // The last entry sets end to size(), so start becomes size() + 1 and the loop ends.
        // Entries without a code are skipped: "C:de_DE:en" gives "de".
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string code = LanguageCodeFromLocale(list.substr(start, end - start));
            if (!code.empty()) return code;
            start = end + 1;
        }
    }
    // The first non-empty variable decides: LC_ALL=C gives "" even when LANG names a language.
    for (const char* k : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(k); v && *v) return LanguageCodeFromLocale(v);
    return "";
}

}  // namespace engine
