/*
 * Keeps one current implementation per facility in a registry and hands it out by reference.
 * InstallDesktop or InstallFakes fills the slots through the Use functions, the accessors read
 * them through OrFake, and Reset empties them. An accessor that finds its slot empty builds the
 * fake there and then, so the order of calls matters: installing later replaces that fake and
 * destroys it, and references taken before then dangle. Nothing here locks, so the calls belong on
 * one thread.
 */
#include "platform/services/Services.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace engine {
namespace {
// Owns the implementations; an empty slot means "not installed".
struct Registry {
    std::unique_ptr<ISignIn> signIn;
    std::unique_ptr<IDeviceInfo> deviceInfo;
    std::unique_ptr<IDeviceLanguage> deviceLanguage;
    std::unique_ptr<IShare> share;
    std::unique_ptr<IUrlOpener> urlOpener;
    // One slot per ad network, addressed through Index().
    std::unique_ptr<IAds> ads[2];
    std::unique_ptr<IAnalyticsSink> analytics;
    std::unique_ptr<IConsent> consent;
};
// Never destroyed: implementations are engine systems and must not outlive the engine core at exit.
Registry& R() {
    // Built on first use, so the registry also works when it is reached during static
    // initialisation.
    static Registry* r = new Registry;
    return *r;
}

// Fills an empty slot with a Fake and returns what the slot holds. The fake stays there, so the
// warning appears once per slot until Reset, or a Use call with a null pointer, empties it again.
template <class Fake, class I>
I& OrFake(std::unique_ptr<I>& slot, const char* what) {
    if (!slot) {
        Log::Warning(std::string("services: no ") + what + " installed; using the test stand-in");
        slot = std::make_unique<Fake>();
    }
    return *slot;
}

// Maps to the two elements of Registry::ads. A further network would share slot 1 with Second
// until this function and the array are extended.
size_t Index(AdNetwork n) { return n == AdNetwork::Mediation ? 0 : 1; }
}  // namespace

ISignIn& Services::SignIn() { return OrFake<FakeSignIn>(R().signIn, "sign-in"); }
IDeviceInfo& Services::DeviceInfo() { return OrFake<FakeDeviceInfo>(R().deviceInfo, "device info"); }
IDeviceLanguage& Services::DeviceLanguage() {
    return OrFake<FakeDeviceLanguage>(R().deviceLanguage, "device language");
}
IShare& Services::Share() { return OrFake<FakeShare>(R().share, "share sheet"); }
IUrlOpener& Services::UrlOpener() { return OrFake<FakeUrlOpener>(R().urlOpener, "URL opener"); }
// Both networks give the same warning text, so the log doesn't tell which one was missing.
IAds& Services::Ads(AdNetwork n) { return OrFake<FakeAds>(R().ads[Index(n)], "ads network"); }
IAnalyticsSink& Services::Analytics() { return OrFake<MemoryAnalyticsSink>(R().analytics, "analytics sink"); }
IConsent& Services::Consent() { return OrFake<MemoryConsent>(R().consent, "consent store"); }

// As in the other Use functions, the move assignment destroys the previous implementation, and
// references or raw pointers to it become invalid.
void Services::UseSignIn(std::unique_ptr<ISignIn> s) { R().signIn = std::move(s); }
void Services::UseDeviceInfo(std::unique_ptr<IDeviceInfo> s) { R().deviceInfo = std::move(s); }
void Services::UseDeviceLanguage(std::unique_ptr<IDeviceLanguage> s) { R().deviceLanguage = std::move(s); }
void Services::UseShare(std::unique_ptr<IShare> s) { R().share = std::move(s); }
void Services::UseUrlOpener(std::unique_ptr<IUrlOpener> s) { R().urlOpener = std::move(s); }
void Services::UseAds(AdNetwork n, std::unique_ptr<IAds> s) { R().ads[Index(n)] = std::move(s); }
void Services::UseAnalytics(std::unique_ptr<IAnalyticsSink> s) { R().analytics = std::move(s); }
void Services::UseConsent(std::unique_ptr<IConsent> s) { R().consent = std::move(s); }

