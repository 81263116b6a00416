#pragma once
// Device and application information: identifiers, model, operating system, the installing store,
// the app's version and identifier, language and region, other installed apps.
#include <optional>
#include <set>
#include <string>

namespace engine {

struct AppIdentity {
    std::string version = "0.0.0";
    std::string identifier = "com.zelto.bhop";
    std::string productName = "Zelto";
};

struct HardwareInfo {
    int processorCount = 0;
    int processorFrequency = 0;  // MHz, 0 when unknown
    std::string processorType;
    int systemMemorySize = 0;    // MB
    // Filled by the renderer when it starts (headless: left as below).
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceVendor = "none";
    std::string graphicsDeviceVersion = "none";
    std::string graphicsDeviceType = "Null";
    int graphicsDeviceID = 0;
    int graphicsDeviceVendorID = 0;
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    int maxTextureSize = 0;
    bool graphicsMultiThreaded = false;
};

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    // The engine's stable per-device identifier; nullopt when the device offers none.
    virtual std::optional<std::string> DeviceUniqueIdentifier() = 0;
    // The platform's secure per-device identifier (Android's "android_id"); nullopt on failure.
    virtual std::optional<std::string> SecureDeviceId() = 0;
    // A secret of this device for the game service (the save copy of a device that is not signed
    // in is tied to it); stable across reinstalls, distinct from both identifiers above and not
    // derivable from them. nullopt when the device offers none. Never logged or shown.
    virtual std::optional<std::string> SaveSecret() = 0;
    virtual std::string DeviceName() = 0;
    virtual std::string DeviceModel() = 0;
    virtual std::string DeviceType() = 0;       // "Desktop", "Handheld"
    virtual std::string OperatingSystem() = 0;  // full text, e.g. "Linux 6.1.0 (Debian GNU/Linux 12)"
    virtual std::string PlatformName() = 0;     // "Linux", "Windows", "Android", "IPhonePlayer"
    virtual bool IsMobilePlatform() = 0;
    virtual std::string InstallerName() = 0;    // package name of the installing store
    virtual std::string InstallMode() = 0;      // "Store", "DeveloperBuild", ...
    virtual std::string AppVersion() = 0;
    virtual std::string AppIdentifier() = 0;
    virtual std::string ProductName() = 0;
    virtual std::string SystemLanguage() = 0;   // English name: "English", "Turkish"
    virtual std::string RegionCode() = 0;       // two letters, "" when unknown
    virtual bool IsAppInstalled(const std::string& package) = 0;
    virtual HardwareInfo Hardware() = 0;
};

// SHA-256 of `text` as lower-case hex.
std::string Sha256Hex(const std::string& text);
// What the desktop derives its identifiers and secrets from: the setting "device.id" when set,
// else the first line of `machineIdPath` (for the default path, also the D-Bus copy); nullopt
// when there is none that is usable.
std::optional<std::string> ReadMachineSecret(const std::string& machineIdPath);
// "English" for "en_GB.UTF-8", "Turkish" for "tr", "Unknown" otherwise; region "GB" / "".
std::string LanguageNameFromLocale(const std::string& locale);
std::string RegionFromLocale(const std::string& locale);

// Desktop: identifiers are hashes of the machine id (or of the setting "device.id" when set, so
// several local clients can act as different devices); language and region from the settings
// "device.language"/"device.region" when set, else the LANG locale; installer and install mode
// from "app.installerName"/"app.installMode"; installed apps from "device.installedApps".
class DesktopDeviceInfo : public IDeviceInfo {
public:
    explicit DesktopDeviceInfo(AppIdentity app = {}, std::string machineIdPath = "/etc/machine-id");

    std::optional<std::string> DeviceUniqueIdentifier() override;
    std::optional<std::string> SecureDeviceId() override;
    std::optional<std::string> SaveSecret() override;
    std::string DeviceName() override;
    std::string DeviceModel() override;
    std::string DeviceType() override { return "Desktop"; }
    std::string OperatingSystem() override;
    std::string PlatformName() override { return "Linux"; }
    bool IsMobilePlatform() override { return false; }
    std::string InstallerName() override;
    std::string InstallMode() override;
    std::string AppVersion() override { return app_.version; }
    std::string AppIdentifier() override { return app_.identifier; }
    std::string ProductName() override { return app_.productName; }
    std::string SystemLanguage() override;
    std::string RegionCode() override;
    bool IsAppInstalled(const std::string& package) override;
    HardwareInfo Hardware() override;
    void SetGraphics(const HardwareInfo& graphics);  // the renderer's part of Hardware()

private:
    std::optional<std::string> MachineSecret();
    AppIdentity app_;
    std::string machineIdPath_;
    std::optional<HardwareInfo> graphics_;
    bool warned_ = false;
};

// Every answer is a public field a test sets.
class FakeDeviceInfo : public IDeviceInfo {
public:
    std::optional<std::string> uniqueId = std::string("fake-unique-device-id");
    std::optional<std::string> secureId = std::string("fakesecureid0001");
    std::optional<std::string> saveSecret = std::string("fake-device-save-secret");
    std::string deviceName = "fake-device", deviceModel = "FakeModel", deviceType = "Handheld";
    std::string operatingSystem = "Android OS 13 / API-33", platformName = "Android";
    bool mobile = true;
    std::string installerName = "com.android.vending", installMode = "Store";
    AppIdentity app;
    std::string language = "English", region = "";
    std::set<std::string> installedApps;
    HardwareInfo hardware;

    std::optional<std::string> DeviceUniqueIdentifier() override { return uniqueId; }
    std::optional<std::string> SecureDeviceId() override { return secureId; }
    std::optional<std::string> SaveSecret() override { return saveSecret; }
    std::string DeviceName() override { return deviceName; }
    std::string DeviceModel() override { return deviceModel; }
    std::string DeviceType() override { return deviceType; }
    std::string OperatingSystem() override { return operatingSystem; }
    std::string PlatformName() override { return platformName; }
    bool IsMobilePlatform() override { return mobile; }
    std::string InstallerName() override { return installerName; }
    std::string InstallMode() override { return installMode; }
    std::string AppVersion() override { return app.version; }
    std::string AppIdentifier() override { return app.identifier; }
    std::string ProductName() override { return app.productName; }
    std::string SystemLanguage() override { return language; }
    std::string RegionCode() override { return region; }
    bool IsAppInstalled(const std::string& p) override { return installedApps.count(p) > 0; }
    HardwareInfo Hardware() override { return hardware; }
};

}  // namespace engine
