#pragma once
// Debug button: flips the room client's interpolation of remote players and shows the flag.
#include "platform/core/Component.h"

namespace zelto {

class BtnInterp : public engine::Component {
public:
    ZELTO_COMPONENT(BtnInterp)
    // The flag this button flips: a plain one until the room client points it at its own.
    static inline bool localInterp = true;
    static inline bool* interp = &localInterp;

    void Start() override;  // listens to the button on this object, shows the flag
    void OnClick();

private:
    void Show();
};

}  // namespace zelto
