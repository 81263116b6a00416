#pragma once
// The current implementation of each phone facility, chosen at start-up: the desktop ones for
// the client and headless runs, fakes for tests. Reaching a facility that nobody installed gives
// its fake (warned once), so nothing is ever null. Main thread only.
#include <memory>
#include <string>

#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Consent.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/DeviceLanguage.h"
#include "platform/services/Share.h"
#include "platform/services/SignIn.h"
#include "platform/services/UrlOpener.h"

namespace engine {

// The ad mediation package and the second ad network the game pairs with it.
enum class AdNetwork { Mediation, Second };

struct DesktopServicesConfig {
    std::string dataDir;  // analytics file and text shares; "" keeps analytics in memory
    AppIdentity app;
    std::string machineIdPath = "/etc/machine-id";
};

// Pointers to the fakes InstallFakes put in place (owned by the registry).
struct FakeServices {
    FakeSignIn* signIn = nullptr;
    FakeDeviceInfo* deviceInfo = nullptr;
    FakeDeviceLanguage* deviceLanguage = nullptr;
    FakeShare* share = nullptr;
    FakeUrlOpener* urlOpener = nullptr;
    FakeAds* ads = nullptr;
    FakeAds* secondAds = nullptr;
    MemoryAnalyticsSink* analytics = nullptr;
    MemoryConsent* consent = nullptr;
};

class Services {
public:
    static ISignIn& SignIn();
    static IDeviceInfo& DeviceInfo();
    static IDeviceLanguage& DeviceLanguage();
    static IShare& Share();
    static IUrlOpener& UrlOpener();
    static IAds& Ads(AdNetwork network = AdNetwork::Mediation);
    static IAnalyticsSink& Analytics();
    static IConsent& Consent();

    static void UseSignIn(std::unique_ptr<ISignIn> s);
    static void UseDeviceInfo(std::unique_ptr<IDeviceInfo> s);
    static void UseDeviceLanguage(std::unique_ptr<IDeviceLanguage> s);
    static void UseShare(std::unique_ptr<IShare> s);
    static void UseUrlOpener(std::unique_ptr<IUrlOpener> s);
    static void UseAds(AdNetwork network, std::unique_ptr<IAds> s);
    static void UseAnalytics(std::unique_ptr<IAnalyticsSink> s);
    static void UseConsent(std::unique_ptr<IConsent> s);

    // Declares the settings the desktop implementations read (defaults in docs/services.md).
    static void DeclareSettings();
    static void InstallDesktop(const DesktopServicesConfig& config);
    static FakeServices InstallFakes();
    static void Reset();  // every facility back to "not installed"
};

}  // namespace engine
