#pragma once
// The loading screen every scene change shows: an overlay on the persistent canvas with one text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace zelto {

class LoadingManager : public engine::Component {
public:
    ZELTO_COMPONENT(LoadingManager)

    static inline engine::Handle<LoadingManager> i;
    engine::Handle<engine::GameObject> PanelLoading;
    engine::Handle<engine::Text> txtLoading;

    void Awake() override;
    void Start() override;
    void Goster();
    void Gizle();
    std::string Text() const;
    void Text(const std::string& value);
};

}  // namespace zelto
