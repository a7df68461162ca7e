#pragma once

class QWidget;

namespace tavrune {

// Whether the transparent pixels of a window show what lies behind it. A
// compositor blends them (Wayland, Windows, macOS, an X server with a
// compositing manager); a bare X server, or a platform without windows of
// its own, fills them with black.
bool windowsBlendWithWhatIsBehind();

// Makes the top-level `window` translucent where windows blend; elsewhere
// it stays opaque, its background filled as any window's. The answer tells
// the window's painting whether its transparent parts (a shadow's margin,
// rounded corners) show through or must be filled.
bool makeTranslucentWhereWindowsBlend(QWidget* window);

}  // namespace tavrune
