#pragma once
// Update check: once per process, the update document's version against the installed one; a
// newer one shows the update panel, whose button opens the store address.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class HttpRequest;
class Text;
class Transform;
}  // namespace engine

namespace zelto {

class UpdateControlManager : public engine::Component {
public:
    ZELTO_COMPONENT(UpdateControlManager)

    static inline std::string url_update;            // the update document's android_url
    static inline bool updateKontrolEdildi = false;  // the check ran in this process

    engine::Handle<engine::GameObject> PanelUpdateKontrol;
    engine::Handle<engine::Text> txt_updateMessage;
    engine::Handle<engine::Text> txt_updateVersion;

    void Start() override;

    // Logs "UpdateZelto: " + url_update and opens it (store page or browser).
    static void UpdateZelto();
    void CloseUpdatePanel();

    // Ordinal text comparison: the difference of the first differing bytes, else of the lengths.
    static int CompareOrdinal(std::string_view a, std::string_view b);

    static void ResetForTests();

private:
    void OnAnswer(const engine::HttpRequest& req);
    std::shared_ptr<engine::HttpRequest> pending_;
};

// The update panel (hidden) with its manager on a canvas of the current scene; the main menu
// builds it.
UpdateControlManager* CreateUpdateControl();

}  // namespace zelto
