/*
 * Answers questions about the desktop machine from system files, environment variables and
 * settings. The two identifiers and the save secret share one path: ReadMachineSecret picks the
 * raw id, MachineSecret adds a warning when there is none, and Sha256Hex hashes it behind a prefix
 * that differs per purpose. Language and region come from a setting when it is filled in, else
 * from parsing the locale string. Files and settings are read anew on each call, so Hardware()
 * merges fresh processor and memory data with the graphics data that SetGraphics stored earlier.
 */
#include "platform/services/DeviceInfo.h"

#include <openssl/evp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace engine {
namespace {
// Narrows the half-open range [a, b) from both ends; text of whitespace alone ends with a == b and
// gives "". The casts matter because isspace is undefined for negative values, which non-ASCII
// bytes have where char is signed.
std::string Trim(std::string s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// An unreadable file and a blank first line both give "", so callers need just one test for empty.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// An empty variable counts as unset and the next one is tried; LC_ALL comes first because it
// overrides the others.
std::string Locale() {
    for (const char* k : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(k); v && *v) return v;
    return "";
}

// The key is matched as a line prefix and the first match with a colon wins, so on a machine with
// several processors the first one answers. A line "cpu MHz : 2400.000" gives "2400.000"; a field
// the kernel doesn't list gives "".
std::string ProcField(const char* key) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) return Trim(line.substr(colon + 1));
        }
    return "";
}
}  // namespace

