#pragma once

#include <QFont>

// The font of the runtime's windows and controls. TextSize N means N pixels, as on the 72-dpi
// desktop the layouts were drawn for. TextSize 0 (the system size) is 12 pixels: the usual
// Linux sans at 12 pixels, semi-condensed, is as wide as that desktop's 13-point system font, so
// the layouts' single-line texts fit their fixed widths.
inline constexpr int runtimeDefaultTextSize = 12;
QFont runtimeFont(int textSize = 0);