// The names and defaults here have to agree with the reads in the implementations, which pass
// their own fallback, such as "local" for app.installerName in DeviceInfo.cpp.
void Services::DeclareSettings() {
    Settings::Declare("player.id", "",
                      "local platform account id (desktop sign-in; empty: this machine's own, from the machine id)");
    Settings::Declare("player.name", "Player", "local platform account name (desktop sign-in)");
    Settings::Declare("player.signInFails", false, "make the desktop platform sign-in fail");
    Settings::Declare("player.secret", "",
                      "secret of the local platform account towards the game service (empty: derived from player.id "
                      "and the machine id)",
                      true);
    Settings::Declare("ads.ready", true, "whether the desktop ads report an advertisement ready");
    Settings::Declare("ads.rewardedCompletes", true, "whether a desktop rewarded video counts as watched to the end");
    Settings::Declare("ads.countdown", 5, "seconds the desktop house advertisement stays on screen");
    Settings::Declare("share.open", false, "open shared files with the system opener (desktop)");
    Settings::Declare("system.openExternal", true, "let the desktop open web and mail addresses in other programs");
    Settings::Declare("app.installerName", "local", "package name reported as the installing store");
    Settings::Declare("app.installMode", "DeveloperBuild", "install mode reported by the desktop");
    Settings::Declare("device.id", "", "stand-in for the machine id in device identifiers (empty: the machine id)");
    Settings::Declare("device.language", "", "system language name (empty: from the locale)");
    Settings::Declare("device.languageCode", "",
                      "device language code for the game's first-start language, e.g. \"tr\" (empty: from "
                      "LANGUAGE/LC_ALL/LC_MESSAGES/LANG)");
    Settings::Declare("device.region", "", "two-letter region code (empty: from the locale)");
    // An array, because IsAppInstalled treats any other type as an empty list.
    Settings::Declare("device.installedApps", Json::array(), "package names reported as installed");
}

void Services::InstallDesktop(const DesktopServicesConfig& c) {
    // Comes first so that the settings are declared before any implementation that reads them is
    // built.
    DeclareSettings();
    // Sign-in and device info get the same machine id path, so both work from the same file.
    UseSignIn(std::make_unique<DesktopSignIn>(c.machineIdPath));
    UseDeviceInfo(std::make_unique<DesktopDeviceInfo>(c.app, c.machineIdPath));
    UseDeviceLanguage(std::make_unique<DesktopDeviceLanguage>());
    // Shared text needs a directory even when none is configured, hence the system's temporary
    // one.
    UseShare(std::make_unique<DesktopShare>(c.dataDir.empty() ? std::filesystem::temp_directory_path().string()
                                                              : c.dataDir));
    UseUrlOpener(std::make_unique<DesktopUrlOpener>());
    UseAds(AdNetwork::Mediation, std::make_unique<DesktopAds>("house"));
    UseAds(AdNetwork::Second, std::make_unique<DesktopAds>("house2"));
    // Without a data directory analytics stays in memory and is gone when the sink is destroyed;
    // with one it goes to analytics.jsonl inside it.
    if (c.dataDir.empty()) UseAnalytics(std::make_unique<MemoryAnalyticsSink>());
    else UseAnalytics(std::make_unique<FileAnalyticsSink>((std::filesystem::path(c.dataDir) / "analytics.jsonl").string()));
    UseConsent(std::make_unique<PreferenceConsent>());
}

// Installs a fresh fake in every slot and returns typed pointers, so a test can reach the fakes'
// public fields, which the interfaces don't show.
FakeServices Services::InstallFakes() {
    FakeServices f;
    auto put = [](auto& ptr, auto uptr, auto setter) {
        // The raw pointer is taken before the move, which leaves uptr null. The registry owns the
        // object from then on.
        ptr = uptr.get();
        setter(std::move(uptr));
    };
    put(f.signIn, std::make_unique<FakeSignIn>(), UseSignIn);
    put(f.deviceInfo, std::make_unique<FakeDeviceInfo>(), UseDeviceInfo);
    put(f.deviceLanguage, std::make_unique<FakeDeviceLanguage>(), UseDeviceLanguage);
    put(f.share, std::make_unique<FakeShare>(), UseShare);
    put(f.urlOpener, std::make_unique<FakeUrlOpener>(), UseUrlOpener);
    // put calls its setter with one argument, so the lambda supplies the network.
    put(f.ads, std::make_unique<FakeAds>(), [](std::unique_ptr<IAds> a) { UseAds(AdNetwork::Mediation, std::move(a)); });
    put(f.secondAds, std::make_unique<FakeAds>(), [](std::unique_ptr<IAds> a) { UseAds(AdNetwork::Second, std::move(a)); });
    put(f.analytics, std::make_unique<MemoryAnalyticsSink>(), UseAnalytics);
    put(f.consent, std::make_unique<MemoryConsent>(), UseConsent);
    // Each pointer holds until its slot is replaced or reset.
    return f;
}

// Destroys the implementations but leaves declared settings alone. The next accessor call for a
// facility warns again and creates a new fake.
void Services::Reset() {
    auto& r = R();
    r.signIn.reset();
    r.deviceInfo.reset();
    r.deviceLanguage.reset();
    r.share.reset();
    r.urlOpener.reset();
    // Both ad slots are cleared by index; a longer array would need a line for each new element.
    r.ads[0].reset();
    r.ads[1].reset();
    r.analytics.reset();
    r.consent.reset();
}

}  // namespace engine
