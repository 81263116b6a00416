#pragma once
// The daily quest counters; the member name is part of each day's preference key.
#include "shared/EnumNames.h"

namespace zelto {

#define ZELTO_QUESTTYPE(X) X(DailyLevelComplete) X(DailyScore) X(DailyGameCount) X(DailyPlayTime)
ZELTO_NAMED_ENUM(QuestType, ZELTO_QUESTTYPE)

}  // namespace zelto