std::string Sha256Hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // "" marks failure and can't be mistaken for a digest, which has 64 characters even for empty
    // text. The identifier methods turn it into nullopt.
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) return "";
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half of the byte first: 0xAF becomes "af".
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string LanguageNameFromLocale(const std::string& locale) {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
        {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
        {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
        {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"}};
    // These have to be caught before the letters are collected, or "C.UTF-8" would become "c" and
    // end as "Unknown".
    if (locale.empty() || locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") return "English";
    std::string lang;
    // Stops at the first character that isn't a letter: "pt_BR.UTF-8" gives "pt", hence
    // "Portuguese".
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

std::string RegionFromLocale(const std::string& locale) {
    auto us = locale.find('_');
    // Guarantees two characters after the underscore, so r[0] and r[1] below exist. For "en_GB"
    // the underscore is at 2 and 2 + 3 equals the size, which passes; "en_G" doesn't.
    if (us == std::string::npos || us + 3 > locale.size()) return "";
    std::string r = locale.substr(us + 1, 2);
    if (!std::isalpha(static_cast<unsigned char>(r[0])) || !std::isalpha(static_cast<unsigned char>(r[1]))) return "";
    // A third letter means the part isn't a two-letter code: "en_GBR" gives "", while the dot in
    // "en_GB.UTF-8" is accepted.
    if (us + 3 < locale.size() && std::isalpha(static_cast<unsigned char>(locale[us + 3]))) return "";
    for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

DesktopDeviceInfo::DesktopDeviceInfo(AppIdentity app, std::string machineIdPath)
    : app_(std::move(app)), machineIdPath_(std::move(machineIdPath)) {}

std::optional<std::string> ReadMachineSecret(const std::string& machineIdPath) {
    // The setting wins and is returned as it stands; the length and character checks below apply
    // to ids read from a file.
    std::string over = Settings::GetString("device.id", "");
    if (!over.empty()) return over;
    std::string id = FirstLine(machineIdPath);
    // The fallback is tied to the default path, so a caller that names another file gets that
    // file's id or none, not this machine's own.
    if (id.empty() && machineIdPath == "/etc/machine-id") id = FirstLine("/var/lib/dbus/machine-id");
    // An id from a file must have 1 to 256 bytes, all printable. One bad byte rejects the whole id
    // instead of being dropped from it.
    bool ok = !id.empty() && id.size() <= 256;
    for (char c : id) ok = ok && std::isprint(static_cast<unsigned char>(c));
    if (!ok) return std::nullopt;
    return id;
}

std::optional<std::string> DesktopDeviceInfo::MachineSecret() {
    auto id = ReadMachineSecret(machineIdPath_);
    if (!id) {
        // Logged once per object, as each identifier request comes through here. The message names
        // the path, not the id.
        if (!warned_) Log::Warning("device id: no usable machine id in " + machineIdPath_);
        warned_ = true;
    }
    return id;
}

std::optional<std::string> DesktopDeviceInfo::DeviceUniqueIdentifier() {
    auto s = MachineSecret();
    if (!s) return std::nullopt;
    // The prefix keeps this hash apart from the other two made from the same id. Changing it, or
    // the cut to 40 of the 64 hex digits, gives every device a new identifier.
    std::string h = Sha256Hex("zelto-device-v1:" + *s);
    if (h.empty()) return std::nullopt;
    return h.substr(0, 40);
}

std::optional<std::string> DesktopDeviceInfo::SecureDeviceId() {
    auto s = MachineSecret();
    if (!s) return std::nullopt;
    // Per app, as the phone's secure id is per signing key: another app on the machine sees another id.
    std::string h = Sha256Hex("zelto-secure-v1:" + app_.identifier + ":" + *s);
    if (h.empty()) return std::nullopt;
    // 16 hex digits, the length of an Android secure id.
    return h.substr(0, 16);
}

std::optional<std::string> DesktopDeviceInfo::SaveSecret() {
    auto s = MachineSecret();
    if (!s) return std::nullopt;
    // Its own salt and the whole hash: knowing either identifier (both are sent around) tells
    // nothing about it.
    std::string h = Sha256Hex("zelto-save-secret-v1:" + app_.identifier + ":" + *s);
    if (h.empty()) return std::nullopt;
    return h;
}

std::string DesktopDeviceInfo::DeviceName() {
    char buf[256] = {};
    // One byte is held back from the zeroed buffer, so the name stays terminated even if
    // gethostname cuts it short.
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
    return buf;
}

std::string DesktopDeviceInfo::DeviceModel() {
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    // A vendor without a product name isn't reported; the answer is then plain "PC".
    if (product.empty()) return "PC";
    return vendor.empty() ? product : product + " (" + vendor + ")";
}

std::string DesktopDeviceInfo::OperatingSystem() {
    std::string text = "Linux";
    struct utsname u {};
    // If uname fails, the text stays "Linux" and the distribution name can still be appended.
    if (::uname(&u) == 0) text = std::string(u.sysname) + " " + u.release;
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=".
            std::string v = line.substr(12);
            // The size test keeps a lone quote, which is both front and back, from making size() -
            // 2 wrap around.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            if (!v.empty()) text += " (" + v + ")";
            break;
        }
    return text;
}

std::string DesktopDeviceInfo::InstallerName() { return Settings::GetString("app.installerName", "local"); }
std::string DesktopDeviceInfo::InstallMode() { return Settings::GetString("app.installMode", "DeveloperBuild"); }

std::string DesktopDeviceInfo::SystemLanguage() {
    // A filled-in setting is returned verbatim, without a check against the language table.
    std::string s = Settings::GetString("device.language", "");
    return s.empty() ? LanguageNameFromLocale(Locale()) : s;
}

std::string DesktopDeviceInfo::RegionCode() {
    std::string s = Settings::GetString("device.region", "");
    return s.empty() ? RegionFromLocale(Locale()) : s;
}

bool DesktopDeviceInfo::IsAppInstalled(const std::string& package) {
    Json apps = Settings::Get("device.installedApps");
    // The setting is free-form JSON: anything but an array counts as no apps, and entries that
    // aren't strings are skipped, since get<std::string>() would throw on them.
    if (!apps.is_array()) return false;
    for (auto& a : apps)
        if (a.is_string() && a.get<std::string>() == package) return true;
    return false;
}

// Takes a whole HardwareInfo, but Hardware() overwrites the processor fields, and the memory size
// when the system reports it.
void DesktopDeviceInfo::SetGraphics(const HardwareInfo& g) { graphics_ = g; }

HardwareInfo DesktopDeviceInfo::Hardware() {
    HardwareInfo h = graphics_ ? *graphics_ : HardwareInfo{};
    // hardware_concurrency may return 0 when the count can't be determined.
    h.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    h.processorType = ProcField("model name");
    std::string mhz = ProcField("cpu MHz");
    // atoi stops at the decimal point: "2400.000" gives 2400.
    h.processorFrequency = mhz.empty() ? 0 : std::atoi(mhz.c_str());
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    // Multiplied as long long before dividing, because the byte count doesn't fit an int: 4194304
    // pages of 4096 bytes give 16384 MB. sysconf returns -1 on failure, and the field then keeps
    // its earlier value.
    if (pages > 0 && size > 0) h.systemMemorySize = static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
    return h;
}

}  // namespace engine
