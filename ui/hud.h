// The HUD over the globe: the progress label (ProgressMargin with
// LabelProgress: the puzzle, its percentage and its clock on a soft backing
// that keeps it legible over the bright Earth), the menu toggle
// (MenuContainer with MenuButton) and the puzzle-list button (PuzzleButton).
// The clock, the progress count and the pause that the HUD shows are UI's
// operations, defined in hud.cpp. Needs engine/ui and ui/ui.h.
#pragma once

namespace drift {

class UI;

// Adds the HUD's controls to the layer; ProgressMargin starts hidden (the menu's play shows it).
void build_hud(UI& layer);

}  // namespace drift
