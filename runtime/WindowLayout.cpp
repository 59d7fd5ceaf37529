/*
 * Turns a window's layout into its full property list: the per-window fields set among fixed
 * values that every window shares.
 */
#include "runtime/WindowLayout.h"

PropertyList WindowLayout::properties() const {
  // Kept in this order, the order the window takes them in; only the layout's own fields vary.
  return {
      {"Width", width},
      {"Height", height},
      {"MinWidth", 64},
      {"MinHeight", 64},
      {"MaxWidth", 32000},
      {"MaxHeight", 32000},
      {"Frame", frame},
      {"Title", title},
      {"CloseButton", true},
      {"Resizeable", resizeable},
      {"MaximizeButton", false},
      {"MinimizeButton", true},
      {"FullScreenButton", false},
      {"Composite", composite},
      {"MacProcID", 0},
      {"Placement", 0},
      {"Visible", visible},
      {"LiveResize", liveResize},
      {"FullScreen", false},
      {"MenuBarVisible", true},
      {"HasBackColor", false},
      {"BackColor", Color::FromRGB(0xFFFFFF)},
  };
}
