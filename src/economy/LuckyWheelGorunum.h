#pragma once
// The wheel as drawn: the interface draws no rotated pictures, so the 12 segment tiles are laid
// out on a ring each frame at the wheel's current angle. A turn eases from the angle shown to the
// turn's angle (LuckyWheelManager::donusAcisi) plus whole turns, following the animator's float
// "donus" (0 at the start of the turn, 1 at its end), so the wheel never jumps and always stops
// with the drawn segment under the pointer at the top.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/Animator.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

class LuckyWheelManager;

class LuckyWheelGorunum : public engine::Component {
public:
    ZELTO_COMPONENT(LuckyWheelGorunum)
    static constexpr const char* DonusKanal = "donus";
    static constexpr int TurSayisi = 5;  // whole turns before the stop

    engine::Handle<LuckyWheelManager> lwm;
    engine::Handle<engine::Animator> animator;
    std::vector<engine::Handle<engine::RectTransform>> dilimler;  // segment tiles, wheel order
    float yaricap = 330.0f;

    // Degrees counter-clockwise; segment s sits under the pointer at s * 30 + 15.
    float aci() const { return aci_; }
    // Tile s's angle from the top, counter-clockwise, for a wheel angle.
    static float DilimAcisi(int s, float wheelAci) { return wheelAci - static_cast<float>(s * 30 + 15); }

    void Start() override;
    void LateUpdate() override;

private:
    void Yerlestir();
    float aci_ = 15.0f;
    float bas_ = 15.0f, son_ = 15.0f;
    int tur_ = 0;
};

}  // namespace zelto
