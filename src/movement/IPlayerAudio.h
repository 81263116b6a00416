#pragma once
// What the movement controller needs of the player's movement sound: louder while running on the
// ground, silent while standing. The sound component on the player implements it.

namespace zelto {

class IPlayerAudio {
public:
    virtual ~IPlayerAudio() = default;
    virtual void SesiAc() = 0;  // movement sound up
    virtual void SesiKis() = 0; // movement sound down
};

}  // namespace zelto
