/*
 * Draws the wheel by moving its segment tiles round a ring. Start takes over the manager's angle
 * and turn count, and each LateUpdate looks for a new count, eases the angle and places the tiles.
 */
#include "economy/LuckyWheelGorunum.h"

#include <cmath>

#include "economy/LuckyWheelManager.h"

namespace zelto {

void LuckyWheelGorunum::Start() {
    if (auto* m = lwm.get()) {
        aci_ = bas_ = son_ = m->donusAcisi;
        tur_ = m->say_tur;
    }
    Yerlestir();
}

void LuckyWheelGorunum::LateUpdate() {
    auto* m = lwm.get();
    if (!m) return;
    if (m->say_tur != tur_) {
        // A new turn: from where the wheel is to the drawn segment, TurSayisi turns or a bit more.
        tur_ = m->say_tur;
        bas_ = aci_;
        // From 15 to 105 the quotient is 4.75, rounded up to 5: the target is 1905, a travel of
        // 1890 degrees or 5.25 turns.
        float hedef = m->donusAcisi + 360.0f * std::ceil((bas_ + 360.0f * TurSayisi - m->donusAcisi) / 360.0f);
        son_ = hedef;
    }
    float p = 1.0f;
    if (auto* a = animator.get()) p = a->GetAnimatedFloat(DonusKanal, 1.0f);
    p = std::fmin(1.0f, std::fmax(0.0f, p));
    aci_ = std::fmod(bas_ + (son_ - bas_) * p, 360.0f);
    if (aci_ < 0) aci_ += 360.0f;
    Yerlestir();
}

void LuckyWheelGorunum::Yerlestir() {
    constexpr float kRad = 3.14159265358979f / 180.0f;
    for (size_t s = 0; s < dilimler.size(); ++s)
        if (auto* r = dilimler[s].get()) {
            float t = DilimAcisi(static_cast<int>(s), aci_) * kRad;
            // Angle 0 is the top, and the negated x makes angles grow counter-clockwise: 90
            // degrees lies at the far left.
            r->anchoredPosition({-yaricap * std::sin(t), yaricap * std::cos(t)});
        }
}

}  // namespace zelto
