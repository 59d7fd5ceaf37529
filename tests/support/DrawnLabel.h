#pragma once

#include <QRect>
#include <string>

#include "runtime/Label.h"

// What a shown multiline label draws, split where it was shortened: the whole text in head and
// tail alike when it was not. Blanks are taken out, since wrapping drops them at line ends.
struct DrawnText {
  std::string head, tail;
  bool shortened;
};

// Reads what the label draws and checks it against the label's box, its pixels and its text:
// each line lies within the label, the ink of each spans the line as laid out, nothing is drawn
// below the last one, and what is drawn is the whole text or its start and its end around one
// "…" that stands for whole characters.
DrawnText checkedDrawnText(const Label& label);

// Where the label draws anything: the pixels that differ from its background.
QRect drawnInk(const Label& label);
