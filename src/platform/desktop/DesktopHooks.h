#pragma once
// Connects the desktop window to the rest of the engine layer: the interface drawn with ImGui,
// SDL audio, screenshots from the GL frame, and PNG files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class DesktopWindow;

// `canLook`: whether a click on the world captures the pointer (the game knows when a player is in play).
void InstallDesktopHooks(DesktopWindow& window, std::function<bool()> canLook = {});
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace engine
