#pragma once
// Connects the desktop window to the rest of the engine layer: the interface drawn with ImGui,
// SDL audio, screenshots from the GL frame, and PNG files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class DesktopWindow;

// `canLook`: whether the pointer may be held for looking around (the game knows when a player is in
// play); `lookPixelsPerCount`: how far the look finger moves per mouse count (the game's mouse feel).
void InstallDesktopHooks(DesktopWindow& window, std::function<bool()> canLook = {},
                         std::function<Vector2()> lookPixelsPerCount = {});
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace engine
