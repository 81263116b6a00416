#pragma once
// The app-rating prompt: opens once at each number of won games in `showLimits` until the player
// has rated or closed it; four or five stars lead to the store page, fewer to a thank-you.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace zelto {

class VoteSystem : public engine::Component {
public:
    ZELTO_COMPONENT(VoteSystem)
    engine::Handle<engine::GameObject> goCanvasVote, btnCancel, btnClose, btnVote, txtThanks;
    std::vector<engine::Handle<engine::Image>> StarImages;
    std::string starActive = "star_on", starPassive = "star_off";
    std::vector<int> showLimits{3, 15, 30, 50, 100};
    std::string storeUrl;
    bool starclicked = false;
    bool dbg_wonGame = false, dbg_reset = false;

    // Settings "store.googlePlayId", "store.itunesId", "store.huaweiId" (declared at registration).
    static void DeclareSettings();
    // The store link for an installer package name. Off the phones the Android store's web page:
    // the desktop opens no market: links.
    static std::string StoreUrl(const std::string& installer, bool mobile);

    void CheckVote();
    void On_StarClicked(int index);
    void On_CancelClicked();
    void On_CloseClicked();
    void On_VoteClicked();

    bool Showing() const;

    void Start() override;
    void Update() override;

private:
    void Hide();
};

}  // namespace zelto
