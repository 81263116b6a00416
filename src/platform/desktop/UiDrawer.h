#pragma once
// Draws the retained interface (UI::DrawList) with Dear ImGui's draw lists: rectangles, filled
// images, rich-text labels with wrapping and alignment. Main thread, inside an ImGui frame.
namespace engine {

// Loads the interface font once (DejaVu Sans when installed, else ImGui's own).
void UiDrawerInit();
void UiDraw(int width, int height);

}  // namespace engine
