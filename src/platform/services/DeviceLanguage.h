#pragma once
// The device's interface language as a two-letter code ("en", "tr"), for choosing the game's
// language at first start.
#include <string>

namespace engine {

class IDeviceLanguage {
public:
    virtual ~IDeviceLanguage() = default;
    // Lower-case ISO 639-1 code; "" when the device names none (the "C" locale).
    virtual std::string LanguageCode() = 0;
};

// "tr" for "tr_TR.UTF-8", "pt" for "pt-BR", "" for "C", "POSIX", "" or anything not starting with
// two or three letters.
std::string LanguageCodeFromLocale(const std::string& locale);

// Desktop: the setting "device.languageCode" when set, else the first entry of LANGUAGE (a
// colon-separated preference list), else LC_ALL, LC_MESSAGES, LANG, the way gettext looks.
class DesktopDeviceLanguage : public IDeviceLanguage {
public:
    std::string LanguageCode() override;
};

class FakeDeviceLanguage : public IDeviceLanguage {
public:
    std::string code = "en";
    std::string LanguageCode() override { return code; }
};

}  // namespace engine
