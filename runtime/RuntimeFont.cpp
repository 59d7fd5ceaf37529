#include "runtime/RuntimeFont.h"

QFont runtimeFont(int textSize) {
  QFont font;
  font.setPixelSize(textSize > 0 ? textSize : runtimeDefaultTextSize);
#ifndef Q_OS_MACOS
  // The usual Linux sans fonts run a tenth wider than the font the layouts were drawn with;
  // semi-condensed keeps single-line labels inside their fixed widths.
  font.setStretch(QFont::SemiCondensed);
#endif
  return font;
}
