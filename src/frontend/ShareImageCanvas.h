#pragma once
// Screenshot sharing: the Showcase share button captures the screen without the buttons on it,
// writes a PNG into the data folder's screenshots and hands it to the share sheet; the in-game
// share panel's uploading and done states.
#include <ctime>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zelto {

class ShareImageCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(ShareImageCanvas)

    static inline engine::Handle<ShareImageCanvas> i;
    // The data folder (set at start-up); the pictures go into its "screenshots" folder. Empty:
    // the system's temporary folder.
    static inline std::string DataFolder;
    static constexpr const char* Subject = "SUBJECT";
    static constexpr float kUploadingDelay = 0.3f, kDoneShown = 3.0f, kButtonBack = 15.0f;

    bool isProcessing = false;
    engine::Handle<engine::Image> buttonShare;
    engine::Handle<engine::Text> mensaje;
    engine::Handle<engine::GameObject> btnShareShowcase, btnOyunIciPaylasFacebook, OyuniciPaylas,
        pnlOyuniciPaylasUploading, pnlOyuniciPaylasDone;
    std::string lastFile;  // the last picture written

    // "<folder>/screenshots/yyyy-MM-dd-HHmmss.png" for the local time `t`.
    static std::string FileFor(const std::string& dataFolder, std::time_t t);

    void Awake() override;
    void Start() override;
    void ButtonShare();
    void On_ButtonShareShowcase();
    void On_ButtonOyuniciPaylas();
    void OyuniciUploadTamamlandi(engine::GameObject* gonderen, const engine::Json& veri);

private:
    engine::Routine Capture();
    engine::Routine Done();
};

// The game scene's share canvas: the Showcase share button (hidden in every other mode).
ShareImageCanvas* BuildShareImageCanvas();
void RegisterShareTrace();

}  // namespace zelto
