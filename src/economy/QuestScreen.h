#pragma once
// Builds the daily-quest panel under a canvas: one row per quest of the shipped list (icon, name,
// reward, status, two-bar progress, completed mark), a close button, and the QuestManager wired
// to them. The panel starts hidden; the manager's refresh runs when it starts.
#include "platform/core/Transform.h"

namespace zelto {

class QuestManager;

QuestManager* BuildQuestPanel(engine::Transform* canvasRoot);

}  // namespace zelto
