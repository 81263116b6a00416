#pragma once
// The column spawner of the later Infinite maps; it behaves exactly as LevelManagerColumns.
#include "level/objects/LevelManagerColumns.h"

namespace zelto {

class LevelManagerColumnsAdvanced : public LevelManagerColumns {
public:
    ZELTO_CLONEABLE(LevelManagerColumnsAdvanced)
};

}  // namespace zelto
