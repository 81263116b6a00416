#pragma once
// The item showcase panel (the prize viewer's panel): item and model names, the price, the
// player's nickname and rank emblem, a share button (a screenshot with a line of text through the
// share sheet), a close button and a header. The inventory's inspect shows the price, the share
// button and the header; the case screen leaves them hidden.
#include <string>

#include "economy/RankResimGosterici.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelto {

class PanelBicakGoster : public engine::Component {
public:
    ZELTO_COMPONENT(PanelBicakGoster)
    static inline engine::Handle<PanelBicakGoster> i;

    // Where the shared picture is written: the platform's temporary cache folder (empty: the
    // system's temporary folder + "/zelto").
    static inline std::string cacheFolder;
    static constexpr const char* ShareFileName = "share-zelto.png";

    engine::Handle<engine::Text> txtIsım, txtIsımBase, txtPrice, txtNick;
    engine::Handle<engine::Button> btnShare, btnClose;
    engine::Handle<RankResimGosterici> resimGosterici;
    engine::Handle<engine::GameObject> header;

    // The state of a new panel: share button, price and header hidden. The builder calls it once
    // its links are set.
    void Hazirla();
    // 0 or less hides the price; otherwise "{0:n0} $ZP" ("12,500 $ZP") is shown.
    void SetPrice(int price);
    // The inventory's inspect: share button and header shown.
    void ShowInspectExtras();
    // Nickname and the rank emblem of the saved lifetime counters.
    void RefleshPlayerInfo();
    // The share button.
    void OnShareClicked();
    // "Check out my {model} {item} in zelto!"
    std::string ShareText() const;
    static std::string ShareFilePath();
    bool sharing = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine ShareRoutine();
    void ShareButtons(bool shown);
};

// "12,500": whole number with "," between thousands.
std::string ThousandsText(long long value);

}  // namespace zelto
